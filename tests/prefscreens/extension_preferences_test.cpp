/*
 * Checks the screens that include, exclude or report file extensions and those that choose a
 * default extension per image type. A list screen opens one screen per marked type, and the two
 * settings are tied together: excluding a default may move it, and choosing an excluded extension
 * as default includes it again. Results are read from PrefTables() and IsExtensionEnabled, the
 * texts from a console of 50 lines. Where a warning or question itself is of interest, the keys
 * are made to run out on it and the screen is captured at that point.
 */
#include "prefscreens/extension_preferences.h"

#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"
#include "prefs/extension_prefs.h"

namespace qorv {
namespace {

constexpr ImageType kGenericHd = kImageTypePartitionedHardDiskImage;

class ExtensionPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  // The base class is set up first; installing the taller console afterwards makes it the one that
  // receives the output. ScreenLineCount has to match its 50 lines, as the lists are laid out by
  // that preference.
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    Prefs().ScreenLineCount = 50;
    tall.Install();
  }
  FlowOutcome Generic(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineGenericExtensionParameters(ctx, menu, &depth, mode, &status));
    return status;
  }
  FlowOutcome Defaults(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineDefaultExtensions(ctx, menu, &depth, &status));
    return status;
  }
  // Opens the screen for one type directly, without the list before it, always in include mode.
  // The sixth argument is 6 for the partitioned hard disk type and 0 for other types.
  FlowOutcome ForType(ImageType type, int extension, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineGenericExtensionForType(ctx, menu, &depth, type, extension, type == kGenericHd ? 6 : 0,
                                             kGenericExtensionInclude, &status));
    return status;
  }
  // List rows ending in YES or NO; with `what` only those holding it.
  int Rows(const std::string& answer, const std::string& what = "") const {
    int n = 0;
    for (const std::string& row : tall.Lines()) {
      // A row needs room for the answer and one character before it, otherwise the index below
      // would run off the front. For "YES" that means at least four characters.
      if (row.size() < answer.size() + 1 || row.compare(row.size() - answer.size(), answer.size(), answer) != 0)
        continue;
      // Without the blank a row ending in a word such as PIANO would count as a NO.
      if (row[row.size() - answer.size() - 1] != ' ') continue;
      if (!what.empty() && row.find(what) == std::string::npos) continue;
      ++n;
    }
    return n;
  }
  // Gives the first row holding the text, or an empty string if there is none, so callers compare
  // with "" to test for presence or absence.
  std::string TallRow(const std::string& text) const {
    for (const std::string& row : tall.Lines())
      if (row.find(text) != std::string::npos) return row;
    return "";
  }
  plat::testing::VirtualConsole tall{80, 50};
};

// Four rows say NO and four rows with .IMG say NO, so the exclusions present from the start are
// the .IMG ones and no others.
TEST_F(ExtensionPreferencesTest, IncludeModeListsSixteenLinesAndFactoryExclusions) {
  EXPECT_EQ(Generic(kGenericExtensionInclude, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Rows("YES") + Rows("NO"), 16) << tall.Dump();
  EXPECT_EQ(Rows("NO"), 4) << tall.Dump();
  EXPECT_EQ(Rows("NO", ".IMG"), 4);
  EXPECT_EQ(Rows("YES", ".HFE") + Rows("NO", ".HFE"), 0);
}

TEST_F(ExtensionPreferencesTest, ReportModeListsTwentyTwoLinesAllNo) {
  EXPECT_EQ(Generic(kGenericExtensionReport, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Rows("NO"), 22) << tall.Dump();
  // Report mode has six rows more than include mode, 22 against 16, which agrees with the six .HFE
  // rows that include mode leaves out.
  EXPECT_EQ(Rows("NO", ".HFE"), 6);
}

TEST_F(ExtensionPreferencesTest, ExcludingTheDefaultMovesItToTheOwnExtension) {
  PrefTables().DefaultExtensionIndex[kImageTypeEmaxIIHardDiskImage] = 1; // ISO
  // Option 2 excludes the extension. No key follows the Enter, so the keys run out while the
  // warning is up and its text can be captured.
  keys.Type("2\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  const std::string warning = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
    DefineGenericExtensionForType(ctx, menu, &depth, kImageTypeEmaxIIHardDiskImage, 1, 0, kGenericExtensionInclude, &status);
  });
  EXPECT_EQ(IsExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 1, kExtensionSetExcluded), 1);
  // Index 1 (.ISO) was the default and is now excluded, so the default falls back to index 0, the
  // type's own extension .EZ2.
  EXPECT_EQ(PrefTables().DefaultExtensionIndex[kImageTypeEmaxIIHardDiskImage], 0);
  EXPECT_NE(warning.find("has automatically be changed into .EZ2"), std::string::npos) << warning;
  EXPECT_NE(warning.find("because the previous default file extension was .ISO"), std::string::npos);
  EXPECT_NE(warning.find("The default file extension should always be included."), std::string::npos);
}

