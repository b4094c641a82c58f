#include "catalogue/image_types.h"
#include "prefs/working_folders.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

// The program runs in P:\QORV\ (the current folder), P: a fresh temporary drive.
class WorkingFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    ASSERT_TRUE(drive_->MakeHostFolder("QORV"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\QORV"));
  }
  void TearDown() override {
    ResetProcessStateForTest();
    drive_.reset();
  }
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

TEST_F(WorkingFoldersTest, ProgramFolderIsTheFolderOfTheProgramFile) {
  std::string folder;
  EXPECT_EQ(GetProgramFolder(ctx, folder), 8 + 15);
  EXPECT_EQ(folder, "P:\\QORV\\");
}

TEST_F(WorkingFoldersTest, TypeFoldersAreCompletedWithTheProgramFolder) {
  FolderPrefs().typeFolders[7] = "Wav\\";
  FolderPrefs().typeFolders[1] = "D:\\Banks\\";
  FolderPrefs().extraFolders[1] = "Temp\\";
  EXPECT_EQ(GetTypeFolder(ctx, kImageTypeWav), "P:\\QORV\\Wav\\");
  EXPECT_EQ(GetTypeFolder(ctx, kImageTypeWavAlias), "P:\\QORV\\Wav\\");
  EXPECT_EQ(GetTypeFolder(ctx, kImageTypeEmaxIBank), "D:\\Banks\\");
  EXPECT_EQ(GetTypeFolder(ctx, kImageTypeTemporary), "P:\\QORV\\Temp\\");
  // Unknown ids answer the Images folder below the program folder entry.
  for (int id : {-2, 59, 69, 999, 1003})
    EXPECT_EQ(GetTypeFolder(ctx, ImageType{id}), "P:\\QORV\\Images\\") << id;
}

TEST_F(WorkingFoldersTest, SetTypeFolderWithRelatedTypesAndDevices) {
  // The flag 1 passes the folder on to the related types too. It is stored as given, here without
  // a closing backslash, and its drive D gives the device \\.\D:.
  SetTypeFolder(ctx, kImageTypeAkaiAnyFile, 1, "D:\\Akai");
  for (int t :
       {kImageTypeAkaiAnyFile, kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiOs, kImageTypeAkaiDrums}) {
    EXPECT_EQ(FolderPrefs().typeFolders[static_cast<std::size_t>(t)], "D:\\Akai") << t;
    const DeviceRecord& d = FolderPrefs().defaultDevices[static_cast<std::size_t>(t)];
    EXPECT_EQ(d.path, "\\\\.\\D:") << t;
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.sectorSize, 512u);
  }
  // Entry 11 is not among the related types, so it must stay empty.
  EXPECT_TRUE(FolderPrefs().typeFolders[11].empty());

  // The Akai floppy disk keeps its raw drive.
  SetTypeFolder(ctx, kImageTypeAkaiFloppyDisk, 0, "d:\\akai\\");
  EXPECT_EQ(FolderPrefs().typeFolders[12], "d:\\akai\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[12].path, "\\\\.\\A:");
  EXPECT_EQ(FolderPrefs().defaultDevices[12].kind, 4);

  // Without the flag only the type itself; the drive letter is upper-cased.
  SetTypeFolder(ctx, kImageTypeEmuIIHardDiskImage, 0, "e:\\eii\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[56].path, "\\\\.\\E:");
  EXPECT_TRUE(FolderPrefs().typeFolders[57].empty());
  // The same type with the flag set now reaches entry 57, which the call with flag 0 left empty.
  SetTypeFolder(ctx, kImageTypeEmuIIHardDiskImage, 1, "F:\\EII\\");
  EXPECT_EQ(FolderPrefs().typeFolders[57], "F:\\EII\\");

  // A relative folder is stored completed; -1 stands for WAV.
  SetTypeFolder(ctx, kImageTypeWavAlias, 0, "Samples\\");
  EXPECT_EQ(FolderPrefs().typeFolders[7], "P:\\QORV\\Samples\\");
  // "Samples\" names no drive, so the letter can come just from the completed path.
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, "\\\\.\\P:");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, "X:\\Tmp\\");
  EXPECT_EQ(FolderPrefs().extraFolders[1], "X:\\Tmp\\");
}

