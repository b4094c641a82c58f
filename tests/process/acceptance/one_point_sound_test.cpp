// A zone that keeps one point of its sample at the SP-12's rate (2 points
// at 48 kHz at the sample's end), beside zones that play the whole sample
// and a part that ends before its end: the SP-12 plays each as a click
// after the silent words it keeps before a sound. Read back, each key plays
// as the bank's bytes give it: a SoundFont player sounds nothing of a zone
// of one point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

po::Bytes OnePointFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("CLICKS", 8, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 48000;
  b.Instrument("CLICKS");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 40}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // The sample's last two points.
  b.InstrumentZone({{kSf2OpKeyRange, 41, 41}, {kSf2OpStartOffset, 6}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // Two points before its last two.
  b.InstrumentZone({{kSf2OpKeyRange, 42, 42}, {kSf2OpStartOffset, 4}, {kSf2OpEndOffset, -2}, {kSf2OpSampleModes, 0},
                    {kSf2OpSampleId, s}});
  b.Preset("CLICKS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto loud = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(20000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 7));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), loud, image).ok());
  return image;
}

class OnePointSound : public GmReadBackTest {};

TEST_F(OnePointSound, TheSp12sOnePointSoundsReadBackAsTheyPlay) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
  const ReadBackJudged r = JudgeReadBack(OnePointFont(app.ctx), t);
  EXPECT_GE(r.judged, 2);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs);
}

} // namespace
} // namespace qorv