// The partitioned hard disk type behaves differently from the Emax II type above: index 0 is
// excluded and stays the default, without a warning, and the screen ends normally with Done.
TEST_F(ExtensionPreferencesTest, AllGenericTypeKeepsAnExcludedDefault) {
  PrefTables().DefaultExtensionIndex[kGenericHd] = 0; // ISO
  EXPECT_EQ(ForType(kGenericHd, 0, "2\r"), FlowOutcome::Done);
  EXPECT_EQ(IsExtensionEnabled(ctx, kGenericHd, 0, kExtensionSetExcluded), 1);
  EXPECT_EQ(PrefTables().DefaultExtensionIndex[kGenericHd], 0);
  EXPECT_EQ(TallRow("has automatically be changed"), "");
}

TEST_F(ExtensionPreferencesTest, ChoosingAnExcludedDefaultIncludesItAgain) {
  ASSERT_EQ(IsExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 2, kExtensionSetExcluded), 1); // IMG, factory
  // The third line stands for extension index 2, .IMG, which is excluded at this point. Again the
  // keys end at Enter so that the warning stays up.
  keys.Type("3\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  const std::string warning = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { DefineDefaultExtensionForType(ctx, menu, &depth, kImageTypeEmaxIIHardDiskImage, 0, &status); });
  EXPECT_EQ(PrefTables().DefaultExtensionIndex[kImageTypeEmaxIIHardDiskImage], 2);
  // Storing the default also clears the exclusion; otherwise the type would have a default
  // extension whose files are left out.
  EXPECT_EQ(IsExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 2, kExtensionSetExcluded), 0);
  EXPECT_NE(warning.find("From now on QORV will include files with file extension .IMG"), std::string::npos)
      << warning;
  EXPECT_NE(warning.find("The previous value of this preference parameter was 'exclude'"), std::string::npos);
}

TEST_F(ExtensionPreferencesTest, TheDefaultListHasSixteenTypes) {
  EXPECT_EQ(Defaults("\x1b"), FlowOutcome::Cancelled);
  EXPECT_NE(TallRow(".EZ2"), "") << tall.Dump();
  // A list line is recognised by " Files" together with a blank and a dot before the extension,
  // which keeps headings and the key legend out of the count.
  int lines = 0;
  for (const std::string& row : tall.Lines())
    if (row.find(" Files") != std::string::npos && row.find(" .") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 16) << tall.Dump();
}

TEST_F(ExtensionPreferencesTest, CancellingTheFirstOfThreeAsksWithTheRemainingCount) {
  Prefs().EscapeWithPendingRequests = 1;
  // Three marked, ESC on the first per-type screen, Y: back to the list, ESC.
  keys.Type("010203\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  const std::string asked = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
    DefineGenericExtensionParameters(ctx, menu, &depth, kGenericExtensionInclude, &status);
  });
  EXPECT_NE(asked.find("of the remaining selected file types (still 2 to go) ?"), std::string::npos) << asked;
  // The first run was cut off at the question, so the key queue is reset before the same dialogue
  // is typed again, this time with its answer.
  keys.Clear();
  keys.Type("010203\r\x1by");
  const std::string again = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
    DefineGenericExtensionParameters(ctx, menu, &depth, kGenericExtensionInclude, &status);
  });
  EXPECT_EQ(Generic(kGenericExtensionInclude, "\x1b"), FlowOutcome::Cancelled);
  // The marks are kept in the list shown again.
  int marked = 0;
  // Only an X right after a bracket is a mark; the X in a name like EMAX follows an A and is
  // skipped.
  for (std::size_t at = again.find("X"); at != std::string::npos; at = again.find("X", at + 1))
    if (at > 0 && (again[at - 1] == '[' || again[at - 1] == ']')) ++marked;
  EXPECT_EQ(marked, 3) << again;
}

TEST_F(ExtensionPreferencesTest, AnotherKeyGoesOnAndAChangeReportsOne) {
  Prefs().EscapeWithPendingRequests = 1;
  // ESC on the first, any key: the second opens; Enter there stores; ESC out.
  EXPECT_EQ(Generic(kGenericExtensionInclude, "0102\r\x1bn\r\x1b"), FlowOutcome::Done);
  // With value 2 three ESC keys are typed, one for each of the two marked types and one for the
  // list. With value 0 two are enough, as the first also drops the type still waiting.
  Prefs().EscapeWithPendingRequests = 2;
  EXPECT_EQ(Generic(kGenericExtensionInclude, "0102\r\x1b\x1b\x1b"), FlowOutcome::Cancelled);
  Prefs().EscapeWithPendingRequests = 0;
  EXPECT_EQ(Generic(kGenericExtensionInclude, "0102\r\x1b\x1b"), FlowOutcome::Cancelled);
}

} // namespace
} // namespace qorv