// The run's scratch files in Temp wait for no flush of the journal; once the
// Temp folder is set elsewhere that is the new folder's, not the old one's. A
// journal that can not be flushed shows which: it refuses the others.
TEST_F(WorkingFoldersTest, ScratchFilesWaitForNoJournalFlushInTheTempFolderSetLast) {
  for (const char* folder : {"QORV\\Temp", "Moved", "Old"}) ASSERT_TRUE(drive_->MakeHostFolder(folder));
  (void)plat::OpenPendingFileJournal("P:\\QORV\\", "P:\\Old\\");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\Moved\\");
  // Flushing is made to fail after the journal is open and the folder is set, so both of those
  // steps run normally. From here on a file that has to wait for the journal cannot be committed.
  plat::testing::FailNextCalls(plat::testing::FaultCall::FlushFileBuffers, "P:\\QORV\\pending_*", 1000,
                               plat::ERROR_IO_DEVICE);
  struct Case {
    const char* path;
    bool made;
  };
  // WORK.WAV in Moved must succeed because scratch files there need no flush. The same name in
  // Old, the scratch folder given when the journal was opened, must now be refused.
  for (const Case c : {Case{"P:\\Moved\\WORK.WAV", true}, Case{"P:\\Old\\WORK.WAV", false}}) {
    plat::FileReplacement work;
    // A refusal may come from any of the three steps; the first one that fails skips the rest and
    // makes the result false.
    const bool made = work.OpenScratch(c.path) && work.Write("scratch", 7) && work.Commit(nullptr);
    EXPECT_EQ(made, c.made) << c.path;
  }
  plat::ClosePendingFileJournal();
}

TEST_F(WorkingFoldersTest, SetTypeFolderIgnoresMissingFoldersAndUnknownTypes) {
  constexpr ImageType kNoSuchImageType = ImageType{59};
  constexpr ImageType kNoSuchSpecialImageType = ImageType{1003};
  // This is a copy and not a reference, so the calls below cannot change what they are compared
  // with.
  const FolderPreferenceState before = FolderPrefs();
  // "-", an empty text and a null pointer all count as no folder and leave the stored one in
  // place.
  SetTypeFolder(ctx, kImageTypeWav, 0, "-");
  SetTypeFolder(ctx, kImageTypeWav, 0, "");
  SetTypeFolder(ctx, kImageTypeWav, 0, nullptr);
  SetTypeFolder(ctx, kNoSuchImageType, 0, "D:\\X\\");
  SetTypeFolder(ctx, kNoSuchSpecialImageType, 0, "D:\\X\\");
  for (std::size_t i = 0; i < before.typeFolders.size(); ++i)
    EXPECT_EQ(FolderPrefs().typeFolders[i], before.typeFolders[i]);
  for (std::size_t i = 0; i < before.extraFolders.size(); ++i)
    EXPECT_EQ(FolderPrefs().extraFolders[i], before.extraFolders[i]);
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, before.defaultDevices[7].path);
}

TEST_F(WorkingFoldersTest, FolderPrefIndex) {
  struct Case {
    ImageType type;
    int variant, count, related, inRange;
  } cases[] = {
      {kImageTypeAkaiProgram, 0, 1, kImageTypeAkaiAnyFile, 1},
      {kImageTypeAkaiProgram, 1, 1, -1, 0},
      {kImageTypeAkaiAnyFile, 0, 4, kImageTypeAkaiProgram, 1},
      {kImageTypeAkaiAnyFile, 3, 4, kImageTypeAkaiDrums, 1},
      {kImageTypeAkaiAnyFile, 4, 4, -1, 0},
      {kImageTypeAkaiAnyFile, -2, 4, -1, 1},
      {kImageTypeEmuIIHardDiskImage, 0, 1, kImageTypeEmuIIDremConfig, 1},
      {kImageTypeEmuIIDremConfig, 0, 1, kImageTypeEmuIIHardDiskImage, 1},
      {kImageTypeWav, 0, 0, -1, 0},
      {kImageTypeWav, -2, 0, -1, 1},
  };
  for (const Case& c : cases) {
    // The -9 is not a valid answer for any of the fields, so a field that the call forgets to
    // write fails the test. A variant out of range is still no error: the call succeeds and
    // reports it in variantInRange.
    FolderPrefVariant found{.count = -9, .relatedType = -9, .variantInRange = -9};
    EXPECT_TRUE(GetFolderPrefIndex(ctx, c.type, c.variant, found).ok());
    EXPECT_EQ(found.count, c.count) << c.type << "/" << c.variant;
    EXPECT_EQ(found.relatedType, c.related) << c.type << "/" << c.variant;
    EXPECT_EQ(found.variantInRange, c.inRange) << c.type << "/" << c.variant;
  }
}

