/*
 * Checks the conversion method screen and the report screen, each of which puts more than one
 * question on a single page. EditConversionMethodPreferences is the way in from the menu, while
 * DefineConversionMethodPreferences also returns its answers through pointers and can run without
 * showing a screen. The report test changes one question and expects the others to keep their
 * values.
 */
#include "prefscreens/method_and_report_preferences.h"

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class MethodAndReportTest : public preftest::PreferenceScreenTest {};

TEST_F(MethodAndReportTest, ConversionMethodFromTheMenu) {
  // These are the keys 2 and 4 followed by Enter. Each one answers its own section, and both
  // preferences end up as 1.
  keys.Type("24\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(EditConversionMethodPreferences(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("SELECT PREFERENCES FOR CONVERSIONS BETWEEN EMAX-I AND EMAX-II")) << console.Dump();
  EXPECT_EQ(RowOf("Convert EMAX-II STEREO VOICE setting to EMAX-I L<-->R PAN setting"), 8); // line 7
  EXPECT_EQ(Prefs().ConversionMethod, 1);
  EXPECT_EQ(Prefs().StereoVoiceHandling, 1);
}

TEST_F(MethodAndReportTest, TheMethodAloneAndTheScreenNotShown) {
  Prefs().StereoVoiceHandling = 1;
  // The local starts at 0 while the preference is 1, so a write to a question that was not asked
  // would be noticed below.
  int stereo = 0;
  int method = 1;
  FlowOutcome status = FlowOutcomeOf(-1);
  keys.Type("\r");
  ExpectBack(DefineConversionMethodPreferences(ctx, menu, &depth, 1, 1, 1, &stereo, &method, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_FALSE(Shows("STEREO VOICE"));
  EXPECT_TRUE(Marked("Use the native EMAX-II sampler's conversion method for 512K banks"));
  EXPECT_EQ(Prefs().ConversionMethod, 1);
  EXPECT_EQ(stereo, 0); // not asked: left alone

  Prefs().ConversionMethod = 0;
  keys.Clear();
  // No keys are queued, as nothing is asked. Both variables are filled from the preferences
  // instead: method goes from 1 to 0 and stereo from 0 to 1.
  ExpectBack(DefineConversionMethodPreferences(ctx, menu, &depth, 0, 0, 0, &stereo, &method, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(method, 0);
  EXPECT_EQ(stereo, 1);
}

TEST_F(MethodAndReportTest, ReportsDefaultsAndOneQuestionChanged) {
  FlowOutcome status = FlowOutcomeOf(-1);
  keys.Type("3\x1b");
  ExpectBack(DefineReportPreferences(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().PerConversionReport, 1);
  keys.Clear();
  keys.Type("\r");
  ExpectBack(DefineReportPreferences(ctx, menu, &depth, &status));
  EXPECT_TRUE(Marked("Yes, create a report for all copied/converted items per run")) << console.Dump();
  EXPECT_TRUE(Marked("Yes, create a report for each conversion (QORV generic only)"));
  EXPECT_TRUE(Marked("Yes, create a report for all sample unloads per session"));
  EXPECT_TRUE(Shows("----SHOULD EACH CONVERSION BE LOGGED SEPERATELY TO A REPORT ?---------"));
  keys.Clear();
  keys.Type("3\r"); // line 6
  ExpectBack(DefineReportPreferences(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().FullCopyReport, 1);
  // Key 3 belongs to the second question and turns it from 1 to 0, with the first and third
  // staying at 1.
  EXPECT_EQ(Prefs().PerConversionReport, 0);
  EXPECT_EQ(Prefs().UnloadReport, 1);
}

} // namespace
} // namespace qorv
