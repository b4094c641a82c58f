// Short sounds at a rate a little below a target's, whose frames at the
// target's rate cut to whole ones come to as many as they hold, converted
// through the screens to every target: each key plays at its zone's pitch
// as the bank's bytes give it. Such a sound is resampled, not copied frame
// for frame (6 points at 24 kHz copied so to the Emulator II's 27,778 Hz
// played 253 cents sharp).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample of the kit: its points (whose loop, not played, gives the copy's
// sine its period), rate and the key that plays it at its own pitch.
struct AtRate {
  std::uint32_t points, rate;
  int key;
};
const std::vector<AtRate>& AtRateKit() {
  static const std::vector<AtRate> kit{
      {6, 24000, 60},  // 2 periods; 6.9 frames at 27,778 Hz
      {32, 27000, 62}, // 6 periods; 32.9 frames at 27,778 Hz
      {20, 25500, 64}, // 5 periods; 20.4 frames at 26,040 Hz
      {36, 43000, 66}, // 6 periods; 36.9 frames at 44,100 Hz
  };
  return kit;
}

po::Bytes AtRateFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("ATRATE");
  for (const AtRate& s : AtRateKit()) {
    const int n = b.Sample(Format("S%u_%u", s.points, s.rate), s.points, 0, static_cast<int>(s.points));
    b.bank.samples[static_cast<std::size_t>(n)].rate = s.rate;
    b.bank.samples[static_cast<std::size_t>(n)].rootKey = static_cast<std::uint8_t>(s.key);
    b.InstrumentZone({{kSf2OpKeyRange, s.key, s.key}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, n}});
  }
  b.Preset("ATRATE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"ATRATE"});
}

class FramesAtRate : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FramesAtRate, EveryKeyPlaysItsZonesPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = AtRateFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  std::string off;
  for (const Violation& v : violations)
    if (!v.named) off += Format(" key %d %s: %.1f cents\n", v.key, FaultName(v.fault), v.got);
  EXPECT_EQ(off, "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, FramesAtRate, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
