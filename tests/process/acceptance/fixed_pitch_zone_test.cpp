// Zones whose pitch does not follow the keys (a scale tuning of 0), fine
// tuned, to every target: each key plays the zone's one pitch, its tuning
// included, or the report names it. A sampler that plays a sample of its
// highest rate no higher than its own pitch cannot play such a zone tuned
// up; and a sound whose key areas all share one way of following the keys
// plays a zone of one pitch among zones that follow them (or the reverse)
// the other way. Read back through QORV's own reader, each key of the bank
// plays as the bank's bytes play it: a zone of one pitch tuned more than
// half a semitone away keeps its whole tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// One zone: its key range, root, scale tuning, fine and coarse tune.
struct FixedZone {
  int low, high, root, scale, fine, coarse = 0;
};
struct FixedShape {
  const char* name;
  std::vector<FixedZone> zones;
};

// Kit keys 36-47, one zone of its own sample each, the given key's zone
// of one pitch (fine tuned +36) among zones that follow the keys, or the
// reverse.
std::vector<FixedZone> FixedKit(int odd, bool oddFixed) {
  std::vector<FixedZone> zones;
  for (int key = 36; key <= 47; ++key) {
    const bool fixed = (key == odd) == oddFixed;
    zones.push_back({key, key, 40 + key % 7, fixed ? 0 : 100, fixed ? 36 : 0, 0});
  }
  return zones;
}

const std::vector<FixedShape>& FixedShapes() {
  static const std::vector<FixedShape> cases{
      {"UpOnKeys33To44", {{33, 44, 46, 0, 41, 0}}},
      {"DownOnKeys33To44", {{33, 44, 46, 0, -41, 0}}},
      {"UpOnEveryKey", {{0, 127, 90, 0, 31, 0}}},
      {"OneFixedKeyInAKit", FixedKit(43, true)},
      {"OneFixedKeyAtTheKitsTop", FixedKit(47, true)},
      {"OneFollowingKeyInAFixedKit", FixedKit(43, false)},
      {"Up70OnKeys36To59", {{36, 59, 46, 0, 70, 0}}},
      {"Down61OnKeys36To59", {{36, 59, 46, 0, -61, 0}}},
      {"Up55OnKeys56To59", {{56, 59, 57, 0, 55, 0}}},
      {"Up3SemitonesOnKeys48To51", {{48, 51, 50, 0, 0, 3}}},
      // Stacked on a zone tuned 30 keys down to the keyboard: its copies
      // an octave apart cut the keys into runs, and the zone of one pitch
      // plays it on each of them whatever root the run gives it.
      {"OnEveryKeyBesideAZoneTunedFar", {{0, 127, 76, 0, 17}, {0, 127, 85, 100, -9, 30}}},
  };
  return cases;
}

// Every zone a sample of its own: a sine of 100 points a period, unlooped, at
// 44.1 kHz, the samples before the instrument.
po::Bytes FixedPitchFont(CallContext& ctx, const FixedShape& c) {
  sf2test::BankBuilder b;
  std::vector<int> samples;
  for (const FixedZone& z : c.zones) samples.push_back(b.Sample(Format("S%d", z.low), 8000, 0, 0));
  b.Instrument("FIXED");
  for (std::size_t i = 0; i < c.zones.size(); ++i) {
    const FixedZone& z = c.zones[i];
    const int s = samples[i];
    b.InstrumentZone({{kSf2OpKeyRange, z.low, z.high},
                      {kSf2OpOverridingRootKey, z.root},
                      {kSf2OpScaleTuning, z.scale},
                      {kSf2OpFineTune, z.fine},
                      {kSf2OpCoarseTune, z.coarse},
                      {kSf2OpSampleModes, 0},
                      {kSf2OpSampleId, s}});
  }
  b.Preset("FIXED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 100);
}

struct FixedTargetCase {
  std::size_t target;
  std::size_t shape;
};
void PrintTo(const FixedTargetCase& c, std::ostream* out) {
  *out << Letters(Targets()[c.target].name) << " " << FixedShapes()[c.shape].name;
}

class FixedPitchZone : public GmReadBackTest, public ::testing::WithParamInterface<FixedTargetCase> {};

TEST_P(FixedPitchZone, EveryKeyOffIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Sf2Records made = po::ReadSf2Records(FixedPitchFont(app.ctx, FixedShapes()[GetParam().shape]), po::kPitch);
  ASSERT_TRUE(made.ok);
  const po::Bytes font = po::SineCopy(made, {po::PresetName(made, 0)});
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 1u) << report;
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << "\n" << report;
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
  // Where every key plays at its zone's pitch, no line names one for it.
  if (std::any_of(violations.begin(), violations.end(), [](const Violation& v) { return v.fault == Fault::kPitch; })) return;
  std::string named;
  for (const auto& [source, ranges] : ReadReportNames(app.ctx, TextLines(report)).named)
    for (const testing::NamedRange& n : ranges)
      if ((n.kinds & testing::kNamedPitch) != 0) named += Format(" keys %d-%d: %s\n", n.low, n.high, n.line.c_str());
  EXPECT_EQ(named, "") << t.name << ": keys named for their pitch that play at it\n" << report;
}

TEST_P(FixedPitchZone, ReadBackPlaysAsTheBank) {
  const Target& t = Targets()[GetParam().target];
  const ReadBackJudged r = JudgeReadBack(FixedPitchFont(app.ctx, FixedShapes()[GetParam().shape]), t);
  EXPECT_GT(r.judged, 0);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs);
}

std::vector<FixedTargetCase> FixedTargetCases() {
  std::vector<FixedTargetCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (std::size_t s = 0; s < FixedShapes().size(); ++s) out.push_back({t, s});
  return out;
}
INSTANTIATE_TEST_SUITE_P(Targets, FixedPitchZone, ::testing::ValuesIn(FixedTargetCases()),
                         [](const ::testing::TestParamInfo<FixedTargetCase>& info) {
                           return Letters(Targets()[info.param.target].name) + FixedShapes()[info.param.shape].name;
                         });

} // namespace
} // namespace qorv
