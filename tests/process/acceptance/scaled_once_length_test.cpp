// A tone played once in a zone whose pitch follows the keys by more than a
// semitone, its root far above them, converted through the screens to the
// families whose voices play a semitone a key: the lowest keys lie beyond
// what a family's transposition reaches, which the report names for their
// pitch, and play faster than the source and the semitone a key alike, so
// shorter. A pitch line names the length its pitch gives such a key where
// the key plays its points whole; every key plays so or is named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr std::uint32_t kOncePoints = 13230; // 0.3 s at 44,100 Hz

// The zone's points and coarse tuning.
struct OnceShape {
  const char* name;
  std::uint32_t points;
  int coarse;
};
struct OnceCase {
  std::size_t target;
  OnceShape shape;
};
void PrintTo(const OnceCase& c, std::ostream* os) { *os << Targets()[c.target].name << " " << c.shape.name; }

po::Bytes ScaledOnceFont(CallContext& ctx, const OnceShape& shape) {
  sf2test::BankBuilder b;
  const int s = b.Sample("ONCE", shape.points, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 63;
  b.Instrument("ONCE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 50},
                    {kSf2OpCoarseTune, shape.coarse},
                    {kSf2OpScaleTuning, 138},
                    {kSf2OpSampleModes, 0},
                    {kSf2OpSampleId, s}});
  b.Preset("ONCE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return ToneImage(ctx, b, 30000);
}

class ScaledOnceLength : public GmAcceptanceTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(ScaledOnceLength, AKeyItsPitchPlaysShorterIsNamed) {
  ExpectEveryKeyNamed(ScaledOnceFont(app.ctx, GetParam().shape), Targets()[GetParam().target], 1);
}

std::vector<OnceCase> OnceCases() {
  static constexpr OnceShape kShapes[] = {{"Short", kOncePoints, 0}, {"ShortOctaveUp", kOncePoints, 12},
                                          {"Long", 20 * kOncePoints, 0}, {"LongOctaveUp", 20 * kOncePoints, 12}};
  std::vector<OnceCase> cases;
  for (std::size_t t = 0; t < 6; ++t)
    for (const OnceShape& shape : kShapes) cases.push_back({t, shape});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, ScaledOnceLength, ::testing::ValuesIn(OnceCases()),
                         [](const ::testing::TestParamInfo<OnceCase>& info) {
                           return Letters(Targets()[info.param.target].name) + info.param.shape.name;
                         });

// Without the pitch line the Emulator II's keys that play shorter are
// caught.
class ScaledOnceLengthCaught : public GmAcceptanceTest {};

TEST_F(ScaledOnceLengthCaught, WithoutItsPitchLineAKeyPlayedShorterIsUnnamed) {
  const Target& t = Targets()[2];
  ASSERT_EQ(t.type, kSamplerEmulatorII);
  const po::Bytes font = ScaledOnceFont(app.ctx, {"Long", 20 * kOncePoints, 0});
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  // Without its pitch line, and without the length note that names the keys
  // its key area plays at another pitch.
  editReport_ = [](std::string& report) {
    for (std::size_t at; (at = report.find("   Transposition problem in")) != std::string::npos;)
      report.erase(at, report.find('\n', at) - at);
    for (std::size_t at; (at = report.find("These keys play shorter notes than in the source, where the")) != std::string::npos;) {
      at = report.rfind('\n', at) + 1;
      report.erase(at, report.find("    Presets:", at) - at);
    }
  };
  std::set<int> judged;
  std::string report;
  int unnamed = 0;
  for (const Violation& v : Judge(font, records, t, false, &judged, &report))
    if (v.fault == Fault::kLength && !v.named) ++unnamed;
  EXPECT_GT(unnamed, 0) << report;
}

// The judge's side: a key that plays off the semitone a key's pitch too is
// named by its pitch line for the length that pitch gives it only where it
// plays its points (or a copy of them octaves down) whole; an envelope
// that ends them sooner or points cut short stay unnamed, as does a key at
// the semitone a key's pitch.
struct PitchLengthCase {
  const char* name;
  double factor, pointsSeconds, envelopeSeconds;
  bool looped, named;
};
void PrintTo(const PitchLengthCase& c, std::ostream* os) { *os << c.name; }

class PitchGivenLength : public ::testing::TestWithParam<PitchLengthCase> {};

TEST_P(PitchGivenLength, NamesOnlyTheLengthItsPitchGives) {
  const PitchLengthCase& c = GetParam();
  // A zone of 0.3 s of points at 44,100 Hz played 1400 cents down at the
  // semitone a key, 1.58 s, as long as its points last.
  po::SourceZone z;
  z.cents = -1400;
  z.first = 1000, z.last = 1000 + kOncePoints;
  z.seconds = 0.3 / std::exp2(-1400 / 1200.0);
  po::Layer l;
  l.factor = c.factor, l.pointsSeconds = c.pointsSeconds, l.envelopeSeconds = c.envelopeSeconds, l.looped = c.looped;
  EXPECT_EQ(LengthOfItsPitch({z}, {l}, [](int) { return 44100.0; }), c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PitchGivenLength,
    ::testing::Values(PitchLengthCase{"PointsWhole", 0.891, 0.3, po::kForever, false, true},
                      PitchLengthCase{"EnvelopeEndsThemSooner", 0.891, 0.3, 0.1, false, false},
                      PitchLengthCase{"PointsCut", 0.891, 0.25, po::kForever, false, false},
                      // Copies an octave down (the factor of their own
                      // points): played 200 cents down, or at the step; one
                      // cut.
                      PitchLengthCase{"CopyAnOctaveDown", 2 * 0.891, 0.6, po::kForever, false, true},
                      PitchLengthCase{"CopyAtTheSemitoneStep", 2 * std::exp2(-1390 / 1200.0), 0.6, 0.5, false, false},
                      PitchLengthCase{"CopyCut", 2 * 0.891, 0.45, po::kForever, false, false},
                      PitchLengthCase{"AtTheSemitoneStep", std::exp2(-1390 / 1200.0), 0.3, 0.5, false, false},
                      PitchLengthCase{"Looped", 0.891, 0.3, 0.1, true, false}),
    [](const ::testing::TestParamInfo<PitchLengthCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