TEST_F(WorkingFoldersTest, PathParts) {
  struct Case {
    const char* path;
    const char* root;
    const char* parent;
    const char* last;
  } cases[] = {
      {"D:\\Banks\\Emax", "D:\\", "D:\\Banks\\", "Emax"},
      {"C:\\Samples\\Piano\\", "C:\\", "C:\\Samples\\", "Piano"},
      {"C:\\", "C:\\", "C:\\", ""},
      {"C:", "C:\\", "C:\\", ""},
      {"Banks", "P:\\", "P:\\QORV\\", "Banks"},
      {"\\\\.\\A:", "A:\\", "\\\\.\\", "A:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPathRootFolder(ctx, c.path), c.root) << c.path;
    EXPECT_EQ(GetParentFolder(ctx, c.path), c.parent) << c.path;
    EXPECT_EQ(GetLastFolderName(ctx, c.path), c.last) << c.path;
  }
}

TEST_F(WorkingFoldersTest, DriveLettersAndRoots) {
  int found = -1;
  // The 1 asks for an upper-case letter; with 0 the letter comes back as written.
  EXPECT_EQ(GetPathDriveLetter(ctx, 1, "d:\\x\\", &found), 'D');
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetPathDriveLetter(ctx, 0, "d:\\x\\", &found), 'd');
  EXPECT_EQ(GetPathDriveLetter(ctx, 1, "\\\\.\\a:", &found), 'A');
  // A relative path lies on the program folder's drive.
  EXPECT_EQ(GetPathDriveLetter(ctx, 1, "Banks", &found), 'P');
  EXPECT_EQ(found, 1);

  struct Case {
    int mode;
    const char* path;
    int expected;
  } cases[] = {
      {0, "C:", 1},         {0, "C:\\", 1},        {0, "C:\\Banks", 0},
      {0, "Banks", 0},      {1, "\\C:\\", 1},      {0, "\\\\.\\A:", 1},
      {1, "\\\\.\\A:", 1},  {2, "\\\\.\\A:", 1},   {2, "\\\\.\\A:\\B", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDriveRootFolder(ctx, c.mode, c.path), c.expected) << c.mode << " " << c.path;
}

TEST_F(WorkingFoldersTest, CompareNames) {
  EXPECT_EQ(CompareNamesNoCase(ctx, "c:\\a\\x.wav", "C:\\A\\X.WAV"), 0);
  EXPECT_NE(CompareNamesExact(ctx, "c:\\a\\x.wav", "C:\\A\\X.WAV"), 0);
  EXPECT_EQ(CompareNamesExact(ctx, "c:\\a\\X.WAV", "C:\\A\\X.WAV"), 0);
  // A relative folder is completed with the program folder.
  EXPECT_EQ(CompareNamesNoCase(ctx, "banks\\a.eb1", "P:\\QORV\\BANKS\\A.EB1"), 0);
  EXPECT_EQ(CompareNamesNoCase(ctx, "\\\\.\\a:", "\\\\.\\A:"), 0);
  EXPECT_LT(CompareNamesNoCase(ctx, "A", "B"), 0);
  EXPECT_GT(CompareNamesNoCase(ctx, "B", "A"), 0);

  int which = -1;
  // With the 1 as fifth argument a text equals a longer one that starts with it, and which tells
  // the shorter of the two: 1 for the first, 2 for the second. With 0 there, ABC and ABCD differ.
  EXPECT_EQ(CompareNames(ctx, "ABC", "ABCD", 0, 1, -1, &which), 0);
  EXPECT_EQ(which, 1);
  EXPECT_NE(CompareNames(ctx, "ABC", "ABCD", 0, 0, 0, &which), 0);
  EXPECT_EQ(CompareNames(ctx, "ABCD", "ABC", 0, 1, 3, &which), 0);
  EXPECT_EQ(which, 2);
  EXPECT_EQ(CompareNames(ctx, nullptr, nullptr, 0, 0, 0, &which), 0);
  // A single null gives 1 on whichever side it stands, so the sign says nothing about the order
  // here; which names the null one.
  EXPECT_EQ(CompareNames(ctx, "A", nullptr, 0, 0, 0, &which), 1);
  EXPECT_EQ(which, 2);
  EXPECT_EQ(CompareNames(ctx, nullptr, "A", 0, 0, 0, &which), 1);
  EXPECT_EQ(which, 1);
}

TEST_F(WorkingFoldersTest, CurrentFolderLine) {
  // "CURRENT FOLDER = " takes 17 of the 79 columns, which leaves 62 for the folder on the first
  // line.
  const std::string heading = std::string(79, '-') + "\nCURRENT FOLDER = ";
  EXPECT_EQ(FormatCurrentFolderLine(ctx, 0, nullptr), heading + "(NONE)");
  EXPECT_EQ(FormatCurrentFolderLine(ctx, 0, "Wav\\"), heading + "P:\\QORV\\Wav\\");

  // 3 + 150 + 1 = 154 characters. Wrapped, they fall into 62, 79 and 13; shortened, they are cut
  // to 62 while the drive at the start and the end of the path remain.
  const std::string longFolder = "D:\\" + std::string(150, 'a') + "\\";
  const std::string wrapped = FormatCurrentFolderLine(ctx, 1, longFolder.c_str());
  EXPECT_EQ(wrapped, heading + longFolder.substr(0, 62) + "\n" + longFolder.substr(62, 79) + "\n" +
                         longFolder.substr(141));
  const std::string shortened = FormatCurrentFolderLine(ctx, 0, longFolder.c_str());
  ASSERT_EQ(shortened.size(), heading.size() + 62);
  EXPECT_EQ(shortened.substr(heading.size(), 3), "D:\\");
  EXPECT_EQ(shortened.substr(shortened.size() - 2), "a\\");

  // The display setting changes how the folder is shown: the Wav part now appears as WAV.
  PrefTables().FolderNameDisplay.UpperCase = 1;
  EXPECT_EQ(FormatCurrentFolderLine(ctx, 0, "Wav\\"), heading + "P:\\QORV\\WAV\\");
}

TEST_F(WorkingFoldersTest, DefaultDevices) {
  struct Case {
    ImageType type;
    int kind;
    unsigned sectorSize;
    int driveClass, mediaVariant;
    const char* path;
  } cases[] = {
      {kImageTypeEmaxFloppyDisk, 1, 512, 1, 0, "\\\\.\\A:"},  {kImageTypeEmuIIIOsFloppyDisk, 1, 512, 1, 0, "\\\\.\\A:"},
      {kImageTypeMirageHardDisk, 1, 1024, 1, 0, "\\\\.\\A:"}, {kImageTypeAkaiFloppyDisk, 4, 1024, 1, 1, "\\\\.\\A:"},
      {kImageTypeEmaxIIHardDisk, 5, 512, 2, 0, "\\\\.\\H:"},  {kImageTypeEmuIIHardDisk, 5, 512, 2, 0, "\\\\.\\H:"},
      {kImageTypeWav, 0, 512, 0, 0, "\\\\.\\C:"},  {kImageTypeEmuIIHardDiskImage, 0, 512, 0, 0, "\\\\.\\C:"},
  };
  for (const Case& c : cases) {
    DeviceRecord d;
    InitDeviceRecord(ctx, c.type, &d);
    EXPECT_EQ(d.kind, c.kind) << c.type;
    EXPECT_EQ(d.sectorSize, c.sectorSize) << c.type;
    EXPECT_EQ(d.driveClass, c.driveClass) << c.type;
    EXPECT_EQ(d.mediaVariant, c.mediaVariant) << c.type;
    EXPECT_EQ(d.path, c.path) << c.type;
    EXPECT_EQ(FolderPrefs().defaultDevices[static_cast<std::size_t>(c.type)].path, c.path);
  }

  // Folders on P: move the devices of the types that are not disks.
  SetDefaultDevicesFromFolders(ctx);
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, "\\\\.\\P:");
  EXPECT_EQ(FolderPrefs().defaultDevices[23].path, "\\\\.\\P:");
  EXPECT_EQ(FolderPrefs().defaultDevices[2].path, "\\\\.\\A:");
  EXPECT_EQ(FolderPrefs().defaultDevices[3].path, "\\\\.\\H:");

  // The reset leaves SoundFont 2's device alone.
  ResetDefaultDevices(ctx);
  // Back to the C: that InitDeviceRecord gives this type, not to the drive of its folder.
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, "\\\\.\\C:");
  EXPECT_EQ(FolderPrefs().defaultDevices[23].path, "\\\\.\\P:");
}

