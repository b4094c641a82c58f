/*
 * Checks how SP-12 volume and decay numbers land in the numbered parameters of an internal voice.
 * The tested functions fill the voice passed in. The fixture resets process-wide state before and
 * after each test, one of which sets a global preference.
 */
#include "catalogue/sampler_type_names.h"
#include "internal/sp12/sp12_voice_settings.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class Sp12VoiceSettingsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(Sp12VoiceSettingsTest, VolumeBecomesAttenuation) {
  // 5 gives 19 where a straight line from 48 down to 0 would give 32, so the curve is not linear;
  // 20 and -3 are held to the ends of 0 to 15.
  const struct { int volume, attenuation; } cases[] = {{15, 0}, {0, 48}, {20, 0}, {-3, 48}, {5, 19}};
  for (const auto& c : cases) {
    InternalVoice v;
    ASSERT_TRUE(SetVoiceVolumeFromSp12(ctx, c.volume, &v).ok());
    EXPECT_EQ(v.parameters[25], c.attenuation) << c.volume;
  }
}

TEST_F(Sp12VoiceSettingsTest, DecayedSoundsUseTheirOwnDecayAndTunedOnesTheBanks) {
  InternalVoice v;
  ASSERT_TRUE(SetVoiceEnvelopesFromSp12(ctx, kSamplerEmaxI, 1, 31, 0, 6, &v).ok());
  EXPECT_EQ(v.parameters[1], 2550);
  EXPECT_EQ(v.parameters[4], 2550);
  // The same voice is filled again, so parameter 1 must be overwritten: 2550 becomes 62.
  ASSERT_TRUE(SetVoiceEnvelopesFromSp12(ctx, kSamplerEmaxI, 0, 31, 0, 6, &v).ok());
  EXPECT_EQ(v.parameters[1], 62);
  EXPECT_EQ(v.parameters[10], -1);
}

TEST_F(Sp12VoiceSettingsTest, FilteredOutputsKeepAFlatFilterForSp12Targets) {
  Prefs().EmulateOutputFilters = 1;
  InternalVoice v;
  ASSERT_TRUE(SetVoiceEnvelopesFromSp12(ctx, kSamplerSp12, 1, 16, 16, 0, &v).ok());
  EXPECT_EQ(v.parameters[31], 0);
  EXPECT_EQ(v.parameters[8], -1);
  ASSERT_TRUE(SetVoiceEnvelopesFromSp12(ctx, kSamplerEmaxI, 1, 16, 16, 0, &v).ok());
  EXPECT_EQ(v.parameters[31], 100);
  EXPECT_EQ(v.parameters[7], 450);
}

} // namespace
} // namespace qorv
