/*
 * Tests the default folders screen and the table of image types behind it. The fixture builds that
 * table once per test, and entries are looked up by image type and sampler type together, since
 * one image type can be listed under two families. The first tests check the text helpers and the
 * drawn list; the later ones select several entries, cancel the first folder selection and look at
 * what comes next. Where a flow would go on waiting for input, the test takes the screen as it
 * stands when the queued keys run out.
 */
#include "catalogue/image_types.h"
#include "prefscreens/type_folder_list.h"

#include "catalogue/sampler_type_names.h"
#include "platform/testing/temp_drive.h"
#include "preference_screen_test_support.h"
#include "prefs/working_folders.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class DefaultFoldersScreenTest : public preftest::PreferenceScreenTest {
protected:
  // The base set-up has to come first, because building the table uses the context. A failed build
  // stops the test before it searches an empty table.
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    ASSERT_TRUE(BuildFolderTypeTable(ctx, table).ok());
  }
  // The pointer refers into the fixture's table, so it holds as long as the table is not changed;
  // a pair that is not listed gives null.
  const FolderTypeEntry* Find(ImageType imageType, SamplerType samplerType) const {
    for (const FolderTypeEntry& e : table)
      if (e.imageType == imageType && e.samplerType == samplerType) return &e;
    return nullptr;
  }
  // A pair that is not listed gives the table's size, one past the last valid index.
  std::size_t IndexOf(ImageType imageType, SamplerType samplerType) const {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].imageType == imageType && table[i].samplerType == samplerType) return i;
    return table.size();
  }
  std::vector<FolderTypeEntry> table;
};

TEST_F(DefaultFoldersScreenTest, FirstColumnsOfDisksFilesAndLongNouns) {
  const struct {
    ImageType imageType;
    SamplerType samplerType;
    const char* column;
  } cases[] = {
      // A disk noun ending in "disk": "S" and no plural.
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxI, "EMAX-I FLOPPY DISKS           :  "},
      // A file type: " files" and its extension right-aligned.
      {kImageTypeEmaxIBank, kSamplerEmaxI, "EMAX-I BANK FILES         .EB1:  "},
      // Too long with the long noun: the short noun, then without the plural.
      {kImageTypeEmaxIFloppyImage, kSamplerEmaxI, "EMAX-I FLOPPY IMG   .EM1FD,...:  "},
      {kImageTypeEmaxIHxcImage, kSamplerEmaxI, "EMAX-I HXC IMAGE FILES    .HFE:  "},
      // Neutral types.
      {kImageTypeReportAny, kSamplerNone, "OTHER REPORT FILES       (ANY):  "},
      {kImageTypePartitionedHardDiskImage, kSamplerNone, "PART. HD IMAGE FILES  .ISO,...:  "},
  };
  for (const auto& c : cases) {
    const FolderTypeEntry* e = Find(c.imageType, c.samplerType);
    ASSERT_NE(e, nullptr) << c.imageType;
    const std::string column = FolderTypeColumn(ctx, *e);
    EXPECT_EQ(column, c.column) << c.imageType;
    // The text takes 30 characters and \":  \" the other 3. This is why the floppy image loses its
    // plural: \"EMAX-I FLOPPY IMG FILES\" has 23 characters and \".EM1FD,...\" has 10, together 33
    // where 30 fit.
    EXPECT_EQ(column.size(), 33u) << c.imageType;
  }
  // Both pairs were found in the loop above, so the pointers can be used without another null
  // check.
  EXPECT_EQ(Find(kImageTypeEmaxFloppyDisk, kSamplerEmaxI)->longPlural, "");
  EXPECT_EQ(Find(kImageTypeEmaxIBank, kSamplerEmaxI)->longPlural, " files");
}

