/*
 * Tests the answers that depend on where the program runs: Wine detection, the switches that may
 * follow it, the console resize attempts and the clipboard. DetectWine leaves its result in the
 * global RunningUnderWine, which the switches read, so their test sets that global directly.
 * Preferences and the simulated platform are shared state, hence the reset around each test.
 */
#include "prefs/run_environment.h"

#include <cstring>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/config.h"
#include "platform/env.h"
#include "platform/testing/platform_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class RunEnvironmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override {
    ResetProcessStateForTest();
  }
  void UseWine(const char* version) {
    plat::Configuration cfg = plat::DefaultConfiguration();
    cfg.wineVersion = version;
    plat::testing::SetConfiguration(cfg);
  }
  CallContext ctx;
};

TEST_F(RunEnvironmentTest, WineDetection) {
  std::string text = "x";
  EXPECT_EQ(DetectWine(ctx, &text), 0);
  EXPECT_EQ(text, "not found");
  EXPECT_EQ(RunningUnderWine, 0);
  // The configuration changes after a first negative answer, so DetectWine must look again and not
  // keep its earlier result.
  UseWine("8.0.1");
  EXPECT_EQ(DetectWine(ctx, &text), 1);
  EXPECT_EQ(text, "8.0.1");
  EXPECT_EQ(RunningUnderWine, 1);
  // The text is optional; a null pointer still gets the plain answer.
  EXPECT_EQ(DetectWine(ctx, nullptr), 1);
}

TEST_F(RunEnvironmentTest, ThreeWaySwitches) {
  struct Case {
    int value, wine, answer;
  };
  // 0 and 1 decide by themselves, whatever the Wine flag says. In the rows with another value the
  // answer equals the flag: {2, 0} gives 0 and {2, 1} gives 1.
  const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1},
                        {2, 0, 0}, {2, 1, 1}, {7, 1, 1}, {-1, 0, 0}};
  for (const Case& c : cases) {
    RunningUnderWine = c.wine;
    Prefs().ConsoleResizeRetry = c.value;
    Prefs().PosixBaudRates = c.value;
    EXPECT_EQ(IsConsoleResizeRetryOn(ctx), c.answer) << c.value << " wine " << c.wine;
    EXPECT_EQ(UsePosixBaudRates(ctx), c.answer) << c.value << " wine " << c.wine;
  }
}

TEST_F(RunEnvironmentTest, ResizeAttemptsLadder) {
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, 5), 7);
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, 9), 25);
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, 0), 1);
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, 12), 7);
  // A step of -1 takes the stored preference instead: 3 gives 4 attempts. A stored 10 gives 7, the
  // same answer as the step 12 passed directly.
  Prefs().ConsoleResizeAttempts = 3;
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, -1), 4);
  Prefs().ConsoleResizeAttempts = 10;
  EXPECT_EQ(GetConsoleResizeAttempts(ctx, -1), 7);
}

TEST_F(RunEnvironmentTest, ClipboardExchange) {
  // 40 characters plus the terminator: a paste with limit 40 may write 41 bytes.
  char buffer[41];
  std::memset(buffer, 'q', sizeof buffer);
  EXPECT_EQ(PasteTextFromClipboard(ctx, buffer, 40), 0); // nothing held
  EXPECT_EQ(buffer[0], 'q');

  EXPECT_EQ(CopyTextToClipboard(ctx, "abc", 0), 0);
  EXPECT_EQ(CopyTextToClipboard(ctx, nullptr, 3), 0);
  const std::string hundred(100, 'h');
  EXPECT_EQ(CopyTextToClipboard(ctx, hundred.c_str(), 100), 1);
  EXPECT_EQ(CopyTextToClipboard(ctx, "abc", 0), 0); // leaves what is there
  EXPECT_EQ(PasteTextFromClipboard(ctx, buffer, 40), 40);
  EXPECT_EQ(std::string(buffer), std::string(40, 'h'));

  EXPECT_EQ(CopyTextToClipboard(ctx, "short text", 5), 1);
  EXPECT_EQ(PasteTextFromClipboard(ctx, buffer, 40), 5);
  EXPECT_EQ(std::string(buffer), "short");
  // The previous paste left 40 times 'h' here, so the zeros show that the rest of the buffer is
  // cleared up to the limit.
  for (int i = 5; i <= 40; ++i) EXPECT_EQ(buffer[i], '\0');
  EXPECT_EQ(PasteTextFromClipboard(ctx, buffer, 0), 0);

  // The clipboard still holds "short", so the 0 from the paste comes from the failed open and not
  // from an empty clipboard.
  plat::testing::FailClipboardOpen(true);
  EXPECT_EQ(CopyTextToClipboard(ctx, "abc", 3), 0);
  EXPECT_EQ(PasteTextFromClipboard(ctx, buffer, 40), 0);
}

} // namespace
} // namespace qorv
