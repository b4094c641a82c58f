// Answers of a connected Emax: the fuzz bytes are the sampler's answer to
// every request of the status read, over a MIDI test double. The read fails
// cleanly or fills a status whose texts keep their lengths; the answer check
// reads nothing past the length it is given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/sampler_types.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_target.h"
#include "link/preset_exchange.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "ports/sysex.h"
#include "prefs/port_settings.h"

namespace {

class Answering : public qorv::plat::testing::MidiPeer {
public:
  explicit Answering(std::vector<std::uint8_t> answer) : answer_(std::move(answer)) {}
  void Received(const std::vector<std::uint8_t>&, std::int64_t now) override { Send(answer_, now + 1); }

private:
  std::vector<std::uint8_t> answer_;
};

} // namespace

QORV_FUZZ_TARGET(link_answers) {
  using namespace qorv;
  CallContext ctx;
  const std::vector<std::uint8_t> bytes(data, data + size);
  int status = -1;
  (void)CheckSysexResponse(ctx, bytes.data(), static_cast<int>(bytes.size() / 2), 0x18, 0x02, -1, 1, &status);
  QORV_FUZZ_CHECK(status >= 0 && status <= 2);

  const fuzz::ScopedFuzzClock clock;
  plat::testing::SetMidiDevices({{"FUZZ", std::make_shared<Answering>(bytes), -1, -1}});
  PortSettings settings;
  ResetPortDefaults(ctx, 2, settings);
  PresetExchangeLink link;
  link.medium = kPortMediumMidi;
  PortRecord record;
  SamplerStatus s;
  const ResultRecord r = ReadSamplerStatus(ctx, link, settings, record, 1, s);
  if (r.code == 0) {
    QORV_FUZZ_CHECK(s.osName.size() <= 16);
    QORV_FUZZ_CHECK(s.presetName.size() == 12);
    QORV_FUZZ_CHECK(s.samplerType == kSamplerEmaxI || s.samplerType == kSamplerEmaxII);
  }
  QORV_FUZZ_CHECK(GetLinkPortState(ctx, kPortMediumMidi, record) == 0);
  plat::testing::ResetMidiDevices();
}
