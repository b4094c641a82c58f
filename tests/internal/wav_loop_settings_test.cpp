/*
 * Checks how loops stored in WAV files reach the settings of a sample, and how the loops of a
 * bank's files are summed up. The files are written first, since both functions under test work
 * from the file contents. Conversion also depends on two preferences, which the first test sets
 * before each call.
 */
#include "internal/sample_settings.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class WavLoopSettingsTest : public testing::WavTest {
protected:
  BankBuilder b{ctx};
};

TEST_F(WavLoopSettingsTest, FileLoopsBecomeSampleLoops) {
  // smpl loop types: 0 forward, 1 alternating, 2 backward.
  struct Case {
    std::uint32_t type;
    int release, alternating;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}};
  for (const Case& c : cases) {
    // The end of a file loop is inclusive: 10 to 59 is a length of 50.
    PutPcm("LOOP.WAV", 1, 44100, std::vector<std::int16_t>(100, 0), {{c.type, 10, 59}});
    Prefs().ConvertLoopsTo = 1;
    Prefs().LoopTypeTarget = c.release;
    SampleInfo s;
    s.length = 100;
    // Set beforehand to show that the conversion leaves it alone, even for a backward loop, which
    // becomes an alternating one instead.
    s.backwardPlay = 1;
    int changed = 0;
    ASSERT_TRUE(ApplyDefaultSampleLoop(ctx, s, Read("LOOP.WAV"), &changed).ok());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(s.loopStart, 10) << c.type;
    EXPECT_EQ(s.loopLength, 50) << c.type;
    EXPECT_EQ(s.releaseLoopStart, 10);
    EXPECT_EQ(s.releaseLoopLength, 50);
    EXPECT_EQ(s.loopOn, 1);
    EXPECT_EQ(s.releaseLoopOn, c.release) << c.type;
    EXPECT_EQ(s.forwardBackwardLoop, c.alternating) << c.type;
    EXPECT_EQ(s.backwardPlay, 1);
  }
}

TEST_F(WavLoopSettingsTest, SummaryOfTheBanksLoops) {
  PutPcm("PLAIN.WAV", 1, 44100, std::vector<std::int16_t>(100, 0));
  // Two loops of type 0 and one of type 2: the pair sets severalOfAKind, the two types set
  // severalKinds.
  PutPcm("LOOP.WAV", 1, 44100, std::vector<std::int16_t>(100, 0), {{0, 10, 59}, {0, 20, 29}, {2, 1, 5}});
  b.Sample(0, 1, 100, 44100, Path("PLAIN.WAV"));
  b.Sample(1, 1, 100, 44100, Path("GONE.WAV"));
  BankWavLoopSummary loops{.anyLoops = -1, .severalKinds = -1, .severalOfAKind = -1};
  ASSERT_TRUE(SummariseBankWavLoops(ctx, b.bank, 0, loops).ok());
  // The marks of -1 must all have been replaced by 0. GONE.WAV does not exist, but with the flag
  // at 0 it is passed over.
  EXPECT_EQ(loops.anyLoops + loops.severalKinds + loops.severalOfAKind, 0);
  EXPECT_FALSE(SummariseBankWavLoops(ctx, b.bank, 1, loops).ok()) << "a missing file stops";
  b.Sample(2, 1, 100, 44100, Path("LOOP.WAV"));
  ASSERT_TRUE(SummariseBankWavLoops(ctx, b.bank, 0, loops).ok());
  EXPECT_EQ(loops.anyLoops, 1);
  EXPECT_EQ(loops.severalKinds, 1);
  EXPECT_EQ(loops.severalOfAKind, 1);
}

} // namespace
} // namespace qorv
