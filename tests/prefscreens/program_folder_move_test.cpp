#include "catalogue/image_types.h"
#include "prefscreens/program_folder_move.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/call_context.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The program now runs from T:\New\; the preferences remember T:\Old\.
class ProgramFolderMoveTest : public ::testing::Test {
protected:
  // The order matters: the global tables are reset first, then the working folder is switched, and
  // only then is the preferences file written, so that it lands in T:\New\.
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    ResetFolderPreferenceState();
    ResetConfigImageState();
    ResetScreenTables(ctx);
    plat::testing::ThrowOnExit(true);
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(drive.MakeHostFolder("New"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("New")));
    std::string program;
    GetProgramFolder(ctx, program);
    // Everything below relies on the program folder being the working folder with a trailing
    // backslash, so setup stops here if that does not hold.
    ASSERT_EQ(program, drive.Win("New\\"));
    PortSettingsTable ports{};
    ASSERT_TRUE(WriteConfigFile(ctx, 1, FolderPrefs().defaultDevices, ports).ok());
    FolderPrefs().extraFolders[0] = drive.Win("Old\\");
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
    // A key other than 0 lets Run see that the check clears it.
    menu->key = '7';
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    // The working folder is put back here, while the temporary drive still exists; the fixture's
    // members are destroyed after TearDown.
    plat::SetCurrentDirectoryA(savedFolder);
    plat::testing::ThrowOnExit(false);
    ResetFolderPreferenceState();
    ResetConfigImageState();
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
  }

  // Stores the folders as an earlier run in T:\Old\ left them: the default
  // folders there, and one folder of its own elsewhere.
  void StoreOldFolders() {
    const std::string old = drive.Win("Old\\");
    for (int i = 0; i < kTypeFolderCount; ++i) SetDefaultFolder(ctx, i, old.c_str());
    // Numbers from 1000 up address extraFolders, so 1001 is extraFolders[1]. The loop skips 1000,
    // which would overwrite the remembered program folder.
    for (int i = 1001; i < 1000 + kExtraFolderCount; ++i) SetDefaultFolder(ctx, i, old.c_str());
    // Set after the loops, since the first of them also fills entry 6.
    FolderPrefs().typeFolders[6] = drive.Win("Elsewhere\\Images\\");
  }
  // Whatever the answer, the check must return the same menu object with its key cleared and leave
  // no screen of its own pushed, hence the depth of 1 from SetUp.
  int Run() {
    int status = -1;
    EXPECT_EQ(CheckProgramFolderMoved(ctx, menu, &depth, &status), menu);
    EXPECT_EQ(menu->key, 0);
    EXPECT_EQ(depth, 1);
    return status;
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  CallContext ctx;
  std::string savedFolder;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  int depth = 0;
};

TEST_F(ProgramFolderMoveTest, NothingToAskAbout) {
  // Each arrange step takes away one condition for the question: the preferences file, a real
  // difference between the folders, or a stored folder that also exists under the new one.
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no preferences file", [&] { std::remove(drive.Host("New/QORVNCFG.BYT").c_str()); }},
      {"same folder in other letter case", [&] { FolderPrefs().extraFolders[0] = drive.Win("NEW\\"); }},
      {"no stored folder under the new one", [&] { plat::testing::RemoveHostTree(drive.Host("New/Images")); }},
  };
  // The full state is rebuilt for each case, because the one before may have deleted the file or
  // changed the remembered folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortSettingsTable ports{};
    ASSERT_TRUE(WriteConfigFile(ctx, 1, FolderPrefs().defaultDevices, ports).ok());
    FolderPrefs().extraFolders[0] = drive.Win("Old\\");
    StoreOldFolders();
    ASSERT_TRUE(drive.MakeHostFolder("New/Images"));
    c.arrange();
    EXPECT_EQ(Run(), 1) << c.what;
    // No key is queued and none may be read: the check has to finish with status 1 without asking.
    EXPECT_EQ(keys.Consumed(), 0u) << c.what;
    EXPECT_EQ(FolderPrefs().typeFolders[0], drive.Win("Old\\Images\\")) << c.what;
  }
}

