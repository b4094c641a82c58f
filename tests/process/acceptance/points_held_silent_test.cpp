// A one-shot whose points the Emulator I or II holds as silence: a sound
// a few of the 8-bit codes' steps loud, or a sound of a few points played
// far above its pitch (a loop of none flagged on) that the Emulator I's key
// area resamples to no frame. Its keys play nothing, and the report names
// them among the shorter notes; a sound that still sounds is named for no
// shorter note on its own keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "reports/sample_rate_loss.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

enum class Few { kQuiet, kLoud, kHighEmptyLoop };

// Keys 60-62 of the sound named, keys 64-66 of a loud tone beside it.
po::Bytes HeldSilentFont(CallContext& ctx, Few kind) {
  sf2test::BankBuilder b;
  const bool high = kind == Few::kHighEmptyLoop;
  const int few = b.Sample("FEW", high ? 4 : 2000, 0, 0);
  const int tone = b.Sample("TONE", 4000, 0, 0);
  b.Instrument("FEW");
  if (high)
    b.InstrumentZone({{kSf2OpKeyRange, 60, 62}, {kSf2OpCoarseTune, 60}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, few}});
  else
    b.InstrumentZone({{kSf2OpKeyRange, 60, 62}, {kSf2OpSampleId, few}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 66}, {kSf2OpSampleId, tone}});
  b.Preset("FEW", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const double amplitude = kind == Few::kQuiet ? 1 : 9000;
  const auto points = sf2test::PointSound([amplitude, high](const Sf2Sample& s, std::uint64_t i) {
    const bool own = s.name == "FEW";
    return static_cast<int>(std::lround((own ? amplitude : 9000) * std::sin(static_cast<double>(i) * (own && high ? 1.3 : 0.05))));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct HeldSilentCase {
  int type;
  Few kind;
  const char* why; // the shorter note's words, nullptr for none
};
std::size_t TargetOf(int type) {
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type == type) return t;
  return 0;
}
void PrintTo(const HeldSilentCase& c, std::ostream* os) {
  *os << Targets()[TargetOf(c.type)].name << " " << static_cast<int>(c.kind);
}

class PointsHeldSilent : public GmAcceptanceTest, public ::testing::WithParamInterface<HeldSilentCase> {};

TEST_P(PointsHeldSilent, KeysThatPlayNothingAreNamedShorter) {
  const HeldSilentCase& c = GetParam();
  const Target& t = Targets()[TargetOf(c.type)];
  ASSERT_EQ(t.type, c.type);
  const po::Bytes font = HeldSilentFont(app.ctx, c.kind);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  // The few points' keys are named for playing nothing only where they do
  // (the tone's keys, which the Emulator I plays with the few points' area,
  // end sooner whatever those hold, and are named for that).
  EXPECT_EQ(report.find("P000 FEW (C3-->D3)") != std::string::npos, c.why != nullptr) << report;
  for (const char* why : {kPointsHeldSilentWhy, "plays a sample of fewer than 2 points as nothing:"})
    EXPECT_EQ(report.find(why) != std::string::npos, c.why != nullptr && std::string(c.why) == why) << report;
}

// The quiet sound on keys 60-62 and 68-70, the loud tone between: the
// shorter note names the two runs of the quiet sound's keys, not the tone's.
po::Bytes TwoRunsHeldSilentFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int few = b.Sample("FEW", 2000, 0, 0);
  const int tone = b.Sample("TONE", 4000, 0, 0);
  b.Instrument("FEW");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 62}, {kSf2OpSampleId, few}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 66}, {kSf2OpSampleId, tone}});
  b.InstrumentZone({{kSf2OpKeyRange, 68, 70}, {kSf2OpSampleId, few}});
  b.Preset("FEW", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return static_cast<int>(std::lround((s.name == "FEW" ? 1 : 9000) * std::sin(static_cast<double>(i) * 0.05)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

TEST_F(GmAcceptanceTest, TheEmulatorIINamesTheSilentRunsShorterNotTheToneBetween) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerEmulatorII; });
  const po::Bytes font = TwoRunsHeldSilentFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  const ReportNames names = ReadReportNames(app.ctx, TextLines(report));
  for (int k = 60; k <= 70; ++k)
    EXPECT_EQ(names.Names(0, k, kNamedLength), k <= 62 || k >= 68) << k << "\n" << report;
  const std::string line = "P000 FEW (C3-->D3, G#3-->A#3)";
  const std::size_t at = report.find(line, report.find("play shorter notes than in the source"));
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.substr(at, report.find_first_of("\r\n", at) - at), line) << report;
}

const HeldSilentCase kHeldSilentCases[] = {
    {kSamplerEmulatorI, Few::kQuiet, kPointsHeldSilentWhy},
    {kSamplerEmulatorI, Few::kLoud, nullptr},
    {kSamplerEmulatorI, Few::kHighEmptyLoop, "plays a sample of fewer than 2 points as nothing:"},
    {kSamplerEmulatorII, Few::kQuiet, kPointsHeldSilentWhy},
    {kSamplerEmulatorII, Few::kLoud, nullptr},
};

std::string HeldSilentName(const ::testing::TestParamInfo<HeldSilentCase>& info) {
  const char* kinds[] = {"Quiet", "Loud", "HighEmptyLoop"};
  return Letters(Targets()[TargetOf(info.param.type)].name) + kinds[static_cast<int>(info.param.kind)];
}

INSTANTIATE_TEST_SUITE_P(Targets, PointsHeldSilent, ::testing::ValuesIn(kHeldSilentCases), HeldSilentName);

} // namespace
} // namespace qorv
