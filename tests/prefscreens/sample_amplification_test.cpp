/*
 * Checks the sequence of screens that sets the loudness of converted or played samples. A first
 * screen keeps, enables or changes the level, an optional entry takes a number, and a mode screen
 * ends the conversion case. Run plays the sequence to its end, whereas Screen stops where the keys
 * run out and returns the text at that point. Results are read from the PrefTables() arrays, the
 * optional settings structure and the stored preferences image.
 */
#include "prefscreens/sample_amplification.h"

#include <string>

#include "catalogue/sampler_type_names.h"
#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class SampleAmplificationTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    // With pre-filling off, the digits a test types are the whole entry and do not meet a
    // suggested value.
    Prefs().PrefillResponse = 0;
  }
  FlowOutcome Run(const std::string& typed, SampleAmplificationRequest request, int* shown = nullptr,
          AmplificationSettings* settings = nullptr) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseSampleAmplification(ctx, menu, &depth, request, settings, shown, &proceed));
    return proceed;
  }
  // Meant for keys that end while a screen is still waiting. If the sequence finished first, the
  // returned text would be empty and the searches in it would fail.
  std::string Screen(const std::string& typed, SampleAmplificationRequest request) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
      (void)ChooseSampleAmplification(ctx, menu, &depth, request, nullptr, nullptr, &proceed); // ends by the keys
    });
  }
  static constexpr const char* kKeep = "Keep the amplitude (loudness) level of the original samples";
};

// A level of 101 keeps the original level; the second line offers the
// default, which is taken without the level entry.
TEST_F(SampleAmplificationTest, NoLevelYetOffersTheDefaultAndSkipsTheEntry) {
  // Slot 6 is the one a default request edits, for conversion to EMULATOR-I.
  PrefTables().AmplificationLevel[6] = 101;
  const std::string first = Screen("", {});
  EXPECT_NE(first.find("Increase the amplitude of the samples to the default level 90"), std::string::npos) << first;
  // The second Enter already answers the mode screen. If the level entry came in between, the keys
  // would not be enough to finish.
  EXPECT_EQ(Run("2\r\r", {}), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().AmplificationLevel[6], 90);
  EXPECT_EQ(PrefTables().AmplificationEnabled[6], 1);

  // The run above stored 90, so the no-level state has to be set up again.
  PrefTables().AmplificationLevel[6] = 101;
  // ESC on the mode screen returns to the enable screen.
  const std::string back = Screen("2\r\x1b", {});
  EXPECT_NE(back.find("ENABLE SAMPLE AMPLIFICATION WHEN CONVERTING TO EMULATOR-I"), std::string::npos) << back;
}

TEST_F(SampleAmplificationTest, ATypedLevelIsCheckedAndEscOnTheModeReturnsToTheEntry) {
  // 101 marks an unset level in the table but is refused as typed input, and the 90 stays.
  const std::string rejected = Screen("3\r101\r", {});
  EXPECT_NE(rejected.find("Wrong value ! Value should be within specified range."), std::string::npos) << rejected;
  EXPECT_EQ(PrefTables().AmplificationLevel[6], 90);
  const std::string back = Screen("3\r55\r\x1b", {});
  EXPECT_NE(back.find("CHANGE SAMPLE AMPLIFICATION LEVEL WHEN CONVERTING TO EMULATOR-I"), std::string::npos) << back;
  AmplificationSettings s;
  EXPECT_EQ(Run("3\r55\r3\r", {}, nullptr, &s), FlowOutcome::Done);
  EXPECT_EQ(s.level, 55);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.enabled, 1);
  const auto image = PreferencesImage();
  EXPECT_EQ(image[4868], 55);
  // The mode takes the two lowest bits of this byte; the mask drops the other bits, which are not
  // checked here.
  EXPECT_EQ(image[20753] & 3, 2);
}

TEST_F(SampleAmplificationTest, OtherTypesAndNoAskShowNothing) {
  int shown = -1;
  // No key is queued, so a screen waiting for input would run the script dry. Reaching Done with
  // shown at 0 means that nothing was asked.
  EXPECT_EQ(Run("", {.samplerType = kSamplerEmulatorII}, &shown), FlowOutcome::Done);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Run("", {.ask = 0}, &shown), FlowOutcome::Done);
  EXPECT_EQ(shown, 0);
}

TEST_F(SampleAmplificationTest, PlayingEditsTheAttenuationAndTheSummaryFollowsAChange) {
  AmplificationSettings s;
  // The playing context decides the table: the 40 goes to the attenuation level although the
  // direction given is kAmplification. No mode screen follows, and the mode reported is 0.
  EXPECT_EQ(Run("3\r40\r", {.context = kAmplifyPlaying, .direction = kAmplification}, nullptr, &s), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().AttenuationLevel[6], 40);
  EXPECT_EQ(PrefTables().AmplificationLevel[6], 90);
  EXPECT_EQ(s.level, 40);
  EXPECT_EQ(s.mode, 0);
  const std::string summary = Screen("1\r", {.context = kAmplifyPlaying, .summary = 1, .direction = kAttenuation});
  EXPECT_NE(summary.find("will remain the same as the original sample's level."), std::string::npos) << summary;
  EXPECT_EQ(PrefTables().AttenuationEnabled[6], 0);
}

TEST_F(SampleAmplificationTest, EscOnTheFirstScreenChangesNothing) {
  // The 3 is typed without Enter, so it is not yet a choice and ESC drops it.
  EXPECT_EQ(Run("3\x1b", {}), FlowOutcome::Cancelled);
  EXPECT_EQ(PrefTables().AmplificationEnabled[6], 1);
  EXPECT_EQ(PrefTables().AmplificationLevel[6], 90);
}

} // namespace
} // namespace qorv
