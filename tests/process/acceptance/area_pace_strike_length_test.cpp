// A kit of strikes (tones played once, no loop) converted through the
// screens to the Emulator I: a key area plays one zone's sample on all its
// keys, a semitone a key, so that the key of a neighbouring zone that plays
// the same strike seven semitones lower, or a longer strike, ends its note
// sooner than two thirds of the source's. The report names every such key
// among the shorter notes, for the pace or the other zone's sample, and no
// key that plays as long as the source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Each run of four keys: a zone on its first three rooted at the first, and
// on the fourth a zone of the same strike rooted seven semitones above it
// (`longer`: of a strike twice as long, rooted at the key).
po::Bytes KitFont(CallContext& ctx, bool longer) {
  sf2test::BankBuilder b;
  for (const std::uint32_t points : {4000u, 8000u}) {
    const int s = b.Sample(Format("STRIKE%u", points), points, 0, 0);
    b.bank.samples[static_cast<std::size_t>(s)].rate = 22050;
  }
  b.Instrument("KIT");
  for (int k = 36; k <= 59; k += 4) {
    b.InstrumentZone({{kSf2OpKeyRange, k, k + 2}, {kSf2OpOverridingRootKey, k}, {kSf2OpSampleId, 0}});
    b.InstrumentZone({{kSf2OpKeyRange, k + 3, k + 3}, {kSf2OpOverridingRootKey, longer ? k + 3 : k + 10}, {kSf2OpSampleId, longer ? 1 : 0}});
  }
  b.Preset("KIT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto strike = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const double t = static_cast<double>(i) / 22050;
    return std::lround(20000 * std::exp(-t * 10) * std::sin(2 * M_PI * (s.number == 0 ? 300 : 350) * t));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), strike, image).ok());
  return image;
}

class AreaPaceStrikeLength : public GmAcceptanceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AreaPaceStrikeLength, EveryEmulatorIKeyItsAreaEndsSoonerIsNamedShorter) {
  const Target& t = Targets()[6];
  ASSERT_EQ(t.type, kSamplerEmulatorI);
  const po::Bytes font = KitFont(app.ctx, GetParam());
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << Describe(records, violations, false) << report;
  std::set<int> shorter;
  for (const Violation& v : violations)
    if (v.fault == Fault::kLength) shorter.insert(v.key);
  // The fourth key of each run, on the Emulator I's keyboard.
  EXPECT_EQ(shorter, (std::set<int>{39, 43, 47, 51, 55, 59})) << Describe(records, violations, false);
  const ReportNames names = ReadReportNames(app.ctx, TextLines(report));
  std::set<int> named;
  for (int key = 21; key <= 108; ++key)
    if (names.Names(0, key, kNamedLength)) named.insert(key);
  EXPECT_EQ(named, shorter) << report;
  const std::string why = GetParam() ? "P000 KIT (key assignment)" : "P000 KIT (pitch)";
  EXPECT_NE(report.find(why), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Kits, AreaPaceStrikeLength, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "LongerSample" : "SameStrike"; });

} // namespace
} // namespace qorv
