// A sound of a few points at a rate just above one of the Emax's: the bank
// keeps it at that rate, where its points, made between the sound's and
// each cut toward zero, may all be silent. Its keys then play nothing, and
// the report names them among the shorter notes (their level too); a sound
// whose points still sound there is named for neither.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Keys 60-62 of a one-shot sound of `first` then `second` at 11,025 Hz,
// and keys 64-66 of a longer sound beside it. Every family's keys that play
// nothing are named, each in its own words.
po::Bytes FewPointsFont(CallContext& ctx, int first, int second) {
  sf2test::BankBuilder b;
  const int few = b.Sample("FEW", 2, 0, 0);
  b.bank.samples[static_cast<std::size_t>(few)].rate = 11025;
  const int tone = b.Sample("TONE", 4000, 0, 0);
  b.Instrument("FEW");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 62}, {kSf2OpSampleId, few}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 66}, {kSf2OpSampleId, tone}});
  b.Preset("FEW", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([first, second](const Sf2Sample& s, std::uint64_t i) {
    if (s.name == "FEW") return i == 0 ? first : second;
    return static_cast<int>(std::lround(9000 * std::sin(static_cast<double>(i) * 0.05)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct SilentAtRateCase {
  std::size_t target;
  bool silent; // the few points: rising from silence, else loud
};
void PrintTo(const SilentAtRateCase& c, std::ostream* os) { *os << Targets()[c.target].name << (c.silent ? " silent" : " sounding"); }

class SilentAtRate : public GmAcceptanceTest, public ::testing::WithParamInterface<SilentAtRateCase> {};

TEST_P(SilentAtRate, KeysThatPlayNothingAreNamedShorter) {
  const SilentAtRateCase& c = GetParam();
  const Target& t = Targets()[c.target];
  const po::Bytes font = c.silent ? FewPointsFont(app.ctx, 0, 1060) : FewPointsFont(app.ctx, 9000, 12000);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  // The Emax's own words, and only for the keys that play nothing.
  if (t.type == kSamplerEmaxI || t.type == kSamplerEmaxII)
    EXPECT_EQ(report.find("makes the few points of a sample silent at its rate:") != std::string::npos, c.silent) << report;
}

std::vector<SilentAtRateCase> SilentAtRateCases() {
  std::vector<SilentAtRateCase> cases;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const bool silent : {true, false}) cases.push_back({t, silent});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, SilentAtRate, ::testing::ValuesIn(SilentAtRateCases()),
                         [](const ::testing::TestParamInfo<SilentAtRateCase>& info) {
                           return Letters(Targets()[info.param.target].name) + (info.param.silent ? "RisingFromSilence" : "Sounding");
                         });

} // namespace
} // namespace qorv
