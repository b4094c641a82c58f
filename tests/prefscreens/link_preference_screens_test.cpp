/*
 * Covers the screens for port prompts, baud rate mode and timer resolution. Two of them show text
 * that depends on global state, RunningUnderWine and the link timer calibration, so the tests set
 * that state before they open the screen. TearDown puts both back before the base class runs its
 * own, which keeps one test from changing the screens of the next.
 */
#include "prefscreens/link_preference_screens.h"

#include <string>

#include "platform/time.h"
#include "ports/link_timing.h"
#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class LinkPreferenceScreensTest : public preftest::PreferenceScreenTest {
protected:
  void TearDown() override {
    RunningUnderWine = 0;
    ResetLinkTimerCalibration();
    PreferenceScreenTest::TearDown();
  }
  // A calibration made on a fake clock, with the counter's verdict set.
  void Calibrated(int usable) {
    // The clock is a local object, so the global clock pointer has to be reset before this method
    // returns.
    plat::testing::FakeClock clock;
    plat::SetClock(&clock);
    CalibrateLinkTimer();
    plat::SetClock(nullptr);
    // The verdict is written after CalibrateLinkTimer has run, so the forced value is the last one
    // set.
    const_cast<LinkTimerCalibration&>(GetLinkTimerCalibration()).counterUsable = usable;
  }
  FlowOutcome Run(EventObject* (*screen)(CallContext&, EventObject*, int*, FlowOutcome*), const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(screen(ctx, menu, &depth, &proceed));
    return proceed;
  }
};

TEST_F(LinkPreferenceScreensTest, AlwaysAskStoresItsClassEntry) {
  FlowOutcome proceed = FlowOutcomeOf(-1);
  keys.Type("2\r");
  ExpectBack(ChooseAlwaysAskDevice(ctx, menu, &depth, 0, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_TRUE(Shows("DEFINE IF QORV SHOULD ALWAYS ASK FOR A RS422 COM PORT")) << console.Dump();
  EXPECT_TRUE(Shows("BEFORE TRANSFERRING DATA BETWEEN QORV AND ANY SAMPLER VIA RS422"));
  EXPECT_EQ(PrefTables().AlwaysAskPort[0], 1);
  EXPECT_EQ(PreferencesImage()[20920], 2); // the file holds the value plus one
  keys.Clear();
  keys.Type("2\x1b");
  // Class 2 has its own entry and its own wording. ESC leaves AlwaysAskPort[2] at 0 although
  // option 2 was chosen.
  ExpectBack(ChooseAlwaysAskDevice(ctx, menu, &depth, 2, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_EQ(PrefTables().AlwaysAskPort[2], 0);
  EXPECT_TRUE(Shows("BEFORE PLAYING SAMPLES OR WAV FILES")) << console.Dump();
}

TEST_F(LinkPreferenceScreensTest, TheBaudRateChoiceNamesTheModeItWouldTake) {
  for (int wine : {0, 1}) {
    RunningUnderWine = wine;
    EXPECT_EQ(Run(&ChooseBaudRateMode, "\r"), FlowOutcome::Done);
    // Enter accepts the marked line unchanged, and that line names the mode matching the current
    // RunningUnderWine.
    EXPECT_TRUE(Marked(wine == 1 ? "(current mode would be: POSIX/Wine)" : "(current mode would be: NORMAL/Windows)"))
        << console.Dump();
  }
  EXPECT_EQ(Run(&ChooseBaudRateMode, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().PosixBaudRates, 0);
}

TEST_F(LinkPreferenceScreensTest, TheTimerScreenFillsTheScreenAndItsLastLineFollowsTheCounter) {
  for (int usable : {0, 1}) {
    Calibrated(usable);
    EXPECT_EQ(Run(&ChooseTimerResolution, "\r"), FlowOutcome::Done);
    EXPECT_TRUE(Marked("Medium Resolution  (Standard & QPC Brute Force Timer, if supported)")) << console.Dump();
    EXPECT_EQ(MarkedRows(), 2);
    const std::string last = usable == 1 ? "- The QPC Brute Force Timer is supported on this Computer"
                                         : "- The QPC Brute Force Timer is not supported on this Computer";
    // The support line must be 17 rows below the first header for both verdicts, so the texts
    // above it take the same room either way.
    EXPECT_EQ(RowOf(last) - RowOf("----WHAT TIMER RESOLUTION SHOULD BE USED FOR PERFORMING DELAYS ?"), 17)
        << console.Dump();
  }
  // Two key presses, not sixteen: 1 answers the delay section and 6 the timeout section, and both
  // store 0.
  EXPECT_EQ(Run(&ChooseTimerResolution, "1" "6\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().DelayTimerResolution, 0);
  EXPECT_EQ(Prefs().TimeoutTimerResolution, 0);
  EXPECT_EQ(Run(&ChooseTimerResolution, "5\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().DelayTimerResolution, 0);
}

} // namespace
} // namespace qorv
