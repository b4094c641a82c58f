// A sample played on keys about its root and, tuned two octaves down, on
// keys below them: the Emulator II plays those from a copy of its points
// declared two octaves down, which shares the original's source; the
// Emulator I from a sound's area of its own. Each voice is heard over the
// 50 ms its own lowest key plays: the original's keys over some 2,200
// points, where a loud burst, highs the target's rate cannot hold and a
// long quiet tone lie, and play 3-4 dB quieter; measured over the low
// keys' few hundred points (the burst alone, which the rate holds), they
// were left unnamed. With both zones cut a few points into the sample,
// each voice plays a cut of its own that keeps the sample's number: the
// copy's cut lies in a file at a quarter of the rate, and its keys' spans
// are no measure of the original's file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kBurst = 500, kHighs = 1700, kTail = 20000;

// 500 points of a loud 441 Hz tone, 1,700 of a 15 kHz one, then a long
// quiet 441 Hz tone.
int BurstHighsTail(std::uint64_t i) {
  const double t = static_cast<double>(i) / 44100;
  if (i < kBurst) return static_cast<int>(std::lround(32000 * std::sin(2 * M_PI * 441 * t)));
  if (i < kBurst + kHighs) return static_cast<int>(std::lround(25600 * std::sin(2 * M_PI * 15000 * t)));
  return static_cast<int>(std::lround(12800 * std::sin(2 * M_PI * 441 * t)));
}

// Keys 60-64 of the sound at its root 60; with `copied`, keys 50-52 of it
// two octaves down too; with `cut`, both from its third point.
po::Bytes BurstFont(CallContext& ctx, bool copied, bool cut) {
  sf2test::BankBuilder b;
  const int s = b.Sample("BURST", kBurst + kHighs + kTail, 0, 0);
  b.Instrument("BURST");
  const auto zone = [&](std::vector<sf2test::Gen> gens) {
    if (cut) gens.insert(gens.begin(), sf2test::Gen{kSf2OpStartOffset, 2});
    b.InstrumentZone(gens);
  };
  zone({{kSf2OpKeyRange, 60, 64}, {kSf2OpSampleId, s}});
  if (copied) zone({{kSf2OpKeyRange, 50, 52}, {kSf2OpCoarseTune, -24}, {kSf2OpSampleId, s}});
  b.Preset("BURST", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return BurstHighsTail(i); });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct CopySpanCase {
  const char* name;
  std::size_t target;
  bool copied;
  bool cut = false;
};
void PrintTo(const CopySpanCase& c, std::ostream* os) { *os << c.name; }

class CopySpanLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<CopySpanCase> {};

TEST_P(CopySpanLevel, KeysOfTheOriginalAreNamedOverTheirOwnSpan) {
  ExpectEveryKeyNamed(BurstFont(app.ctx, GetParam().copied, GetParam().cut), Targets()[GetParam().target], 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopySpanLevel,
                         ::testing::Values(CopySpanCase{"EmulatorIIAlone", 2, false}, CopySpanCase{"EmulatorIIBesideACopy", 2, true},
                                           CopySpanCase{"EmulatorIAlone", 6, false}, CopySpanCase{"EmulatorIBesideACopy", 6, true},
                                           CopySpanCase{"EmulatorIICutBesideACut", 2, true, true},
                                           CopySpanCase{"EmaxICutBesideACut", 0, true, true},
                                           CopySpanCase{"EmaxIICutBesideACut", 1, true, true},
                                           CopySpanCase{"EmulatorICutBesideACut", 6, true, true}),
                         [](const ::testing::TestParamInfo<CopySpanCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
