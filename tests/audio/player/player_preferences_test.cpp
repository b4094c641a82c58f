#include "audio/player/player_preferences.h"

#include <string>

#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class PlayerPreferencesTest : public flowtest::FlowTest {
protected:
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
};

TEST_F(PlayerPreferencesTest, SequentialScreenMarksTheStoredValuesAndStoresTheChoices) {
  Prefs().PlayNextSample = 2;
  Prefs().PlayNextBank = 0;
  Prefs().SequentialPlayDisable = 4;
  keys.Type("03\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(EditSequentialPlayPreferences(ctx, nullptr, &depth, &status), nullptr);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("----IF MULTIPLE SOUND BANKS HAVE BEEN SELECTED FOR AUDIO PLAY-------")) << console.Dump();
  EXPECT_TRUE(Shows("Disable if PREV/FIRST/NEXT/STOP is pressed & if auto-enabled by QORV"));
  EXPECT_EQ(Prefs().PlayNextSample, 1);
  EXPECT_EQ(Prefs().PlayNextBank, 0);
  EXPECT_EQ(Prefs().SequentialPlayDisable, 4);
}

TEST_F(PlayerPreferencesTest, BanksInTurnTurnOnSamplesInTurnWithANotice) {
  Prefs().PlayNextSample = 1;
  Prefs().PlayNextBank = 0;
  // Don't play the next sample, always the next bank; the notice; ESC on the second round.
  keys.Type("0208\r\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(EditSequentialPlayPreferences(ctx, nullptr, &depth, &status), nullptr);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().PlayNextSample, 2);
  EXPECT_EQ(Prefs().PlayNextBank, 1);
  EXPECT_TRUE(Shows("]X[  04. Only play the next sample if a full bank is selected")) << console.Dump();

  // With samples in turn already on there is no notice.
  keys.Clear();
  keys.Type("0307\r");
  EXPECT_EQ(EditSequentialPlayPreferences(ctx, nullptr, &depth, &status), nullptr);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().PlayNextSample, 1);
  EXPECT_EQ(Prefs().PlayNextBank, 0);
}

TEST_F(PlayerPreferencesTest, AutoStartStoresTheChoiceAndEscKeepsIt) {
  FlowOutcome status = FlowOutcomeOf(-1);
  keys.Type("01\r");
  EXPECT_EQ(EditPlayerAutoStart(ctx, nullptr, &depth, &status), nullptr);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().AutoStartPlayer, 0);
  EXPECT_TRUE(Shows("THE PLAY ACTION/MENU ITEM FOR SAMPLES OR WAV-FILES")) << console.Dump();
  keys.Clear();
  keys.Type("02\x1b");
  EXPECT_EQ(EditPlayerAutoStart(ctx, nullptr, &depth, &status), nullptr);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().AutoStartPlayer, 0);
}

TEST_F(PlayerPreferencesTest, CacheSizeTakesTheRangeAndAsksAgainOutsideIt) {
  struct Case {
    const char* typed;
    int stored;
    bool confirmed;
  } cases[] = {
      {"\b\b\b0\r\r", 0, true},
      {"\b\b\b1024\r\r", 1024, true},
      {"\r\r", 128, true}, // the same value counts as a change
      {"\b\b\b1025\r\x1b", 128, false},
  };
  for (const Case& c : cases) {
    Prefs().AudioCacheSize = 128;
    keys.Clear();
    keys.Type(c.typed);
    EXPECT_EQ(EditAudioCacheSize(ctx, nullptr, &depth), nullptr) << c.typed;
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(Prefs().AudioCacheSize, c.stored) << c.typed << console.Dump();
    EXPECT_EQ(Shows(std::string("The audio play disk cache size has been changed into [") +
                    std::to_string(c.stored) + "]"),
              c.confirmed)
        << c.typed << console.Dump();
    if (!c.confirmed) {
      EXPECT_TRUE(Shows("Wrong value ! Value should be within specified range.")) << console.Dump();
    }
  }
}

} // namespace
} // namespace qorv
