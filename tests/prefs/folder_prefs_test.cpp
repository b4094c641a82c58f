#include "prefs/folder_prefs.h"

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "app/process_state.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class FolderPrefsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('D');
    // Images is the one subfolder made here; ExistingFolder counts on Wav being absent.
    drive_->MakeHostFolder("qorv/Images");
    ASSERT_TRUE(plat::SetCurrentDirectoryA("D:\\qorv"));
  }
  void TearDown() override {
    ResetProcessStateForTest();
    drive_.reset();
  }
  // Returns a reference, so the tests both fill and read entries through it. The index is not
  // checked and must lie below kTypeFolderCount.
  std::string& TypeFolder(int i) { return FolderPrefs().typeFolders[static_cast<std::size_t>(i)]; }
  std::string& ExtraFolder(int j) { return FolderPrefs().extraFolders[static_cast<std::size_t>(j)]; }

  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

TEST_F(FolderPrefsTest, DefaultsLieUnderTheProgramFolder) {
  EXPECT_EQ(GetFolderDefaultsBase(ctx), "D:\\qorv\\");
  // A null base stands for the program folder. The device entry follows the drive letter of the
  // new folder, here D.
  SetDefaultFolder(ctx, 7, nullptr);
  EXPECT_EQ(TypeFolder(7), "D:\\qorv\\Wav\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, "\\\\.\\D:");
  // A physical disk keeps its device; its folder is the program folder.
  const std::string floppyDevice = FolderPrefs().defaultDevices[2].path;
  SetDefaultFolder(ctx, 2, nullptr);
  EXPECT_EQ(TypeFolder(2), "D:\\qorv\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[2].path, floppyDevice);
  // Numbers from 1000 on address the extra folders: 1002 is extra folder 2.
  SetDefaultFolder(ctx, 1002, "e:\\x\\");
  EXPECT_EQ(ExtraFolder(2), "e:\\x\\Logs\\");
  SetDefaultFolder(ctx, 12, "e:\\x\\");
  SetDefaultFolder(ctx, 40, "e:\\x\\");
  // The device path gets the drive letter in upper case, although the base was given with a small
  // e.
  EXPECT_EQ(FolderPrefs().defaultDevices[40].path, "\\\\.\\E:");
}

TEST_F(FolderPrefsTest, ResetAllFolders) {
  ResetFoldersToProgramFolder(ctx);
  EXPECT_EQ(TypeFolder(0), "D:\\qorv\\Images\\");
  // Entry 69 lies past the image types, yet a full reset fills it as well, with the fallback
  // Images.
  EXPECT_EQ(TypeFolder(69), "D:\\qorv\\Images\\");
  EXPECT_EQ(ExtraFolder(0), "D:\\qorv\\");
  EXPECT_EQ(ExtraFolder(1), "D:\\qorv\\Temp\\");
  EXPECT_EQ(ExtraFolder(9), "D:\\qorv\\Temp\\");
}

TEST_F(FolderPrefsTest, ExistingFolder) {
  EXPECT_EQ(IsExistingFolder(ctx, "D:\\qorv\\Images\\"), 1);
  EXPECT_EQ(IsExistingFolder(ctx, "D:\\qorv\\Wav\\"), 0);
  // As a search pattern this would match Images; a name with a wildcard must not count as an
  // existing folder.
  EXPECT_EQ(IsExistingFolder(ctx, "D:\\qorv\\Ima?es\\"), 0);
  drive_->WriteHostFile("qorv/file.txt", "x");
  EXPECT_EQ(IsExistingFolder(ctx, "D:\\qorv\\file.txt"), 0);
  // A folder named outside ASCII, by the bytes the host gave its name.
  drive_->MakeHostFolder("qorv/\xC3\x9C" "ber");
  // The literal is split because \x takes in every hex digit that follows, and the b and e of the
  // name are hex digits.
  EXPECT_EQ(IsExistingFolder(ctx, "D:\\qorv\\\xC3\x9C" "ber\\"), 1);
}

TEST_F(FolderPrefsTest, AFolderNamedOutsideAsciiStaysAWorkingFolder) {
  drive_->MakeHostFolder("qorv/\xC3\x9C" "ber");
  // Everything else points to folders that exist, so entry 7 alone decides the outcome.
  for (int i = 0; i < kTypeFolderCount; ++i) TypeFolder(i) = "D:\\qorv\\Images\\";
  for (int j = 0; j < kExtraFolderCount; ++j) ExtraFolder(j) = "D:\\qorv\\";
  TypeFolder(7) = "D:\\qorv\\\xC3\x9C" "ber\\";
  for (const int reset : {0, 1}) {
    Prefs().ResetUnavailableFolders = reset;
    ValidateFolderPreferences(ctx, 1);
    EXPECT_EQ(TypeFolder(7), "D:\\qorv\\\xC3\x9C" "ber\\") << reset;
  }
}

TEST_F(FolderPrefsTest, MissingFolderKeptOrResetByPreference) {
  for (int i = 0; i < kTypeFolderCount; ++i) TypeFolder(i) = "D:\\qorv\\Images\\";
  for (int j = 0; j < kExtraFolderCount; ++j) ExtraFolder(j) = "D:\\qorv\\";
  TypeFolder(7) = "D:\\nowhere\\";
  // A folder that is merely missing is kept while the preference is off. With it on, the entry
  // goes back to the default of its own type, Wav for entry 7.
  ValidateFolderPreferences(ctx, 0);
  EXPECT_EQ(TypeFolder(7), "D:\\nowhere\\");
  Prefs().ResetUnavailableFolders = 1;
  ValidateFolderPreferences(ctx, 0);
  EXPECT_EQ(TypeFolder(7), "D:\\qorv\\Wav\\");
}

TEST_F(FolderPrefsTest, RepairOneByOneOrAllAtOnce) {
  auto fill = [&](int unusable) {
    for (int i = 0; i < kTypeFolderCount; ++i) TypeFolder(i) = "D:\\custom\\";
    for (int j = 0; j < kExtraFolderCount; ++j) ExtraFolder(j) = "D:\\custom\\";
    // Physical disks and numbers past the image types are never looked at.
    for (int i : {2, 3, 5, 8, 9, 12, 15, 26, 59, 69}) TypeFolder(i) = "bad|folder";
    for (int j = 3; j < kExtraFolderCount; ++j) ExtraFolder(j) = "bad|folder";
    const int candidates[] = {0, 1, 4, 6, 7, 10};
    for (int k = 0; k < unusable; ++k) TypeFolder(candidates[k]) = "bad|folder";
  };

  // Four bad folders are still repaired one by one: entry 7, which was good, keeps its custom
  // folder.
  fill(4);
  ValidateFolderPreferences(ctx, 1);
  EXPECT_EQ(TypeFolder(0), "D:\\qorv\\Images\\");
  EXPECT_EQ(TypeFolder(6), "D:\\qorv\\Images\\");
  EXPECT_EQ(TypeFolder(7), "D:\\custom\\");
  EXPECT_EQ(TypeFolder(2), "bad|folder");
  EXPECT_EQ(TypeFolder(59), "bad|folder");
  EXPECT_EQ(ExtraFolder(3), "bad|folder");

  // With 1 as second argument, the fifth bad folder turns the repair into a reset of everything,
  // including good entries and those never looked at. The device set to Q: shows that devices are
  // rewritten too.
  fill(5);
  FolderPrefs().defaultDevices[11].path = "\\\\.\\Q:";
  ValidateFolderPreferences(ctx, 1);
  for (int i = 0; i < kTypeFolderCount; ++i) EXPECT_NE(TypeFolder(i), "D:\\custom\\") << i;
  EXPECT_EQ(TypeFolder(2), "D:\\qorv\\");
  EXPECT_EQ(ExtraFolder(3), "D:\\qorv\\Temp\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[11].path, "\\\\.\\D:");

  // With 0 as second argument there is no full reset: even the sixth candidate, entry 10, is
  // repaired singly and the good entry 11 stays.
  fill(6);
  ExtraFolder(0) = "bad|folder";
  ValidateFolderPreferences(ctx, 0);
  EXPECT_EQ(TypeFolder(10), "D:\\qorv\\Os\\");
  EXPECT_EQ(TypeFolder(11), "D:\\custom\\");
  EXPECT_EQ(ExtraFolder(0), "bad|folder"); // six found: the special folders wait
}

TEST_F(FolderPrefsTest, SpecialFoldersRepairedWhenFewFound) {
  for (int i = 0; i < kTypeFolderCount; ++i) TypeFolder(i) = "D:\\custom\\";
  ExtraFolder(0) = "bad|folder";
  ExtraFolder(2) = "bad|folder";
  // Only extra folders 0 to 2 are examined, so this one stays bad.
  ExtraFolder(5) = "bad|folder";
  ValidateFolderPreferences(ctx, 1);
  EXPECT_EQ(ExtraFolder(0), "D:\\qorv\\");
  EXPECT_EQ(ExtraFolder(2), "D:\\qorv\\Logs\\");
  EXPECT_EQ(ExtraFolder(5), "bad|folder");
}

TEST_F(FolderPrefsTest, ProgramFolderDepthLimit) {
  // 3 + 236 + 1 gives 240 characters, the longest base still accepted.
  const std::string base240 = "D:\\" + std::string(236, 'a') + "\\";
  ASSERT_EQ(base240.size(), 240u);
  SetDefaultFolder(ctx, 1000, base240.c_str());
  EXPECT_EQ(ExtraFolder(0), base240);

  // A current folder that makes the program folder 241 characters long.
  std::string rel = "qorv";
  std::string win = "D:\\qorv";
  // Grows the path to exactly 240 characters in names of at most 100: from 7 to 108, 209 and 240.
  // The closing backslash then makes the program folder 241.
  while (win.size() < 240) {
    const std::size_t part = std::min<std::size_t>(100, 240 - win.size() - 1);
    const std::string name(part, 'b');
    rel += "/" + name;
    win += "\\" + name;
  }
  ASSERT_EQ(win.size(), 240u);
  ASSERT_TRUE(drive_->MakeHostFolder(rel));
  ASSERT_TRUE(plat::SetCurrentDirectoryA(win));
  ASSERT_EQ(GetFolderDefaultsBase(ctx).size(), 241u);

  plat::testing::VirtualConsole console(80, 25);
  // Turns the end of the program into an exception that the test can catch; it has to be set
  // before the call. The console keeps the screen text for the checks below.
  plat::testing::ThrowOnExit(true);
  // Shows that the length is checked before any entry is overwritten.
  TypeFolder(4) = "kept";
  try {
    ResetFoldersToProgramFolder(ctx);
    FAIL() << "the program went on";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 999);
  }
  EXPECT_EQ(TypeFolder(4), "kept");
  const std::string screen = console.Dump();
  EXPECT_NE(screen.find("*** FATAL ERROR ***"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Please install QORV in a higher located folder."), std::string::npos);
}

} // namespace
} // namespace qorv