TEST_F(WorkingFoldersTest, LocationComparators) {
  LocationRecord a = NewLocation(ctx);
  LocationRecord b = NewLocation(ctx);
  a.name = "a.wav";
  b.name = "B.WAV";
  // The year orders the records the opposite way from name and size, so a comparator that looks at
  // the wrong field is noticed.
  a.modified.wYear = 2001;
  b.modified.wYear = 2000;
  // The sizes are 4294967295 and 4294967296, one apart across the 32-bit border. Comparing the low
  // halves alone would call the first one larger.
  a.sizeHigh = 0;
  a.sizeLow = 0xFFFFFFFFu;
  b.sizeHigh = 1;
  b.sizeLow = 0;
  EXPECT_EQ(CompareLocationNames(ctx, a, b), -1);
  EXPECT_EQ(CompareLocationNames(ctx, b, a), 1);
  EXPECT_EQ(CompareLocationNamesExact(ctx, a, b), 1); // 'a' after 'B' by code
  EXPECT_EQ(CompareLocationTimes(ctx, a, b), 1);
  EXPECT_EQ(CompareLocationSizes(ctx, a, b), -1);
  EXPECT_EQ(CompareLocationSizes(ctx, a, a), 0);
  // Names that differ just in case are a tie, so a sort by this comparator does not decide their
  // order.
  b.name = "A.WAV";
  EXPECT_EQ(CompareLocationNames(ctx, a, b), 0);
}

} // namespace
} // namespace qorv
