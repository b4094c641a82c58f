// A sample dump download against a peer that answers each message with the
// next piece of the fuzz bytes: the download fails cleanly or fills the
// destination, leaves it untouched on failure, and closes its port.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/sampler_types.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_target.h"
#include "link/sample_dumps.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "prefs/port_settings.h"

namespace {

class PieceAnswering : public qorv::plat::testing::MidiPeer {
public:
  explicit PieceAnswering(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void Received(const std::vector<std::uint8_t>&, std::int64_t now) override {
    if (at_ >= bytes_.size()) return;
    // The first byte of a piece is its length.
    const std::size_t n = std::min<std::size_t>(bytes_[at_], bytes_.size() - at_ - 1);
    Send(std::vector<std::uint8_t>(bytes_.begin() + static_cast<long>(at_ + 1), bytes_.begin() + static_cast<long>(at_ + 1 + n)), now + 1);
    at_ += n + 1;
  }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

} // namespace

QORV_FUZZ_TARGET(sample_dump) {
  using namespace qorv;
  CallContext ctx;
  const fuzz::ScopedFuzzClock clock;
  plat::testing::SetMidiDevices({{"FUZZ", std::make_shared<PieceAnswering>(std::vector<std::uint8_t>(data, data + size)), -1, -1}});
  PortSettings settings;
  ResetPortDefaults(ctx, 4, settings);
  SetPortSetting(settings, 20, size > 0 && (data[0] & 1) ? 1 : 0);
  std::vector<std::uint8_t> out(300, 0xA5);
  int remaining = -1;
  SampleDumpDownload d;
  d.samplerType = kSamplerEmaxII;
  d.medium = 1;
  d.dataFormat = kDumpEmaxIISamples;
  d.destination = out.data();
  d.destinationSize = 300;
  d.firstPartSize = 150;
  d.remainingReceived = &remaining;
  const ResultRecord r = DownloadSampleDump(ctx, settings, d);
  if (r.code != 0) {
    for (std::uint8_t b : out) QORV_FUZZ_CHECK(b == 0xA5);
  } else {
    QORV_FUZZ_CHECK(remaining == 0 || remaining == 1);
  }
  plat::testing::ResetMidiDevices();
}
