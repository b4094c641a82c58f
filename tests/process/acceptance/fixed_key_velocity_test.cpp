// A zone whose every key plays as one key (its fixed key), and one whose
// every velocity plays as one velocity (its fixed velocity), converted to
// every family: each key plays at the pitch, length and level the source
// gives it there, or the report names it.
#include <gtest/gtest.h>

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

enum class Fixed { kKey, kKeyOfOneKeyZone, kVelocity, kKeyAndVelocity };
enum class FixedJudged { kSound, kPitch, kReadBack };
struct FixedCase {
  std::size_t target;
  Fixed fixed;
  FixedJudged judged; // by its length and level, its sine copy's pitch, or its read-back
};
const char* JudgedName(FixedJudged j) { return j == FixedJudged::kSound ? "Sound" : j == FixedJudged::kPitch ? "Pitch" : "ReadBack"; }
const char* FixedName(Fixed f) {
  return f == Fixed::kKey ? "Key" : f == Fixed::kKeyOfOneKeyZone ? "KeyOfOneKey" : f == Fixed::kVelocity ? "Velocity"
                                                                                                      : "KeyAndVelocity";
}
void PrintTo(const FixedCase& c, std::ostream* out) {
  *out << Letters(Targets()[c.target].name) << " fixed " << FixedName(c.fixed) << " " << JudgedName(c.judged);
}

// A sine of 50 points a period, looped whole periods, root 60, in a zone of
// keys 48-72 (or of key 55 alone) that plays as key 67 and as velocity 40.
po::Bytes FixedFont(CallContext& ctx, Fixed fixed) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 26000, 1000, 26000);
  b.Instrument("FIXED");
  std::vector<sf2test::Gen> gens;
  if (fixed == Fixed::kKeyOfOneKeyZone) gens.push_back({kSf2OpKeyRange, 55, 55});
  else gens.push_back({kSf2OpKeyRange, 48, 72});
  if (fixed != Fixed::kVelocity) gens.push_back({kSf2OpKeynum, 67});
  if (fixed == Fixed::kVelocity || fixed == Fixed::kKeyAndVelocity) gens.push_back({kSf2OpVelocity, 40});
  gens.insert(gens.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Preset("FIXED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

class FixedKeyVelocity : public GmReadBackTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedKeyVelocity, EveryKeyOffIsNamed) {
  const FixedCase& c = GetParam();
  const Target& t = Targets()[c.target];
  if (c.judged == FixedJudged::kReadBack) {
    const ReadBackJudged r = JudgeReadBack(FixedFont(app.ctx, c.fixed), t);
    EXPECT_GT(r.judged, 0);
    EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                                << Describe(r.offs);
    EXPECT_TRUE(r.loops.empty()) << t.name << ": held loops off and not named\n" << Describe(r.loops) << r.made.reportText;
    return;
  }
  const bool pitch = c.judged == FixedJudged::kPitch;
  const po::Sf2Records made = po::ReadSf2Records(FixedFont(app.ctx, c.fixed), pitch ? po::kPitch : po::kSound);
  ASSERT_TRUE(made.ok);
  const po::Bytes font = pitch ? po::SineCopy(made, {po::PresetName(made, 0)}) : FixedFont(app.ctx, c.fixed);
  const po::Sf2Records records = po::ReadSf2Records(font, pitch ? po::kPitch : po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, pitch, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  // Nor is a key that plays as the source does named for it.
  std::string inTune;
  for (const NamedInTune& n : namedInTune_)
    inTune += Format(" P%03d key %d at velocity %d: %s\n", n.source, n.key, n.velocity, n.line.c_str());
  EXPECT_EQ(inTune, "") << t.name << ": keys named for their velocity to level that play as the source does\n" << report;
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
}

std::vector<FixedCase> FixedCases() {
  std::vector<FixedCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const Fixed f : {Fixed::kKey, Fixed::kKeyOfOneKeyZone, Fixed::kVelocity, Fixed::kKeyAndVelocity})
      for (const FixedJudged j : {FixedJudged::kSound, FixedJudged::kPitch, FixedJudged::kReadBack}) out.push_back({t, f, j});
  return out;
}
INSTANTIATE_TEST_SUITE_P(Targets, FixedKeyVelocity, ::testing::ValuesIn(FixedCases()),
                         [](const ::testing::TestParamInfo<FixedCase>& info) {
                           return Letters(Targets()[info.param.target].name) + FixedName(info.param.fixed) +
                                  JudgedName(info.param.judged);
                         });

} // namespace
} // namespace qorv