TEST_F(DefaultFoldersScreenTest, ASharedFolderWarnsWithTheOtherFamilysEntry) {
  // The Emax operating-system files are listed under both Emax families.
  const std::vector<std::string> lines = FolderChangeWarningLines(table, IndexOf(kImageTypeEmaxOs, kSamplerEmaxI));
  // Has to stop the test on a mismatch, as the lines below are read by fixed index.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "The default folder that you have just defined for");
  EXPECT_EQ(lines[2], "is automatically applicable for 1 other image type:");
  EXPECT_NE(lines[3].find("EMAX-II"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "Press any key...");
  // A type that shares its folder with no other entry gives no lines at all, so there is nothing
  // to warn about.
  EXPECT_TRUE(FolderChangeWarningLines(table, IndexOf(kImageTypeSoundFontBank, kSamplerSoundFont)).empty());
}

TEST_F(DefaultFoldersScreenTest, TheListShowsDrivesAndShortenedFolders) {
  // The folder has 59 characters: 3 for the drive, 50 in the long name and 6 at the end.
  const std::string longFolder = "C:\\" + std::string(50, 'x') + "\\QORV\\";
  SetTypeFolder(ctx, kImageTypeConstruction, 0, longFolder.c_str());
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(SetDefaultFoldersScreen(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  const std::string row = Row("QORV FILES");
  ASSERT_FALSE(row.empty()) << console.Dump();
  const std::size_t at = row.find("C:\\");
  ASSERT_NE(at, std::string::npos) << row;
  // A head of 50% of 36 characters, the placeholder, then the tail.
  EXPECT_EQ(row.substr(at, 21), "C:\\" + std::string(15, 'x') + "...") << row;
  // The head keeps 15 of the fifty x characters before the placeholder. A run of 20 would mean
  // that the folder was not cut there.
  EXPECT_EQ(row.find(std::string(20, 'x')), std::string::npos) << row;
}

TEST_F(DefaultFoldersScreenTest, AFloppyDiskTypeShowsItsDrive) {
  FlowOutcome status = FlowOutcomeOf(-1);
  // The floppy disks are further down the list.
  const std::string screen = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
    keys.Clear();
    keys.Type("d");
    SetDefaultFoldersScreen(ctx, menu, &depth, &status);
  });
  EXPECT_NE(screen.find("FLOPPY DISKS"), std::string::npos) << screen;
  EXPECT_NE(screen.find("DRIVE A:"), std::string::npos) << screen;
}

class DefaultFoldersCancelTest : public DefaultFoldersScreenTest {
protected:
  void SetUp() override {
    DefaultFoldersScreenTest::SetUp();
    // The string from Win is a temporary that lasts until the end of this statement, so its
    // pointer is valid just for the call.
    for (ImageType t : {kImageTypeConstruction, kImageTypeWav, kImageTypeEmaxIBank}) SetTypeFolder(ctx, t, 0, drive.Win("").c_str());
  }
  plat::testing::TempDrive drive{'T'};
};

TEST_F(DefaultFoldersCancelTest, CancellingTheFirstOfThreeAsksWithTheCount) {
  Prefs().EscapeWithPendingRequests = 1;
  FlowOutcome status = FlowOutcomeOf(-1);
  // Three two-digit line numbers are marked and Enter confirms them; Esc then cancels the first
  // folder selection. Two of the three are left, hence the \"still 2 to go\" in the question.
  keys.Type("010203\r\x1b");
  const std::string asked = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
  EXPECT_NE(asked.find("You cancelled the process of setting the default folder for"), std::string::npos) << asked;
  EXPECT_NE(asked.find("of the remaining selected image types/disk types (still 2 to go) ?"), std::string::npos);
  // Y: the list again with the three marks.
  keys.Clear();
  // A hex escape takes in as many hex digits as follow it. The y here and the n below are not hex
  // digits, so Esc and the letter stay two keys; a letter from a to f would need a separate
  // literal.
  keys.Type("010203\r\x1by");
  const std::string again = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
  int marks = 0;
  // Counts an X only directly after a bracket, so the X in names such as EMAX is left out.
  for (std::size_t at = again.find('X'); at != std::string::npos; at = again.find('X', at + 1))
    if (at > 0 && (again[at - 1] == '[' || again[at - 1] == ']')) ++marks;
  EXPECT_EQ(marks, 3) << again;
  // Another key: the second type's folder selection follows.
  keys.Clear();
  keys.Type("010203\r\x1bn");
  const std::string next = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
  EXPECT_NE(next.find("SELECT A NEW FOLDER FOR WAV FILES"), std::string::npos) << next;
}

TEST_F(DefaultFoldersCancelTest, EscapePreferenceZeroStopsAndTwoGoesOn) {
  FlowOutcome status = FlowOutcomeOf(-1);
  // With 0 the keys end right after Esc and the list is already back; with 2 the second type's
  // selection is already open. In neither case does the question come in between, as it does with
  // 1.
  Prefs().EscapeWithPendingRequests = 0;
  keys.Type("010203\r\x1b");
  const std::string stopped = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
  EXPECT_NE(stopped.find("PLEASE SELECT THE IMAGE TYPES OR DISK TYPES"), std::string::npos) << stopped;
  Prefs().EscapeWithPendingRequests = 2;
  keys.Clear();
  keys.Type("010203\r\x1b");
  const std::string next = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
  EXPECT_NE(next.find("SELECT A NEW FOLDER FOR WAV FILES"), std::string::npos) << next;
}

// "default" is the word the selections put before "folder" and "drive" in
// their texts; their titles are the ones this screen gives them.
TEST_F(DefaultFoldersCancelTest, TheSelectionsAreTitledForTheEntry) {
  const struct {
    const char* typed;
    const char* title;
  } cases[] = {
      {"01\r", "SELECT A NEW FOLDER FOR QORV CONSTRUCTION FILES (.QORV)"},
      {"10\r", "SELECT A NEW DRIVE FOR EMAX-I FLOPPY DISKS"},
  };
  for (const auto& c : cases) {
    FlowOutcome status = FlowOutcomeOf(-1);
    keys.Clear();
    keys.Type(c.typed);
    const std::string screen = preftest::ScreenWhenKeysRunOut(
        ctx, menu, &depth, [&] { SetDefaultFoldersScreen(ctx, menu, &depth, &status); });
    const std::size_t start = screen.find("  0|");
    ASSERT_NE(start, std::string::npos) << c.typed << screen;
    // Row 0 starts after the four characters of its \"  0|\" prefix in the dump. The length leaves
    // out those four as well, so the title ends just before the line break.
    const std::string title = screen.substr(start + 4, screen.find('\n', start) - start - 4);
    // The indentation is stripped and the rest compared whole, so extra text after the title fails
    // too.
    EXPECT_EQ(title.substr(title.find_first_not_of(' ')), c.title) << c.typed << screen;
  }
}

} // namespace
} // namespace qorv
