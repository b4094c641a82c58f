#include "browse/folder_checks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class FolderChecksTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    ResetScreenTables(ctx);
    plat::testing::ThrowOnExit(true);
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("")));
    ASSERT_TRUE(drive.MakeHostFolder("Images"));
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
    menu->key = '3';
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ResetFaults();
    plat::SetCurrentDirectoryA(savedFolder);
    plat::testing::ThrowOnExit(false);
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
  }

  struct Outcome {
    EventObject* current = nullptr;
    int unusable = -1;
    int status = -1;
  };
  Outcome Check(ImageType imageType, int showFlag, const std::string& folder, const char* name = nullptr,
                const char* nounPrefix = nullptr) {
    Outcome o;
    o.current = CheckFolderUsable(ctx, menu, &depth, imageType, showFlag, folder, name, nounPrefix, &o.unusable,
                                  &o.status);
    return o;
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

TEST_F(FolderChecksTest, AWritableFolderIsUsedSilently) {
  for (const std::string& folder : {drive.Win("Images"), std::string("Images"), drive.Win("")}) {
    const Outcome o = Check(kImageTypeSoftware, 1, folder);
    EXPECT_EQ(o.current, menu) << folder;
    EXPECT_EQ(o.status, 1) << folder;
    EXPECT_EQ(o.unusable, 0) << folder;
    EXPECT_EQ(menu->key, 0) << folder;
    EXPECT_EQ(depth, 1) << folder;
  }
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(FolderChecksTest, WarningsNameTheFolderAndTheReason) {
  plat::testing::TempDrive readOnly('R', true);
  ASSERT_TRUE(readOnly.MakeHostFolder("Banks"));
  ASSERT_TRUE(drive.MakeHostFolder("Locked"));
  ASSERT_EQ(chmod(drive.Host("Locked").c_str(), 0555), 0);
  const struct {
    const char* what;
    ImageType imageType;
    std::string folder;
    const char* name;
    const char* nounPrefix;
    std::vector<std::string> lines;
    const char* title;
  } cases[] = {
      {"program folder on a read-only disk", kImageTypeSoftware, "R:\\Banks", nullptr, nullptr,
       {"Disk R:\\Banks", "of the QORV software is read only.", "Please copy QORV to another disk and restart QORV.",
        "Press any key to continue..."},
       "WARNING"},
      {"missing folder, named caller", kImageTypeNone, "Missing", "Copy files", "target",
       {"Target folder or disk " + drive.Win("Missing"), "is not available.",
        "Please select another folder or disk."},
       "COPY FILES - WARNING"},
      {"read-only folder for banks", kImageTypeEmaxIBank, "Locked", nullptr, nullptr,
       {"Folder " + drive.Win("Locked"), "for EMAX-I bank files is read only.", "Please select another folder."},
       "WARNING"},
      // The images of a family's hard disk serve every member.
      {"read-only folder for a family's images", kImageTypeEmuIIIHardDiskImage, "Locked", nullptr, nullptr,
       {"Folder " + drive.Win("Locked"), "for EMULATOR-III/X/ESI hard disk image files is read only."},
       "WARNING"},
      {"temporary files on an unmapped drive", kImageTypeTemporary, "Q:\\Temp", "-", "-",
       {"Folder or disk Q:\\Temp", "for temporary files is not available.", "Please select another folder or disk."},
       "WARNING"},
  };
  for (const auto& c : cases) {
    keys.Type("x");
    menu->key = '3';
    const Outcome o = Check(c.imageType, 1, c.folder, c.name, c.nounPrefix);
    EXPECT_EQ(o.current, menu) << c.what;
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_EQ(o.unusable, 1) << c.what;
    EXPECT_EQ(menu->key, 0) << c.what;
    EXPECT_EQ(depth, 1) << c.what;
    for (const std::string& line : c.lines) EXPECT_TRUE(ScreenShows(line)) << c.what << ": " << line << console.Dump();
    EXPECT_TRUE(ScreenShows(c.title)) << c.what << console.Dump();
  }
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(FolderChecksTest, AFolderWithoutAFreeProbeNameIsTooDeep) {
  // Every probe name is taken: the folder counts as too deep for one more.
  ASSERT_TRUE(drive.WriteHostFile("Images/_ZADOR_.TMP", ""));
  ASSERT_TRUE(drive.WriteHostFile("Images/_ZADOR__.TMP", ""));
  for (int i = 1; i <= 1000; ++i) ASSERT_TRUE(drive.WriteHostFile("Images/_ZADOR__" + std::to_string(i) + ".TMP", ""));
  keys.Type("x");
  const Outcome o = Check(kImageTypeLog, 1, "Images");
  EXPECT_EQ(o.unusable, 1);
  EXPECT_TRUE(ScreenShows("Folder " + drive.Win("Images"))) << console.Dump();
  EXPECT_TRUE(ScreenShows("is too deep in the folder hierarchy.")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Please select another folder.")) << console.Dump();
}

TEST_F(FolderChecksTest, LongFoldersAreShortenedInTheMiddle) {
  const std::string deep = "Missing\\" + std::string(60, 'a') + "\\" + std::string(60, 'b');
  keys.Type("x");
  Check(kImageTypeNone, 1, deep);
  const std::string full = drive.Win(deep);
  bool found = false;
  for (const std::string& row : console.Lines()) {
    const std::size_t at = row.find("Folder or disk ");
    if (at == std::string::npos) continue;
    found = true;
    std::string shown = row.substr(at);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown.size(), 77u) << row;
    EXPECT_NE(shown.find(full.substr(0, 10)), std::string::npos) << row;
    EXPECT_EQ(shown.substr(shown.size() - 10), full.substr(full.size() - 10)) << row;
    EXPECT_NE(shown.find("..."), std::string::npos) << row;
  }
  EXPECT_TRUE(found) << console.Dump();
}

TEST_F(FolderChecksTest, WithoutTheShowFlagNothingIsShown) {
  const Outcome o = Check(kImageTypeSoftware, 0, "Missing");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.unusable, 1);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(FolderChecksTest, AFailingTestIsShownAndReported) {
  // The probe file cannot be closed: the check itself failed.
  plat::testing::FailNthCall(plat::testing::FaultCall::CloseHandle, "T:", 1, 5);
  keys.Type("x");
  const Outcome o = Check(kImageTypeSoftware, 1, "Images");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.unusable, -1) << "only written when the check ran";
  EXPECT_EQ(o.current, menu);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(ScreenShows("Errorcode 2069")) << console.Dump();
}

} // namespace
} // namespace qorv
