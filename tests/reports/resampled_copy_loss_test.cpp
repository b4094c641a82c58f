#include "reports/resampled_copy_loss.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class WavLoudestPowerTest : public WavTest {};

// A held loop plays on, so its loudest 50 ms may lie across its end and
// its next pass: a 125 ms loop loud in its first and last 25 ms is as loud
// as the same loop turned to be loud in its first 50 ms, and one loud in
// 25 ms only sounds 3 dB quieter.
TEST_F(WavLoudestPowerTest, ALoopsLoudestFiftyMillisecondsMayLieAcrossItsEnd) {
  constexpr std::int32_t kRate = 32000, kFrames = 4000; // 50 ms: 1,600 frames
  const auto loop = [&](const std::string& name, std::int32_t loudFrom, std::int32_t loudTo, std::int32_t loudFrom2,
                        std::int32_t loudTo2) {
    std::vector<std::int16_t> points;
    for (std::int32_t i = 0; i < kFrames; ++i) {
      const bool loud = (i >= loudFrom && i < loudTo) || (i >= loudFrom2 && i < loudTo2);
      points.push_back(static_cast<std::int16_t>(loud ? (i % 2 == 0 ? 20000 : -20000) : 0));
    }
    PutPcm(name, 1, kRate, points);
    SampleInfo s;
    s.start = 0, s.length = kFrames, s.sampleRate = kRate;
    s.loopOn = 1, s.loopStart = 0, s.loopLength = kFrames;
    double power = 0;
    EXPECT_TRUE(WavLoudestPower(ctx, Path(name), s, &power)) << name;
    return 10 * std::log10(power / (20000.0 * 20000.0));
  };
  EXPECT_NEAR(loop("FIRST.WAV", 0, 1600, 0, 0), 0, 0.1);
  EXPECT_NEAR(loop("ENDS.WAV", 0, 800, 3200, kFrames), 0, 0.1);
  EXPECT_NEAR(loop("ONE.WAV", 0, 800, 0, 0), -3.01, 0.1);
}

} // namespace
} // namespace qorv
