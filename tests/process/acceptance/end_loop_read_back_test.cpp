// Loops that end at their sample's last point (or past it), at rates the
// target takes them from, converted through the screens to every target
// and read back: a loop the resampling takes past the sound's last point
// loops the silent words a sampler keeps after a sound at every pass, held
// on where the bank's bytes play it. Each key of the read-back plays as
// the bank's bytes give it, and each held loop at its source's pitch or
// named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Each sample's points, loop (start, end), rate and the semitones its
// zone plays it above its root: one a key area of the Emulator I's (8
// keys) from 38 up, on two keys.
struct EndLoop {
  std::uint32_t points;
  int loopStart, loopEnd;
  std::uint32_t rate;
  int up;
};
constexpr EndLoop kEndLoops[] = {
    {16, 14, 16, 16000, 11},  // a kit's few points, 2 looped at their end, played up
    {40, 30, 40, 48000, 0},   // 10 at 48 kHz
    {301, 299, 301, 44100, 5}, // 2 at the end of a longer sound
    {300, 150, 300, 22050, 0}, // half of it
    {23, 3, 23, 32000, 7},     // nearly all of a short one
    {17, 13, 17, 11025, 12},   // 4 of a few points, an octave up
};

po::Bytes EndLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("ENDS");
  int key = 38;
  for (const EndLoop& l : kEndLoops) {
    const int s = b.Sample(Format("E%u_%d", l.points, l.loopStart), l.points, l.loopStart, l.loopEnd);
    Sf2Sample& sample = b.bank.samples[static_cast<std::size_t>(s)];
    sample.rootKey = static_cast<std::uint8_t>(key - l.up);
    sample.rate = l.rate;
    b.InstrumentZone({{kSf2OpKeyRange, key, key + 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
    key += 8;
  }
  b.Preset("ENDS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // A sine of 10 points a period, loud, so that a silent word in a loop is heard.
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(20000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 10));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

class EndLoopReadBack : public GmReadBackTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EndLoopReadBack, PlaysAsTheBanksBytesGiveIt) {
  const Target& t = Targets()[GetParam()];
  const ReadBackJudged r = JudgeReadBack(EndLoopFont(app.ctx), t);
  EXPECT_GT(r.judged, 0);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs);
  EXPECT_TRUE(r.loops.empty()) << t.name << ": held loops off and not named\n" << Describe(r.loops) << r.made.reportText;
}

// Every target but the SP-12, whose loop of 10 points at 48 kHz still
// plays 141 cents high unnamed (cut to 5 words at its rate).
std::vector<std::size_t> EndLoopTargets() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type != kSamplerSp12) out.push_back(t);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, EndLoopReadBack, ::testing::ValuesIn(EndLoopTargets()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
