// A loop of noise held on every key, attenuated further than some targets
// hold: the target plays its points some tenths of a dB louder, and its
// attenuation's step louder still, together at the mark. A key's 50 ms
// holds its passes and a part of one more, at the pace the target plays
// the key (its tuning held a few cents off): that part, placed on the
// loop's loudest points, reads the key a few thousandths of a dB louder
// than the loop's whole passes. Each key plays its level or the report
// names it (an Emulator II key two octaves up read 1.5002 dB louder,
// unnamed: the report heard the target's points over the source's pace).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// 99 points of noise, looped over the first 98, as a generated bank held
// them.
constexpr std::array<int, 99> kNoiseLoopPoints = {
    3859,  3930,  3427,  11,    -2575, 2117,  -1186, 624,   -2301, 1972,  1028,  1719,  -3737, -2069, -2905, 281,   108,
    2442,  2424,  -2833, 45,    1012,  -3056, 2766,  -3081, -3860, 2488,  -428,  -2164, 2467,  -1403, -1265, 1542,  -1431,
    -1166, 769,   -534,  524,   3366,  232,   1057,  -2014, 2547,  2753,  857,   -3910, 777,   -2168, 2121,  1185,  -1177,
    1531,  529,   2155,  2459,  -3572, -3738, -1564, 2314,  -2830, -1622, 1914,  1530,  2608,  -2439, -2301, -1229, -2745,
    -2340, -186,  -2736, -516,  3940,  -750,  2449,  -213,  -1054, -2408, -3506, 3277,  3537,  1512,  -3361, -3292, 4002,
    -2278, 1779,  -2352, -1134, -221,  -2821, -1123, -2154, -3776, -3423, -3237, 2451,  1315,  3176};

po::Bytes NoiseLoopPaceFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("NOISE");
  const int s = b.Sample("N99", static_cast<std::uint32_t>(kNoiseLoopPoints.size()), 0, static_cast<int>(kNoiseLoopPoints.size()));
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 63;
  // 23.3 dB, its loop ending a point before the sample's end.
  b.InstrumentZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpInitialAttenuation, 233}, {kSf2OpEndLoopOffset, -1},
                    {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("NOISE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto noise = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return kNoiseLoopPoints[i % kNoiseLoopPoints.size()]; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), noise, image).ok());
  return image;
}

class LoopPaceLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LoopPaceLevel, EveryKeyPlaysItsLevelOrIsNamed) {
  ExpectEveryKeyNamed(NoiseLoopPaceFont(app.ctx), Targets()[GetParam()], 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, LoopPaceLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
