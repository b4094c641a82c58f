#include "prefscreens/emu2/emu2_detection_screens.h"

#include <string>

#include "prefscreens/preference_screen_test_support.h"

namespace qorv {
namespace {

class EiiDetectionScreensTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(EventObject* (*screen)(CallContext&, EventObject*, int*, FlowOutcome*), const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(screen(ctx, menu, &depth, &proceed));
    return proceed;
  }
};

TEST_F(EiiDetectionScreensTest, TheDefaultsMarkTheDefaultLines) {
  EXPECT_EQ(Run(&ChooseEiiFormatDetection, "\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked("Use the detection method below (options 3->6)")) << console.Dump();
  EXPECT_TRUE(Marked("Use the most suitable physical configuration or format"));
  EXPECT_TRUE(Marked("Try the other detection methods as well"));
  EXPECT_EQ(MarkedRows(), 3);
  EXPECT_EQ(Run(&ChooseEiiEmptyBankDetection, "\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked("The bank should also consist of a valid empty preset")) << console.Dump();
  EXPECT_TRUE(Marked("Yes, the case of the \"Null Preset\" characters matters"));
  EXPECT_EQ(MarkedRows(), 2);
}

// Options are numbered by the engine: 1-4 the empty-bank modes, 5-6 the case.
TEST_F(EiiDetectionScreensTest, EachOptionStoresItsCode) {
  struct Case {
    const char* keys;
    int mode, caseMode;
  };
  for (const Case c : {Case{"1" "6\r", 3, 1}, Case{"2" "5\r", 2, 0}, Case{"4\r", 1, 0}}) {
    EXPECT_EQ(Run(&ChooseEiiEmptyBankDetection, c.keys), FlowOutcome::Done);
    EXPECT_EQ(Prefs().EmptyBankDetectionMode, c.mode) << c.keys;
    EXPECT_EQ(Prefs().EmptyBankDetectionB, c.caseMode) << c.keys;
  }
  Prefs().EmptyBankDetectionMode = 0;
  EXPECT_EQ(Run(&ChooseEiiEmptyBankDetection, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(PreferencesImage()[31976] & 7, 4); // the file holds the value plus one
  EXPECT_EQ(Run(&ChooseEiiEmptyBankDetection, "\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked("Never treat a bank as being empty")) << console.Dump();
  EXPECT_EQ(Run(&ChooseEiiFormatDetection, "1" "3" "8\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().EiiGeometryMethod, 1);
  EXPECT_EQ(Prefs().EiiGeometrySource, 3);
  EXPECT_EQ(Prefs().EiiGeometryFallback, 0);
  EXPECT_EQ(Run(&ChooseEiiFormatDetection, "2\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().EiiGeometryMethod, 1);
}

} // namespace
} // namespace qorv
