#include "prefscreens/display_format_screens.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class DisplayFormatScreensTest : public preftest::PreferenceScreenTest {
protected:
  template <typename Run> FlowOutcome Proceed(const std::string& typed, Run run) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(run(&proceed));
    return proceed;
  }
  FlowOutcome Date(const std::string& typed) {
    return Proceed(typed, [&](FlowOutcome* p) { return ChooseDateFormat(ctx, menu, &depth, p); });
  }
  FlowOutcome Ranges(const std::string& typed) {
    return Proceed(typed, [&](FlowOutcome* p) { return ChooseOverviewRanges(ctx, menu, &depth, p); });
  }
};

TEST_F(DisplayFormatScreensTest, TheDateFormatIsStoredAndItsNumberAgainKeepsIt) {
  EXPECT_EQ(Date("3\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().DateFormat, 2);
  EXPECT_EQ(Date("3\r"), FlowOutcome::Done); // the marked line stays marked
  EXPECT_EQ(MarkedRows(), 1) << console.Dump();
  EXPECT_EQ(Prefs().DateFormat, 2);
  EXPECT_EQ(Date("1\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().DateFormat, 2);
}

TEST_F(DisplayFormatScreensTest, RangesAreRefusedUntilBothSectionsAreMarked) {
  EXPECT_EQ(Ranges("\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked("All items, including the items on previous and next screens")) << console.Dump();
  EXPECT_TRUE(Marked("All shortcut keys, incl. keys that appear only after pressing [+]More"));
  Prefs().SelectAcrossScreens = 7; // no option of the first section is marked
  EXPECT_EQ(Ranges("\r" "2\r"), FlowOutcome::Done); // the first Enter is refused
  EXPECT_EQ(Prefs().SelectAcrossScreens, 1);
  EXPECT_EQ(Prefs().ShortcutsAcrossScreens, 0);
  EXPECT_EQ(Ranges("4\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().ShortcutsAcrossScreens, 0);
}

TEST_F(DisplayFormatScreensTest, ABlankEnterStoresTheUndoSizeAgainWithTheNotice) {
  Prefs().UndoBufferSize = 7;
  keys.Type("\r" "x");
  ExpectBack(EnterUndoBufferSize(ctx, menu, &depth));
  EXPECT_TRUE(Shows("The undo/redo buffer size has been changed into [7]")) << console.Dump();
  EXPECT_EQ(Prefs().UndoBufferSize, 7);
  keys.Clear();
  keys.Type("\x1b");
  ExpectBack(EnterUndoBufferSize(ctx, menu, &depth));
  EXPECT_FALSE(Shows("has been changed into")) << console.Dump();
  Prefs().PrefillResponse = 0;
  keys.Clear();
  keys.Type("0\r" "x");
  ExpectBack(EnterUndoBufferSize(ctx, menu, &depth));
  EXPECT_EQ(Prefs().UndoBufferSize, 0);
}

TEST_F(DisplayFormatScreensTest, ABlankIsAValidDelimiterAndABadProposalIsAskedAgain) {
  Prefs().CsvDelimiter = ' ';
  keys.Type("\r" "x");
  ExpectBack(EnterCsvDelimiter(ctx, menu, &depth));
  EXPECT_TRUE(Shows("The delimiter character has been changed into [ ]")) << console.Dump();
  EXPECT_EQ(PreferencesImage()[9], 0x20);
  Prefs().CsvDelimiter = '\x7f';
  Prefs().PrefillResponse = 0;
  keys.Clear();
  keys.Type("\r" ";\r" "x");
  ExpectBack(EnterCsvDelimiter(ctx, menu, &depth));
  EXPECT_EQ(Prefs().CsvDelimiter, ';');
  keys.Clear();
  keys.Type("\x1b");
  ExpectBack(EnterCsvDelimiter(ctx, menu, &depth));
  EXPECT_EQ(Prefs().CsvDelimiter, ';');
}

} // namespace
} // namespace qorv
