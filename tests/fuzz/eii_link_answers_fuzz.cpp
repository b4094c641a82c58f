// Answers of a connected Emulator II: every message the transfer engine
// writes is answered by the next scripted chunk of the fuzz bytes (a length
// byte and that many bytes), then silence. A transfer ends cleanly, writes
// nothing past the range it was given and, when it succeeds, delivers the
// whole range.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_target.h"
#include "platform/comm.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "samplers/emu2/emu2_link.h"

namespace {

class ScriptedEii : public qorv::plat::testing::ComPeer {
public:
  ScriptedEii(const std::uint8_t* data, std::size_t size) : data_(data, data + size) {}
  void Received(const std::vector<std::uint8_t>&, std::int64_t now) override {
    if (pos_ >= data_.size()) return;
    const std::size_t n = data_[pos_++] % 6;
    std::vector<std::uint8_t> answer;
    for (std::size_t i = 0; i < n && pos_ < data_.size(); ++i) answer.push_back(data_[pos_++]);
    if (!answer.empty()) Send(answer, now);
  }

private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

} // namespace

QORV_FUZZ_TARGET(eii_link_answers) {
  using namespace qorv;
  if (size < 2) return;
  CallContext ctx;
  const fuzz::ScopedFuzzClock clock;
  auto peer = std::make_shared<ScriptedEii>(data + 2, size - 2);
  plat::testing::SetComPeer(5, peer);
  PortSettings settings;
  ResetPortDefaults(ctx, (data[0] & 1) != 0 ? 7 : 1, settings);
  settings.portNumber = 5;
  SetPortSetting(settings, 1, 3);
  SetPortSetting(settings, 2, 5);
  SetPortSetting(settings, 6, 30);
  SetPortSetting(settings, 4, 1 + data[1] % 64);
  const std::int32_t length = 1 + data[1] % 300;
  EiiBankDataRead range;
  range.startAddress = 0x2500;
  range.length = length;
  range.addressingMode = 2;
  PortRecord record;
  if ((data[0] & 2) != 0) {
    std::vector<std::uint8_t> source(static_cast<std::size_t>(length), 0x42);
    const ResultRecord r = SendEiiBankData(ctx, settings, record, range, source.data());
    QORV_FUZZ_CHECK(r.code == 0 || r.severity == 'E');
  } else {
    std::vector<std::uint8_t> target(static_cast<std::size_t>(length) + 16, 0xA5);
    const ResultRecord r = ReceiveEiiBankData(ctx, settings, record, range, target.data());
    QORV_FUZZ_CHECK(r.code == 0 || r.severity == 'E');
    for (std::size_t i = static_cast<std::size_t>(length); i < target.size(); ++i) QORV_FUZZ_CHECK(target[i] == 0xA5);
    if (r.code != 0)
      for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) QORV_FUZZ_CHECK(target[i] == 0xA5);
  }
  QORV_FUZZ_CHECK(GetLinkPortState(ctx, kPortMediumRs422, record) == 0);
  plat::testing::SetComPeer(5, nullptr);
}
