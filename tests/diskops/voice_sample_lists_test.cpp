/*
 * Checks which voice's settings stand in for a sample that several voices play. The fixture builds
 * one bank in memory, CheckVoiceSamples gathers the voices that may be used, and
 * BuildVoiceSampleList picks one of them as the SampleSettingsSource preference asks. Preferences
 * are process-wide, so state is reset on both sides of a test.
 */
#include "catalogue/sampler_types.h"
#include "diskops/voice_sample_lists.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/code_maps.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// An Emulator II bank whose sample 0 (points 1000..9000) two voices play
// with loops of their own; voice 2 uses it too but failed the reader's checks.
class VoiceSampleListTest : public ::testing::Test {
protected:
  CallContext ctx;
  BankRecord bank;
  BankSample sample;

  void SetUp() override {
    ResetProcessStateForTest();
    bank.samplerCode = kSamplerCodeEmulatorII;
    sample.number = 0;
    sample.start = 1000;
    sample.end = 9000;
    sample.status = kStatusValid;
    bank.samples.push_back(sample);
    AddVoice(0, 2000, 100, kStatusValid);
    AddVoice(1, 2000, 3000, kStatusValid);
    // Status 3 is not valid, and the loop of 5000 is the longest of the three, so a choice that
    // ignored the status would wrongly land on this voice.
    AddVoice(2, 2000, 5000, 3);
  }
  void TearDown() override { ResetProcessStateForTest(); }
  void AddVoice(int number, int loopStart, int loopLength, std::uint8_t status) {
    BankVoice v;
    v.number = number;
    v.status = status;
    // The voice gets its own copy, so the fixture's sample must be filled in first and keeps its
    // own loop fields.
    v.sample = sample;
    v.sample.voiceSample = 1;
    v.sample.loopStart = loopStart;
    v.sample.loopLength = loopLength;
    v.sample.sustainLoop = 1;
    bank.voices.push_back(v);
  }
};

TEST_F(VoiceSampleListTest, TheLongestLoopPicksAValidVoiceAndItsOwnRecord) {
  Prefs().SampleSettingsSource = 2;
  BankSample chosen;
  int found = -1;
  std::int32_t voice = -2;
  ASSERT_TRUE(BuildVoiceSampleList(ctx, 0, bank, sample, &chosen, &found, &voice).ok());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(voice, 1);
  EXPECT_EQ(chosen, bank.voices[1].sample);
}

TEST_F(VoiceSampleListTest, NothingIsFoundWithThePreferenceOffOrForAnUnusedSample) {
  for (int preference : {0, 2}) {
    Prefs().SampleSettingsSource = preference;
    BankSample unused = sample;
    // With preference 0 the sample is in use but the choice is switched off; with 2 the choice is
    // on, but no voice plays sample 7.
    unused.number = preference == 0 ? 0 : 7;
    BankSample chosen;
    // A marker that neither round expects: the asked-for sample must be handed back in its place.
    chosen.number = 99;
    int found = -1;
    std::int32_t voice = -2;
    ASSERT_TRUE(BuildVoiceSampleList(ctx, 0, bank, unused, &chosen, &found, &voice).ok());
    EXPECT_EQ(found, 0);
    EXPECT_EQ(voice, -1);
    EXPECT_EQ(chosen.number, unused.number);
  }
}

TEST_F(VoiceSampleListTest, OnlyValidVoicesOfTheRightBankAreCandidates) {
  std::vector<InternalSample> candidates;
  int count = 0;
  ASSERT_TRUE(CheckVoiceSamples(ctx, kSamplerEmulatorII, 0, &bank, sample, &candidates, &count).ok());
  // Stops the test before candidates is indexed with too few entries.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(candidates[0].number, 0);
  EXPECT_EQ(candidates[1].number, 1);
  EXPECT_EQ(CheckVoiceSamples(ctx, kSamplerEmulatorIII, 0, &bank, sample, &candidates, &count).code, 1734);
  ResultRecord r = CheckVoiceSamples(ctx, kSamplerEmulatorII, 0, nullptr, sample, &candidates, &count);
  EXPECT_EQ(r.code, 1734);
  EXPECT_NE(r.text.find("Reasoncode is 2."), std::string::npos) << r.text;
}

} // namespace
} // namespace qorv
