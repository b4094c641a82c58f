/*
 * Walks through the extraction option dialogue with scripted keys and checks which screen follows
 * which, what ESC does and when answers are handed back. The fixture owns the option rows, flags,
 * target and port settings, and the dialogue gets pointers to them. A test selects sampler types
 * first, since they decide which steps show a screen, then queues keys and runs the dialogue. It
 * looks either at the screen reached when the keys run out or at the final status and answers.
 */
#include "audio/extract/option_dialogue.h"

#include <string>

#include "catalogue/sampler_types.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "prefs/port_settings.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"

namespace qorv {
namespace {

class OptionDialogueTest : public preftest::PreferenceScreenTest {
protected:
  // The option table is indexed by the sampler type itself, so the type needs no search.
  void Select(int type) { rows[static_cast<std::size_t>(type)].selected = 1; }
  // The answers structure is local, but it holds addresses of fixture members, so whatever the
  // dialogue hands back can be checked after the call.
  EventObject* Run(int play) {
    ExtractionOptionAnswers answers;
    answers.rows = &rows;
    answers.autoTargetNames = &autoTargets;
    answers.autoAcceptPartialFiles = &autoPartial;
    answers.autoSolveProblems = &autoProblems;
    answers.target = &target;
    answers.portSettings = &ports;
    return RunExtractionOptionDialogue(ctx, menu, &depth, play, 0, answers, &status);
  }
  // The screen shown when the scripted keys ran out.
  std::string ScreenAfter(int play, const std::string& typed) {
    // Keys left over from an earlier run would move the dialogue past the screen wanted, so they
    // are dropped first.
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] { Run(play); });
  }
  ExtractSamplerOptionTable rows{};
  int autoTargets = 0, autoPartial = 0, autoProblems = 0;
  FlowOutcome status = FlowOutcomeOf(-1);
  LocationRecord target{};
  PortSettings ports{};
};

// Pieces of screen titles, searched for as substrings, so text before or after them on the screen
// does not matter.
constexpr const char* kAutomationTitle = "SPECIFY TO WHAT EXTENT QORV CAN AUTOMATICALLY PROCESS";
constexpr const char* kAttenuationTitle = "ENABLE SAMPLE ATTENUATION WHEN CONVERTING FROM EMULATOR-I";
constexpr const char* kLoopTitle = "DEFINE IF LOOP SETTINGS SHOULD BE CONVERTED";
constexpr const char* kDeviceTitle = "SELECT AUDIO DEVICE FOR PLAYING WAV-FILES AND SAMPLES";

bool Has(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

TEST_F(OptionDialogueTest, PlayWithoutReviewsShowsOnlyTheDeviceStep) {
  Select(kSamplerEmaxI);
  // The Emulator-I would bring up the attenuation screen in an extraction. Playing must skip it
  // and go straight to the device.
  Select(kSamplerEmulatorI);
  EXPECT_TRUE(Has(ScreenAfter(1, ""), kDeviceTitle)) << "the first screen shown";

  keys.Clear();
  keys.Type("\x1b");
  ExpectBack(Run(1));
  EXPECT_EQ(status, FlowOutcome::Cancelled) << "no earlier step showed a screen";
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(rows[kSamplerEmulatorI].amplificationChoice, 101) << "nothing handed back";
}

TEST_F(OptionDialogueTest, EmaxIAndEmulatorIShowOneAmplificationScreen) {
  Select(kSamplerEmaxI);
  Select(kSamplerEmulatorI);
  struct Case {
    const char* typed;
    const char* title;
  };
  // Each Enter confirms a screen and moves on, each ESC moves back. For "\r\r\x1b" the path is
  // automation, attenuation, loop and back to attenuation; one more ESC must land on automation,
  // because steps without a screen are not stops on the way back.
  const Case cases[] = {
      {"", kAutomationTitle},
      {"\r", kAttenuationTitle},
      {"\r\r", kLoopTitle},               // no second amplification screen, no stereo-link screen
      {"\r\r\x1b", kAttenuationTitle},    // ESC goes back to the last step shown
      {"\r\r\x1b\x1b", kAutomationTitle}, // the Emax-I showed nothing
  };
  for (const Case& c : cases) {
    const std::string screen = ScreenAfter(0, c.typed);
    EXPECT_TRUE(Has(screen, c.title)) << testing::PrintToString(c.typed) << "\n" << screen;
  }

  keys.Clear();
  // The third ESC meets the automation screen, the first one shown, and so leaves the dialogue.
  keys.Type("\r\r\x1b\x1b\x1b");
  ExpectBack(Run(0));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(OptionDialogueTest, CancelKeepsTheAutomationFlagsUnlessTheQuestionsWereConfirmed) {
  Select(kSamplerEmulatorI);
  Prefs().AutomaticProcessingFlags = 6;
  // The 2 changes the choice on the screen only. ESC comes before Enter, so the stored flags must
  // still be 6.
  keys.Type("2\x1b");
  ExpectBack(Run(0));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 6);
  EXPECT_EQ(Prefs().TargetTypeChoiceA, 0);

  keys.Clear();
  // Enter stores the changed flags as 1. The first ESC returns from the attenuation screen to the
  // automation screen and the second leaves, but the stored preference is not rolled back.
  keys.Type("2\r\x1b\x1b"); // confirmed, then back past the first screen
  ExpectBack(Run(0));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 1);
  EXPECT_EQ(Prefs().TargetTypeChoiceA, 1);
  EXPECT_EQ(autoTargets, 0) << "the answers reach the caller only at the end";
}

// The chosen audio device reaches the caller by name, for the player.
TEST_F(OptionDialogueTest, PlayHandsBackTheChosenDeviceName) {
  plat::Configuration cfg = plat::GetConfiguration();
  // The text is parsed on top of a copy of the current configuration and gives the output device a
  // name that the test can recognise.
  plat::ParseConfigurationText("[wave]\nout0 = null, name=Test Card\n", "/", "test", cfg);
  plat::testing::SetConfiguration(cfg);
  ResetPortDefaults(ctx, 6, ports);
  Select(kSamplerEmaxI);
  std::string first = "-", second = "-";
  ExtractionOptionAnswers answers;
  answers.rows = &rows;
  answers.autoTargetNames = &autoTargets;
  answers.autoAcceptPartialFiles = &autoPartial;
  answers.autoSolveProblems = &autoProblems;
  answers.target = &target;
  answers.portSettings = &ports;
  answers.deviceText1 = &first;
  answers.deviceText2 = &second;
  keys.Type("\r");
  (void)RunExtractionOptionDialogue(ctx, menu, &depth, 1, 0, answers, &status);
  // The configuration is shared by the whole process, so it is put back before later tests can see
  // the test device.
  plat::testing::ResetConfiguration();
  EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(second, "Test Card");
}

} // namespace
} // namespace qorv
