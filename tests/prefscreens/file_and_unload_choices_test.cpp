/*
 * Checks single-question screens about warnings, overviews, truncated samples and location
 * updates. Those for warnings and overviews share one signature and run through a table; the
 * others take different arguments and are called directly. Each must store the chosen position,
 * counted from zero, on Enter and leave the preference alone on ESC.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/file_and_unload_choices.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

using ChoiceScreen = EventObject* (*)(CallContext&, EventObject*, int*, int*, int, FlowOutcome*);

class FileAndUnloadChoicesTest : public preftest::PreferenceScreenTest {
protected:
  void Type(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
  }
};

TEST_F(FileAndUnloadChoicesTest, EachChoiceMarksItsDefaultAndStoresThePosition) {
  struct Case {
    ChoiceScreen screen;
    const char* defaultLine;
    // Points into the live preferences, so reading through it after a call shows what the screen
    // has just stored.
    int* stored;
  };
  const Case cases[] = {
      {&ChooseUnavailableDriveWarnings, "Always show warnings when unavailable disks/drives", &Prefs().WarnUnavailableDrives},
      {&ChooseTargetFileOverview, "Always show a File Overview", &Prefs().ShowExistingFilesOverview},
      {&ChooseFolderInTitleBar, "Title Bar of File and Folder Overviews", &Prefs().FolderInTitleBar},
      {&ChooseUnavailableFolderWarnings, "Never show warnings when unavailable folders", &Prefs().WarnUnavailableFolders},
      {&ChooseInvalidFileWarnings, "Show invalid file warnings in main file overview screens only",
       &Prefs().InvalidFileWarnings},
  };
  for (const Case& c : cases) {
    // 9 is no valid position, so the check after the first call proves that the screen wrote the
    // value. With the flag 0 after it, the value passed in is ignored and the stored preference
    // decides the mark.
    int value = 9;
    FlowOutcome proceed = FlowOutcomeOf(-1);
    const int before = *c.stored;
    Type("\r");
    ExpectBack(c.screen(ctx, menu, &depth, &value, 0, &proceed));
    EXPECT_TRUE(Marked(c.defaultLine)) << console.Dump();
    EXPECT_EQ(value, before);
    // The mark is moved before ESC, so a screen that stored at once instead of on Enter could be
    // noticed.
    Type("1\x1b");
    ExpectBack(c.screen(ctx, menu, &depth, &value, 0, &proceed));
    EXPECT_EQ(proceed, FlowOutcome::Cancelled);
    EXPECT_EQ(*c.stored, before);
    value = 1; // passed: marks line 2
    Type("\r");
    ExpectBack(c.screen(ctx, menu, &depth, &value, 1, &proceed));
    EXPECT_EQ(proceed, FlowOutcome::Done);
    // Enter was the only key, so the 1 can only come from the value passed in with its flag set:
    // the marked line is stored even if the user changes nothing.
    EXPECT_EQ(*c.stored, 1) << c.defaultLine;
  }
}

TEST_F(FileAndUnloadChoicesTest, TheEmulatorIIUnloadsTruncatedSamplesByDefault) {
  int value = 5;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  // Option 1 is position 0. It must reach both the caller's value, which started at 5, and the
  // table entry of this sampler, index 2; the Emax-I uses index 0.
  Type("1\r");
  ExpectBack(ChooseTruncatedSampleUnload(ctx, menu, &depth, &value, 0, kSamplerEmulatorII, 0, &proceed));
  EXPECT_TRUE(Shows("DEFINE HOW TO UNLOAD EMULATOR-II SAMPLES (MIDI/RS422) IF THEY ARE TRUNCATED")) << console.Dump();
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(PrefTables().UnloadTruncatedSamples[2], 0);
  const auto before = PreferencesImage();
  PrefTables().UnloadTruncatedSamples[2] = 1;
  // Pins where this table entry lies in the preferences image: changing entry 2 must change byte
  // 20781. Moving the fields around would break this line.
  EXPECT_NE(PreferencesImage()[20781], before[20781]);
  Type("\r");
  ExpectBack(ChooseTruncatedSampleUnload(ctx, menu, &depth, &value, 0, kSamplerEmaxI, 0, &proceed));
  EXPECT_TRUE(Marked("Unload original samples even if EMAX-I samples are truncated")) << console.Dump();
  EXPECT_EQ(PrefTables().UnloadTruncatedSamples[0], 0);
}

TEST_F(FileAndUnloadChoicesTest, TheLocationUpdateStoresOnlyOnEnter) {
  FlowOutcome proceed = FlowOutcomeOf(-1);
  Type("1\x1b");
  ExpectBack(ChooseLocationPreferenceUpdate(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  // The preference is 1 here, so option 1, which stores 0, is a real change: ESC drops it and
  // Enter below keeps it.
  EXPECT_EQ(Prefs().UpdateLocationPrefs, 1);
  Type("1\r");
  ExpectBack(ChooseLocationPreferenceUpdate(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(Prefs().UpdateLocationPrefs, 0);
}

} // namespace
} // namespace qorv
