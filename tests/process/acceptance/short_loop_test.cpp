// Samples of a few points, looped whole or played once, as a kit's click
// or a single-cycle wave cut short, converted through the screens to every
// target at rates the target resamples and at the rate it keeps: every key
// plays as the source does or the report names it (length, level, pitch of
// its held loop), and QORV reads each bank file back as its bytes give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The shapes of the bank: loops of 1-8 points over the whole sample, one
// of 31 (a single cycle that no fixed rate below 44.1 kHz holds in whole
// points), samples of 2 and 3 points played once, and loops of 2 and 3
// points at the end of a rise of 16 (a struck sound held on its peak: where
// the loop plays once the key loses its level as well as its length).
struct Shape {
  std::uint32_t points;
  bool looped;
  std::uint32_t loopFrom = 0;
};
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = [] {
    std::vector<Shape> s;
    for (std::uint32_t p = 1; p <= 8; ++p) s.push_back({p, true});
    s.push_back({31, true});
    s.push_back({2, false});
    s.push_back({3, false});
    s.push_back({18, true, 16});
    s.push_back({19, true, 16});
    return s;
  }();
  return shapes;
}

struct ShortLoopCase {
  std::size_t target;
  std::uint32_t rate; // of every sample of the bank
};
std::string CaseName(const ShortLoopCase& c) { return Format("At%uHz", c.rate) + Letters(Targets()[c.target].name); }
void PrintTo(const ShortLoopCase& c, std::ostream* out) { *out << CaseName(c); }

// A preset a shape, its sample alone on keys 60-64 from root 60: half a
// sine over its points, its peak a quarter of full scale (a loop of them a
// train of such bumps, a loop of one point its one level held); a rise
// from silence to that peak, held on the loop's points, from root 72 (its
// loop played an octave down, so slow that its level is heard).
po::Bytes ShortLoopFont(CallContext& ctx, std::uint32_t rate) {
  sf2test::BankBuilder b;
  for (std::size_t i = 0; i < Shapes().size(); ++i) {
    const Shape& s = Shapes()[i];
    const std::string name = s.loopFrom > 0 ? Format("RISE%u", s.points - s.loopFrom)
                                            : Format("%s%u", s.looped ? "LOOP" : "ONCE", s.points);
    const int sample = b.Sample(name, s.points, static_cast<int>(s.loopFrom), static_cast<int>(s.points));
    b.bank.samples[static_cast<std::size_t>(sample)].rate = rate;
    b.bank.samples[static_cast<std::size_t>(sample)].rootKey = s.loopFrom > 0 ? 72 : 60;
    b.Instrument(name);
    b.InstrumentZone({{kSf2OpKeyRange, 60, 64}, {kSf2OpSampleModes, s.looped ? 1 : 0}, {kSf2OpSampleId, sample}});
    b.Preset(name, static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    if (s.loopStart > 0)
      return std::lround(8000.0 * static_cast<double>(std::min<std::uint64_t>(i, s.loopStart)) / s.loopStart);
    return std::lround(8000 * std::sin(M_PI * static_cast<double>(i + 1) / static_cast<double>(s.end - s.start + 1)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// What is left to mend, in the families' own code: per case, the source
// presets with a key off and unnamed, and the read-back's presets off. A
// case that leaves more fails, and so does one that leaves fewer, so that
// the table only shrinks.
struct ShortLoopsLeft {
  const char* conversion;
  int unnamed, readBack;
};
// None left: a key each target plays shorter is named.
constexpr std::array<ShortLoopsLeft, 0> kShortLoopsLeft{};
ShortLoopsLeft LeftOf(const ShortLoopCase& c) {
  for (const ShortLoopsLeft& l : kShortLoopsLeft)
    if (CaseName(c) == l.conversion) return l;
  return {"", 0, 0};
}

class ShortLoops : public GmReadBackTest, public ::testing::WithParamInterface<ShortLoopCase> {};

TEST_P(ShortLoops, EveryKeyOffIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = ShortLoopFont(app.ctx, GetParam().rate);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged, unnamed;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(judged.size(), Shapes().size());
  for (const Violation& v : violations)
    if (!v.named) unnamed.insert(v.source);
  EXPECT_EQ(static_cast<int>(unnamed.size()), LeftOf(GetParam()).unnamed)
      << t.name << ": presets with keys off and not named\n" << Describe(records, violations, true) << report;
}

TEST_P(ShortLoops, ReadBackPlaysAsTheBankFilesAndLoopsOffAreNamed) {
  const Target& t = Targets()[GetParam().target];
  const ReadBackJudged r = JudgeReadBack(ShortLoopFont(app.ctx, GetParam().rate), t);
  EXPECT_GT(r.judged, 0);
  std::set<std::string> off;
  for (const KeyOff& o : r.offs) off.insert(o.preset);
  EXPECT_EQ(static_cast<int>(off.size()), LeftOf(GetParam()).readBack)
      << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n" << Describe(r.offs);
  EXPECT_TRUE(r.loops.empty()) << t.name << ": held loops off and not named\n" << Describe(r.loops) << r.made.reportText;
}

// Every target, at 44.1 kHz (which every fixed-rate family and the Emax
// resample), 27,778 Hz (the Emulator I's and II's own) and 26,040 Hz (the
// SP-12's own).
std::vector<ShortLoopCase> ShortLoopCases() {
  std::vector<ShortLoopCase> cases;
  for (const std::uint32_t rate : {44100u, 27778u, 26040u})
    for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({t, rate});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Crafted, ShortLoops, ::testing::ValuesIn(ShortLoopCases()),
                         [](const ::testing::TestParamInfo<ShortLoopCase>& info) { return CaseName(info.param); });

} // namespace
} // namespace qorv
