// A held tone whose volume envelope decays to a sustain near the level at
// which a note is counted ended (60 dB below its peak), converted through
// the screens to every target: where the family's envelope holds a
// sustain, one just above that level keeps sounding while the key is held
// (its steps hold levels on both sides of it), one just below ends after
// its decay, and a tone played once that sustains past its points' end
// plays them all; where it holds none, its decay comes nearest. Each key
// plays so, or is named, and each read-back plays as the bank's bytes give
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kSustainedTonePoints = 44100;

struct SustainCase {
  const char* name;
  std::size_t target;
  int sustain; // cB below the peak
  bool looped; // else played once, its points a second and a half
};
void PrintTo(const SustainCase& c, std::ostream* os) { *os << c.name; }

// A 1 kHz tone at 44,100 Hz on keys 36-67 at one pitch, decaying in a
// quarter of a second to its sustain: looped over the last half of its
// second, or played once.
po::Bytes SustainedToneFont(CallContext& ctx, const SustainCase& c) {
  sf2test::BankBuilder b;
  const int points = c.looped ? kSustainedTonePoints : 3 * kSustainedTonePoints / 2;
  const int s = b.Sample("HELD", static_cast<std::uint32_t>(points), points / 2, points);
  b.Instrument("TONE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 67},
                    {kSf2OpScaleTuning, 0},
                    {kSf2OpDecayVolEnv, -2400},
                    {kSf2OpSustainVolEnv, c.sustain},
                    {kSf2OpSampleModes, c.looped ? 1 : 0},
                    {kSf2OpSampleId, s}});
  b.Preset("TONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return ToneImage(ctx, b, 30000);
}

class SustainMarkLength : public GmReadBackTest, public ::testing::WithParamInterface<SustainCase> {};

TEST_P(SustainMarkLength, AKeyPlaysItsLengthOrIsNamed) {
  const SustainCase& c = GetParam();
  const Target& t = Targets()[c.target];
  const po::Bytes font = SustainedToneFont(app.ctx, c);
  // The read-back judges the conversion the lengths were judged by.
  shareConversion_ = true;
  ExpectEveryKeyNamed(font, t, 1);
  const ReadBackJudged r = JudgeReadBack(font, t);
  EXPECT_GT(r.judged, 0);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs);
}

// 59.4 dB and 58.5 dB down hold; 60.5 dB down ends; 58.3 dB down played once.
std::vector<SustainCase> SustainCases() {
  static const char* const kNames[] = {"EmaxI",        "EmaxII", "EmulatorII", "EmulatorIII",
                                      "EmulatorIIIX", "ESI",    "EmulatorI",  "SP12"};
  static const std::vector<std::string> kShapes{"Held594", "Held585", "Ended605", "Once583"};
  static std::vector<std::string> names;
  std::vector<SustainCase> cases;
  names.reserve(std::size(kNames) * kShapes.size());
  for (std::size_t t = 0; t < std::size(kNames); ++t) {
    for (const std::string& shape : kShapes) {
      names.push_back(kNames[t] + shape);
      const int sustain = std::stoi(shape.substr(shape.size() - 3));
      cases.push_back({names.back().c_str(), t, sustain, shape.rfind("Once", 0) != 0});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, SustainMarkLength, ::testing::ValuesIn(SustainCases()),
                         [](const ::testing::TestParamInfo<SustainCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
