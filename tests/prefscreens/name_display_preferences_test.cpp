/*
 * Tests the overview of name display settings and the screens that edit a single setting. On the
 * overview, digits mark rows and Enter starts a run that edits the marked settings one after
 * another. EscapeWithPendingRequests decides what ESC does inside such a run: with 1 a question
 * comes first, with 0 the run is dropped at once. Dropping a run also takes back the edits already
 * made in it. ESC on the overview itself ends the screen with Cancelled, even after changes have
 * been kept.
 */
#include "prefscreens/name_display_preferences.h"

#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class NameDisplayPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Overview(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    // This is a reference into the preference tables, so edits made by the overview can be checked
    // there afterwards.
    NameDisplaySettings& record = mode == 0 ? PrefTables().FileNameDisplay : PrefTables().FolderNameDisplay;
    ExpectBack(DefineOverviewNamePreferences(ctx, menu, &depth, mode, record, &status));
    return status;
  }
  // The caller supplies the record, so a test can pass a copy and leave the preference tables
  // alone.
  FlowOutcome Edit(int setting, const std::string& typed, NameDisplaySettings& record) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(EditNameDisplaySetting(ctx, menu, &depth, 0, setting, record, &status));
    return status;
  }
  // The value column of the overview row of the text.
  std::string ValueOf(const std::string& text) const {
    std::string row = Row(text);
    // Cuts the row just behind the label and then drops the padding, so the row for the
    // placeholder length gives "3". A row with nothing but blanks after the label gives an empty
    // string.
    row = row.substr(row.find(text) + text.size());
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first);
  }
};

TEST_F(NameDisplayPreferencesTest, FileAndFolderOverviewsShowTheFactoryValues) {
  EXPECT_EQ(Overview(0, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(ValueOf("Displayed File Names should be unique in an Overview"), "YES") << console.Dump();
  EXPECT_EQ(ValueOf("Put Placeholder at end if File Name Size exceeds 30"), "YES");
  EXPECT_EQ(ValueOf("File Names should be displayed in Upper Case"), "NO");
  EXPECT_EQ(ValueOf("File Extensions of File Names should be displayed"), "NO");
  EXPECT_EQ(ValueOf("Show at least the first X% of Chars of a File Name"), "X = 45%");
  EXPECT_EQ(ValueOf("Length of Placeholder for hidden Characters"), "3");
  EXPECT_EQ(ValueOf("Placeholder Character"), "\".\"");
  EXPECT_EQ(Overview(1, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("Put Placeholder at end if Folder Name Size exceeds 60")) << console.Dump();
  EXPECT_EQ(ValueOf("Show at least the first X% of Chars of a Folder Name"), "X = 50%");
  EXPECT_FALSE(Shows("File Extensions of"));
}

TEST_F(NameDisplayPreferencesTest, NumberEntriesRefuseValuesOutOfRange) {
  const struct {
    int setting;
    const char* typed;
    int stored;
    bool refused;
  } cases[] = {{3, "19\r\x1b", 45, true}, {3, "81\r\x1b", 45, true}, {3, "20\r", 20, false},
               {3, "80\r", 80, false},    {4, "0\r\x1b", 3, true},   {4, "4\r\x1b", 3, true},
               {4, "1\r", 1, false},      {4, "3\r", 3, false}};
  // Setting 3 accepts 20 to 80 and setting 4 accepts 1 to 3, limits included. A refused number is
  // asked for again, which is why those cases need a closing ESC and expect the old value.
  for (const auto& c : cases) {
    // A fresh copy for each case, so an accepted value such as 20 is not the starting point of the
    // next one.
    NameDisplaySettings record = PrefTables().FileNameDisplay;
    Prefs().PrefillResponse = 0;
    Edit(c.setting, c.typed, record);
    const int value = c.setting == 3 ? record.LeadPercent : record.PlaceholderLength;
    EXPECT_EQ(value, c.stored) << c.typed;
    EXPECT_EQ(Shows("Wrong value ! Value should be within specified range."), c.refused) << c.typed << console.Dump();
  }
}

TEST_F(NameDisplayPreferencesTest, ExtensionShownSetsItsPair) {
  NameDisplaySettings record = PrefTables().FileNameDisplay;
  EXPECT_EQ(Edit(6, "2\r", record), FlowOutcome::Done);
  // Both fields have to change together: showing the extension gives 1 and 0, hiding it gives 0
  // and 1.
  EXPECT_EQ(record.ShowExtension, 1);
  EXPECT_EQ(record.IgnoreExtension, 0);
  EXPECT_EQ(Edit(6, "1\r", record), FlowOutcome::Done);
  EXPECT_EQ(record.ShowExtension, 0);
  EXPECT_EQ(record.IgnoreExtension, 1);
}

TEST_F(NameDisplayPreferencesTest, EscInARunAsksAndYDropsTheFirstChange) {
  Prefs().EscapeWithPendingRequests = 1;
  // Unique, trailing placeholder and upper case marked; the first edit sets
  // unique to NO, ESC on the second, Y; then ESC on the overview.
  keys.Type("123\r1\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  // The keys end at the ESC, so the screen captured is the one with the question still waiting for
  // its answer.
  const std::string asked = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
    DefineOverviewNamePreferences(ctx, menu, &depth, 0, PrefTables().FileNameDisplay, &status);
  });
  EXPECT_NE(asked.find("Do you want QORV to ignore the changes that you have applied so far"), std::string::npos)
      << asked;
  // Three settings were marked, the first is done and the second was escaped, which leaves one.
  EXPECT_NE(asked.find("and stop changing the remaining selected parameters (still 1 to go) ?"), std::string::npos);
  EXPECT_EQ(Overview(0, "123\r1\r\x1by\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(PrefTables().FileNameDisplay.UniqueNames, 1);
}

TEST_F(NameDisplayPreferencesTest, AnotherKeyGoesOnAndAllChangesTakeEffect) {
  Prefs().EscapeWithPendingRequests = 1;
  // Here n lets the run go on. The escaped second setting keeps its 1, the keys 2 and Enter answer
  // the third, and the last ESC closes the overview.
  EXPECT_EQ(Overview(0, "123\r1\r\x1bn2\r\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(PrefTables().FileNameDisplay.UniqueNames, 0);
  EXPECT_EQ(PrefTables().FileNameDisplay.PlaceholderAtEnd, 1);
  EXPECT_EQ(PrefTables().FileNameDisplay.UpperCase, 1);
}

TEST_F(NameDisplayPreferencesTest, EscapePreferenceZeroDropsTheRunAtOnce) {
  Prefs().EscapeWithPendingRequests = 0;
  // The first ESC drops the run without a question and the second closes the overview, so no y is
  // typed.
  EXPECT_EQ(Overview(0, "123\r1\r\x1b\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(PrefTables().FileNameDisplay.UniqueNames, 1);
  EXPECT_FALSE(Shows("Press [Y]es to cancel"));
}

TEST_F(NameDisplayPreferencesTest, AnUnknownSettingIsFatal) {
  std::string text;
  const ResultRecord r = FormatNameDisplaySetting(ctx, 7, PrefTables().FileNameDisplay, text);
  EXPECT_EQ(r.code, 1453);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
