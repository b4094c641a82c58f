// Loops at a rate the Emax stores at another, cut to whole points there:
// one long sample whose zones loop it otherwise (one as the sample gives
// its loop, one with the loop's start moved), and a short one tuned two
// octaves up (played from a copy those octaves away). Each zone's held loop
// plays its own pitch on the Emax-I and the Emax II, as the bank's bytes
// give it, however long the sample. And a zone of its sample's points from
// an offset on, looped to its end and played from a copy two octaves up,
// on the Emulator III family too: its loop keeps its whole points there.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample of `points` at 24,000 Hz looped over its last 38 points; keys
// 40-59 play that loop, keys 60-79 one 4 points longer.
po::Bytes SharedLoopFont(CallContext& ctx, std::uint32_t points) {
  sf2test::BankBuilder b;
  const int s = b.Sample("LONG", points, static_cast<int>(points) - 38, static_cast<int>(points));
  b.bank.samples[static_cast<std::size_t>(s)].rate = 24000;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 60;
  b.Instrument("LOOPS");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 79}, {kSf2OpStartLoopOffset, -4}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("LOOPS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 19);
}

// A sample of 367 points at 24,000 Hz looped over its first 366, tuned
// two octaves up on keys 35-55 from root 35.
po::Bytes OctavesUpFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SHORT", 367, 0, 366);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 24000;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 35;
  b.Instrument("UP");
  b.InstrumentZone({{kSf2OpKeyRange, 35, 55}, {kSf2OpCoarseTune, 24}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("UP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 61);
}

// A sample of 2000 points at 24,000 Hz looped over its last 24, played
// 88 semitones down on keys 21-42 (from a copy two octaves down). The Emax
// declares it at 24,054 Hz, 22 whole points at 22,050 Hz; two octaves down
// that is 6,014 Hz in whole Hz, at which its loop resampled back comes to
// 95.99 points, cut to 95: 18 cents sharp, kept as in tune, and 87 at
// 22,050 Hz and the tuning's steps then played it 20.7 cents sharp.
po::Bytes OctavesDownFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("DOWN", 2000, 1976, 2000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 24000;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 95;
  b.Instrument("DOWN");
  b.InstrumentZone({{kSf2OpKeyRange, 21, 42}, {kSf2OpCoarseTune, -23}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("DOWN", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 61);
}

// A sample of 2184 points at 16,000 Hz looped over its last 248, whose
// zone starts 186 points in and is tuned two octaves up on keys 35-55. The
// copy holds the zone's points from 46.5 on, its loop from 1517 to 1579:
// cut to whole points at each end apart, the loop ended a point past the
// zone's, and the Emulator III family's writer shortened it to 61 points
// (28 cents sharp).
po::Bytes OffsetUpFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("OFFSET", 2184, 1936, 2184);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 16000;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 35;
  b.Instrument("UP");
  b.InstrumentZone({{kSf2OpKeyRange, 35, 55}, {kSf2OpStartOffset, 186}, {kSf2OpEndOffset, -8}, {kSf2OpCoarseTune, 24}, {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Preset("UP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 62);
}

// The fonts' own points: 0 the octaves up, 1 the offset zone up, 2 the
// octaves down.
constexpr std::uint32_t kOctavesUp = 0, kOffsetUp = 1, kOctavesDown = 2;
struct SharedLoopCase {
  std::size_t target;
  std::uint32_t points; // of the shared sample, or kOctavesUp, kOffsetUp
};
std::string CaseName(std::uint32_t points) {
  return points == kOctavesUp     ? "octaves up"
         : points == kOffsetUp    ? "offset up"
         : points == kOctavesDown ? "octaves down"
                                  : std::to_string(points) + " points";
}
void PrintTo(const SharedLoopCase& c, std::ostream* os) { *os << Targets()[c.target].name << ", " << CaseName(c.points); }
class SharedSampleLoop : public GmReadBackTest, public ::testing::WithParamInterface<SharedLoopCase> {};

TEST_P(SharedSampleLoop, EachZonesHeldLoopKeepsItsPitch) {
  const Target& t = Targets()[GetParam().target];
  const std::uint32_t points = GetParam().points;
  const po::Bytes font = points == kOctavesUp  ? OctavesUpFont(app.ctx)
                         : points == kOffsetUp   ? OffsetUpFont(app.ctx)
                         : points == kOctavesDown ? OctavesDownFont(app.ctx)
                                                  : SharedLoopFont(app.ctx, points);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(Describe(LoopsOff(t, made, banks, font)), "") << t.name << "\n" << made.reportText;
}

std::string ParamName(const ::testing::TestParamInfo<SharedLoopCase>& info) {
  const std::uint32_t p = info.param.points;
  return Letters(Targets()[info.param.target].name) + (p == kOctavesUp     ? std::string("OctavesUp")
                                                       : p == kOffsetUp    ? std::string("OffsetUp")
                                                       : p == kOctavesDown ? std::string("OctavesDown")
                                                                           : std::to_string(p));
}

INSTANTIATE_TEST_SUITE_P(Emax, SharedSampleLoop,
                         ::testing::Values(SharedLoopCase{0, 2000}, SharedLoopCase{0, 20000}, SharedLoopCase{0, kOctavesUp},
                                           SharedLoopCase{1, 2000}, SharedLoopCase{1, 20000}, SharedLoopCase{1, kOctavesUp},
                                           SharedLoopCase{0, kOffsetUp}, SharedLoopCase{1, kOffsetUp},
                                           SharedLoopCase{0, kOctavesDown}, SharedLoopCase{1, kOctavesDown}),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(EiiiFamily, SharedSampleLoop,
                         ::testing::Values(SharedLoopCase{3, kOffsetUp}, SharedLoopCase{4, kOffsetUp}, SharedLoopCase{5, kOffsetUp},
                                           SharedLoopCase{3, kOctavesDown}, SharedLoopCase{4, kOctavesDown},
                                           SharedLoopCase{5, kOctavesDown}),
                         ParamName);

} // namespace
} // namespace qorv