TEST_F(ProgramFolderMoveTest, YesReBasesTheFoldersThatExist) {
  StoreOldFolders();
  FolderPrefs().typeFolders[11] = "Akais1000"; // relative: under whichever program folder
  // New/Os and New/Temp are left out on purpose of the later checks, so those folders must keep
  // their old paths. New/Elsewhere/Images does exist, which shows that a matching folder alone
  // does not pull in a path from outside T:\Old\.
  for (const char* name : {"New/Images", "New/Wav", "New/Akais1000", "New/Elsewhere/Images"})
    ASSERT_TRUE(drive.MakeHostFolder(name));
  keys.Type("qy"); // a key other than Y, N and ESC asks again
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(keys.Consumed(), 2u);
  EXPECT_TRUE(ScreenShows("WARNING - FOLDER HAS BEEN COPIED OR RENAMED")) << console.Dump();
  EXPECT_TRUE(ScreenShows("QORV detected that its folder or one if its parent folders")) << console.Dump();
  const FolderPreferenceState& f = FolderPrefs();
  EXPECT_EQ(f.typeFolders[0], drive.Win("New\\Images\\"));
  EXPECT_EQ(f.typeFolders[7], drive.Win("New\\Wav\\"));
  // The relative entry becomes a full path and gains no trailing backslash, as it had none.
  EXPECT_EQ(f.typeFolders[11], drive.Win("New\\Akais1000"));
  EXPECT_EQ(f.typeFolders[10], drive.Win("Old\\Os\\")) << "no Os folder under the new one";
  EXPECT_EQ(f.extraFolders[1], drive.Win("Old\\Temp\\"));
  EXPECT_EQ(f.extraFolders[0], drive.Win("Old\\")) << "the known folder is the start-up's business";
  EXPECT_EQ(f.typeFolders[6], drive.Win("Elsewhere\\Images\\")) << "outside the old program folder";
}

TEST_F(ProgramFolderMoveTest, NoKeepsTheFoldersAndEscLeaves) {
  // Declining still lets the program go on with status 1, while ESC gives 0. Both leave the stored
  // folders alone.
  const struct {
    const char* keys;
    int status;
  } cases[] = {{"n", 1}, {"\x1b", 0}};
  for (const auto& c : cases) {
    StoreOldFolders();
    ASSERT_TRUE(drive.MakeHostFolder("New/Images"));
    keys.Type(c.keys);
    // The first pass cleared the key, so it is set again to keep the check in Run meaningful.
    menu->key = '7';
    EXPECT_EQ(Run(), c.status) << c.keys;
    EXPECT_EQ(FolderPrefs().typeFolders[0], drive.Win("Old\\Images\\")) << c.keys;
  }
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ProgramFolderMoveTest, DisksAreNeverReBased) {
  constexpr ImageType kNoSuchImageType = ImageType{59};
  // The folder exists under T:\New\, so the 0 expected for the floppy type comes from the type and
  // not from a missing folder.
  ASSERT_TRUE(drive.MakeHostFolder("New/Disk"));
  FolderPrefs().typeFolders[2] = drive.Win("Old\\Disk\\"); // a floppy disk type
  // Starts non-empty to show that a failed search clears the result.
  std::string folder = "x";
  EXPECT_EQ(FindMovedTypeFolder(ctx, kImageTypeEmaxFloppyDisk, drive.Win("Old\\"), drive.Win("New\\"), &folder), 0);
  EXPECT_EQ(folder, "");
  FolderPrefs().typeFolders[0] = drive.Win("Old\\Disk\\");
  // The same path stored for an image file type is found, and OLD matches Old because letter case
  // is ignored.
  EXPECT_EQ(FindMovedTypeFolder(ctx, kImageTypeEmaxIEmx, drive.Win("OLD\\"), drive.Win("New\\"), &folder), 1);
  EXPECT_EQ(folder, drive.Win("New\\Disk\\"));
  EXPECT_EQ(FindMovedTypeFolder(ctx, kNoSuchImageType, drive.Win("Old\\"), drive.Win("New\\"), &folder), 0);
}

} // namespace
} // namespace qorv
