// A short sample that most of its zones play unlooped (or looped as the
// sample gives its loop) and one zone loops otherwise, its loop offsets
// moved onto the sample's first or last point (as generated kits hold
// them). The bank keeps points after a sample by the loops played of it:
// the one zone's held loop plays its own pitch on every target, as the
// bank's bytes give it, or the report names its key; QORV reads each bank
// back as its bytes play.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct BesideUnlooped {
  const char* name;
  std::uint32_t points, rate;
  int loopStart, loopEnd; // the sample's own
  int root;
  bool othersLoop;        // the other zones play the sample's own loop
  int cut;                // the points the lowest of them starts in
  int startMoved, endMoved; // the one zone's loop offsets
  int endCut;               // and the points its end leaves off
  int key;                  // its key; the others play the keys about it
};
// As seeds' kits hold them: 9 points at 16 kHz looped from the second
// point, one zone looping them all; 2 points looped over one, a zone's end
// moved 4 past, 41 semitones down; 14 points at 24 kHz looped over the last
// 8, a zone's start moved 2 back, 19 semitones up; 241 points at 44.1 kHz
// looped over their first 199, a zone's loop 2 longer past its end, cut 63
// short, 40 semitones up.
constexpr BesideUnlooped kCases[] = {
    {"NinePoints", 9, 16000, 1, 9, 43, false, 0, -2, 0, 0, 52},
    {"NineLooped", 9, 16000, 1, 9, 43, true, 0, -2, 0, 0, 52},
    {"NineCut", 9, 16000, 1, 9, 43, false, 2, -2, 0, 0, 52},
    {"NineAtRate", 9, 27778, 1, 9, 43, false, 0, -2, 0, 0, 52},
    {"NineLoopedAtRate", 9, 27778, 1, 9, 43, true, 0, -2, 0, 0, 52},
    {"TwoPoints", 2, 16000, 0, 1, 93, false, 0, 0, 4, 0, 52},
    {"FourteenUp", 14, 24000, 6, 14, 35, false, 0, -2, 0, 0, 54},
    {"LoopPastCutEnd", 241, 44100, 0, 199, 40, true, 0, 0, 2, 63, 80},
};

po::Bytes BesideUnloopedFont(CallContext& ctx, const BesideUnlooped& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SHORT", c.points, c.loopStart, c.loopEnd);
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(c.root);
  b.Instrument("KIT");
  const int others = c.othersLoop ? 1 : 0;
  b.InstrumentZone({{kSf2OpKeyRange, c.key - 3, c.key - 3}, {kSf2OpStartOffset, c.cut}, {kSf2OpSampleModes, others}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, c.key - 1, c.key - 1}, {kSf2OpCoarseTune, -1}, {kSf2OpSampleModes, others}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, c.key, c.key},
                    {kSf2OpStartLoopOffset, c.startMoved},
                    {kSf2OpEndLoopOffset, c.endMoved},
                    {kSf2OpEndOffset, -c.endCut},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, c.key + 1, c.key + 1}, {kSf2OpSampleModes, others}, {kSf2OpSampleId, s}});
  b.Preset("KIT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // The few points as they are (sample minimums would lengthen them).
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 4.5));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

struct BesideCase {
  std::size_t target, shape;
};
void PrintTo(const BesideCase& c, std::ostream* os) { *os << Targets()[c.target].name << ", " << kCases[c.shape].name; }
class LoopBesideUnlooped : public GmReadBackTest, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(LoopBesideUnlooped, HeldLoopKeepsItsPitchOrIsNamedAndReadsBackAsTheBank) {
  const Target& t = Targets()[GetParam().target];
  const BesideUnlooped& c = kCases[GetParam().shape];
  const ReadBackJudged r = JudgeReadBack(BesideUnloopedFont(app.ctx, c), t);
  EXPECT_GT(r.judged, 0) << t.name << " " << c.name << "\n" << r.made.reportText;
  EXPECT_TRUE(r.offs.empty()) << t.name << " " << c.name << ": " << r.offs.size() << " faults on the " << r.judged
                              << " keys read back\n" << Describe(r.offs);
  EXPECT_EQ(Describe(r.loops), "") << t.name << " " << c.name << "\n" << r.made.reportText;
}

std::vector<BesideCase> BesideCases() {
  std::vector<BesideCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (std::size_t s = 0; s < std::size(kCases); ++s) out.push_back({t, s});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, LoopBesideUnlooped, ::testing::ValuesIn(BesideCases()),
                         [](const ::testing::TestParamInfo<BesideCase>& info) {
                           return Letters(Targets()[info.param.target].name) + kCases[info.param.shape].name;
                         });

} // namespace
} // namespace qorv
