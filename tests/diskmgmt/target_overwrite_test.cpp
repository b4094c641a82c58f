/*
 * Checks what ConfirmTargetOverwrite asks, refuses and reports before a disk or an image file is
 * overwritten. A test describes the target with Disk or FileLocation, queues the answers as keys
 * and calls Run, which hands back the confirmation, the condition and the status. The screens are
 * dumped at each key read, so the tests can look for texts and count the questions. The fixture
 * puts the Windows folder on drive W, which leaves the other drive letters to the separate refusal
 * and overlap cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/drive_info.h"
#include "filesys/filesys_fixture.h"
#include "platform/config.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

class DumpingKeys : public plat::testing::ScriptedKeys {
public:
  explicit DumpingKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  // Dumping before the key is returned ties each entry to one question: the number of entries is
  // the number of keys asked for.
  int ReadKeyByte() override {
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class TargetOverwriteTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // A process exit becomes a plat::ProcessExit exception, so the test of fatal errors can catch
    // it instead of ending the test program.
    plat::testing::ThrowOnExit(true);
    int found = 0;
    // The drive of the software folder depends on the machine's setup, so it is looked up here and
    // not fixed to a letter.
    programDrive_ = GetPathDriveLetter(ctx, 1, GetTypeFolder(ctx, kImageTypeSoftware), &found);
    // Must be saved before SetWindows is called, because SetWindows builds on this copy and
    // TearDown puts it back.
    config_ = plat::GetConfiguration();
    SetWindows("W:\\WINDOWS");
  }
  void TearDown() override {
    plat::testing::SetConfiguration(config_);
    FilesysTest::TearDown();
  }
  // Starts from the saved configuration each time, so a second call replaces the first folder and
  // leaves the other settings as they were.
  void SetWindows(const std::string& folder) {
    plat::Configuration c = config_;
    c.windowsFolder = folder;
    plat::testing::SetConfiguration(c);
  }
  // A hard disk (image type 3) in drive `letter`.
  DriveInfo Disk(char letter, int driveKind = 1) {
    DriveInfo d;
    d.letter = letter;
    d.driveKind = driveKind;
    InitLocation(ctx, &d.location);
    d.location.imageType = kImageTypeEmaxIIHardDisk;
    d.location.name = "EXT HD CD";
    d.location.fullPath = "EXT HD CD";
    // For drive E this gives \\.\E:, the Windows device path of the volume.
    d.location.device.path = std::string("\\\\.\\") + letter + ":";
    d.location.status = 1;
    return d;
  }
  struct Outcome {
    // The -1 values show an output that was not written, since confirmed, condition and status are
    // passed on by address.
    int confirmed = -1, condition = -1, status = -1;
  };
  // Shared body of the two tests on zero-filled images, which differ only in the status of the
  // file record.
  void TestZeroFilledImage(std::int32_t status);
  Outcome Run(const TargetOverwriteCheck& check) {
    Outcome o;
    int depth = 0;
    EventObject* now = ConfirmTargetOverwrite(ctx, nullptr, &depth, check, &o.confirmed, &o.condition, nullptr,
                                              &o.status);
    // A null event and a depth back at 0 are expected after each run, whether the answer was yes,
    // no or a refusal.
    EXPECT_EQ(now, nullptr);
    EXPECT_EQ(depth, 0);
    return o;
  }
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  plat::testing::VirtualConsole console_{80, 25};
  DumpingKeys keys_{console_};
  plat::Configuration config_;
  char programDrive_ = 0;
};

TEST_F(TargetOverwriteTest, OperationsGiveTheirWordsForDisksAndFiles) {
  struct Row {
    int operation;
    bool disk;
    const char* action;
    const char* keyLine;
  };
  // Operation 0 formats a disk but initializes a file, while 1, 2 and 3 restore, copy and back up.
  // For those three the key line says "overwrite", and only the noun changes between disk and
  // file.
  const std::vector<Row> rows = {
      {0, true, "Formatting the disk in drive E to ", "Press [Y]es to format the disk"},
      {0, false, "Initializing the file image.img to ", "Press [Y]es to initialize the file"},
      {1, true, "Restoring the selected source ", "Press [Y]es to overwrite the disk"},
      {2, false, "Copying the selected source ", "Press [Y]es to overwrite the file"},
      {3, true, "Backing up the selected source ", "Press [Y]es to overwrite the disk"},
  };
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  for (const Row& row : rows) {
    // Without this the dumps of an earlier row could satisfy the searches of a later one.
    keys_.screens.clear();
    keys_.Type("n");
    const DriveInfo disk = Disk('E');
    LocationRecord file = FileLocation("image.img", kImageTypeEmaxIIHardDiskImage);
    file.status = 0;
    // Operation 0 has no source, so it gets a null pointer and kImageTypeNone. Exactly one of
    // targetDrive and target is set, matching the target's image type.
    TargetOverwriteCheck check{.operation = row.operation,
                               .targetImageType = row.disk ? kImageTypeEmaxIIHardDisk : kImageTypeEmaxIIHardDiskImage,
                               .source = row.operation != 0 ? &source : nullptr,
                               .sourceImageType = row.operation != 0 ? kImageTypeEmaxIIHardDiskImage : kImageTypeNone,
                               .targetDrive = row.disk ? &disk : nullptr,
                               .target = row.disk ? nullptr : &file};
    const Outcome o = Run(check);
    EXPECT_EQ(o.status, 0) << row.action;
    EXPECT_EQ(o.confirmed, 0);
    EXPECT_TRUE(Seen(row.action)) << row.action;
    EXPECT_TRUE(Seen(row.keyLine)) << row.keyLine;
    EXPECT_TRUE(Seen("Are you sure you want to continue ?"));
  }
}

TEST_F(TargetOverwriteTest, TheProgramDriveIsRefusedBeforeWindowsIsAsked) {
  // A letter of 0 would make the folder and the disk below meaningless, so the test stops here.
  ASSERT_NE(programDrive_, 0);
  // Windows and the program now share one drive, so both refusals would apply. The message shown
  // tells which check comes first.
  SetWindows(std::string(1, programDrive_) + ":\\WINDOWS");
  const DriveInfo disk = Disk(programDrive_);
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  keys_.Type(" ");
  const Outcome o = Run({.operation = 3, .checkOnly = 1, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source,
                         .sourceImageType = kImageTypeEmaxIIHardDiskImage, .targetDrive = &disk});
  // A refusal ends with status 1 and confirmed 0, whereas answering "n" gives status 0. A caller
  // has to look at both values to tell the two apart.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.confirmed, 0);
  EXPECT_TRUE(Seen("because the disk is in use by the QORV software."));
  EXPECT_TRUE(Seen("Please select another disk. Press any key..."));
  EXPECT_FALSE(Seen("in use by Windows"));
}

TEST_F(TargetOverwriteTest, CheckOnlyPassesWithoutAScreenOrShowsTheRefusal) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  const DriveInfo free = Disk('E');
  Outcome o = Run({.operation = 2, .checkOnly = 1, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
                   .targetDrive = &free});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.confirmed, 1);
  // No key was queued and none was read, so the accepted disk passed in silence.
  EXPECT_TRUE(keys_.screens.empty());

  // W is the drive of the folder set in SetUp.
  const DriveInfo windows = Disk('W');
  keys_.Type(" ");
  o = Run({.operation = 2, .checkOnly = 1, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
           .targetDrive = &windows});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.confirmed, 0);
  EXPECT_TRUE(Seen("because the disk is in use by Windows."));

  // A file is never refused.
  keys_.screens.clear();
  const LocationRecord file = FileLocation("image.img", kImageTypeEmaxIIHardDiskImage);
  o = Run({.operation = 2, .checkOnly = 1, .targetImageType = kImageTypeEmaxIIHardDiskImage, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
           .target = &file});
  EXPECT_EQ(o.confirmed, 1);
  EXPECT_TRUE(keys_.screens.empty());
}

TEST_F(TargetOverwriteTest, TheDiskHoldingTheSourceFileIsRefused) {
  // The source image lies on drive T: writing T would destroy it mid-copy.
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  const DriveInfo disk = Disk('T');
  keys_.Type(" ");
  const Outcome o = Run({.operation = 1, .checkOnly = 1, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source,
                         .sourceImageType = kImageTypeEmaxIIHardDiskImage, .targetDrive = &disk});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.confirmed, 0);
  EXPECT_TRUE(Seen("because the disk holds the source file."));
}

TEST_F(TargetOverwriteTest, AWholeDiskOntoOneOfItsPartitionsOverlaps) {
  DriveInfo sourceDisk = Disk('E');
  DriveInfo target = Disk('E');
  // Only the target is marked as a partition; the source record still stands for the whole of
  // drive E. Writing partition 2 would therefore write into the source.
  target.location.addressScheme.partitioned = kMarkerYes;
  target.location.addressScheme.partitionNumber = 2;
  keys_.Type("n");
  const Outcome o = Run({.operation = 2, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &sourceDisk.location, .sourceImageType = kImageTypeEmaxIIHardDisk,
                         .targetDrive = &target});
  EXPECT_EQ(o.condition, kTargetOverlapsSource);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(Seen("The selected target disk in drive E"));
  EXPECT_TRUE(Seen("overlaps with the source disk in drive E"));
  EXPECT_TRUE(Seen("will actually destroy all data on the source disk."));

  // Two partitions of one disk are compared by partition.
  keys_.screens.clear();
  // The scheme is copied first and the number set afterwards. The other way round the copy would
  // bring back number 2, and source and target would be the same partition.
  sourceDisk.location.addressScheme = target.location.addressScheme;
  sourceDisk.location.addressScheme.partitionNumber = 1;
  keys_.Type("n");
  const Outcome other = Run({.operation = 2, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &sourceDisk.location,
                             .sourceImageType = kImageTypeEmaxIIHardDisk, .targetDrive = &target});
  // Partitions 1 and 2 of drive E do not overlap, so the condition falls back to unknown although
  // the drive letters are equal.
  EXPECT_EQ(other.condition, kTargetUnknown);
}

TEST_F(TargetOverwriteTest, TheConditionDecidesTheLinesAndTheSecondQuestion) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  // Nothing known: no second question.
  DriveInfo blank = Disk('E');
  keys_.Type("y");
  Outcome o = Run({.operation = 3, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
                   .targetDrive = &blank});
  EXPECT_EQ(o.condition, kTargetUnknown);
  EXPECT_EQ(o.confirmed, 1);
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Seen("The disk in drive E may contain important data."));
  // One key read means one question: an unknown disk is confirmed by a single "y".
  EXPECT_EQ(keys_.screens.size(), 1u);

  // A Windows file system on a hard disk: the warning and a second question.
  keys_.screens.clear();
  DriveInfo ntfs = Disk('E');
  // Disk information marked as done, with volume state 0 and a file system name, leads to
  // kTargetWindowsVolume. Volume state 3 is used further down for kTargetFormatted.
  ntfs.diskInfoDone = 1;
  ntfs.volumeState = 0;
  ntfs.fileSystemName = "NTFS";
  // The "y" answers the first question and the "n" the second, so the process is still cancelled
  // at the last moment.
  keys_.Type("yn");
  o = Run({.operation = 3, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage, .targetDrive = &ntfs});
  EXPECT_EQ(o.condition, kTargetWindowsVolume);
  EXPECT_EQ(o.confirmed, 0);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(Seen("The target hard disk in drive E is a NTFS formatted disk")) << keys_.screens.front();
  EXPECT_TRUE(Seen("It may be a very important disk used by your computer"));
  EXPECT_TRUE(Seen("Are you really really sure ?"));
  EXPECT_TRUE(Seen("This is your last chance to cancel the backup process !"));

  // The same on a floppy: neither the warning line nor the second question.
  keys_.screens.clear();
  // A copy of the NTFS disk in which only the drive kind changes, so any difference in the screens
  // comes from that kind.
  DriveInfo floppy = ntfs;
  floppy.driveKind = 2;
  keys_.Type("y");
  o = Run({.operation = 3, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage, .targetDrive = &floppy});
  EXPECT_EQ(o.confirmed, 1);
  EXPECT_FALSE(Seen("It may be a very important"));
  EXPECT_EQ(keys_.screens.size(), 1u);
}

TEST_F(TargetOverwriteTest, ALongFormatNameIsCutToTheLineWidth) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  DriveInfo disk = Disk('E');
  disk.diskInfoDone = 1;
  disk.volumeState = 3;
  // 90 characters are more than a whole line of the 80-column console, so the name has to be cut.
  disk.fileSystemName = std::string(90, 'X');
  keys_.Type("n");
  const Outcome o = Run({.operation = 3, .targetImageType = kImageTypeEmaxIIHardDisk, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
                         .targetDrive = &disk});
  EXPECT_EQ(o.condition, kTargetFormatted);
  ASSERT_FALSE(keys_.screens.empty());
  const std::string& screen = keys_.screens.front();
  // This start of the line takes 36 characters and the ending " formatted disk" takes 15. Of the
  // 80 columns, 29 remain for the blank and what is left of the name.
  const std::size_t at = screen.find("The target hard disk in drive E is a");
  ASSERT_NE(at, std::string::npos) << screen;
  const std::string line = screen.substr(at, screen.find('\n', at) - at);
  // The format name is cut so that the whole line is exactly 80 characters.
  EXPECT_EQ(line.size(), 80u) << line;
  // The cut falls on the name and not on the end of the sentence, so the closing words survive in
  // full.
  EXPECT_EQ(line.substr(line.size() - 15), " formatted disk");
}

TEST_F(TargetOverwriteTest, AValidImageOfStatus25IsAFormattedFile) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  LocationRecord file = FileLocation("image.img", kImageTypeEmaxIIHardDiskImage);
  // The test writes no image.img itself; the format is named from a record with this status and
  // the EMAX-II image type.
  file.status = 25;
  keys_.Type("n");
  const Outcome o = Run({.operation = 2, .targetImageType = kImageTypeEmaxIIHardDiskImage, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
                         .target = &file});
  EXPECT_EQ(o.condition, kTargetFormatted);
  EXPECT_TRUE(Seen("Target file image.img is an EMAX-II formatted file"));
}

// A zero-filled image has no format to name, and no data to lose, whether
// the overview found it valid or not.
TEST_F(TargetOverwriteTest, AZeroFilledImageIsToldAsBlank) {
  TestZeroFilledImage(1);
}
TEST_F(TargetOverwriteTest, AZeroFilledImageWithoutAFormatIsToldAsBlank) {
  TestZeroFilledImage(2);
}

// Expects the same screen for either status, so the zero content outweighs what the record says.
// It returns void because ASSERT_TRUE leaves the function with a plain return.
void TargetOverwriteTest::TestZeroFilledImage(std::int32_t status) {
  // The file has to exist with real content here, 819200 zero bytes, since the message is about
  // its bytes.
  ASSERT_TRUE(drive_->WriteHostFile("blank.img", std::string(819200, '\0')));
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  LocationRecord file = FileLocation("blank.img", kImageTypeEmaxIIHardDiskImage);
  file.status = status;
  keys_.Type("n");
  const Outcome o = Run({.operation = 2, .targetImageType = kImageTypeEmaxIIHardDiskImage, .source = &source, .sourceImageType = kImageTypeEmaxIIHardDiskImage,
                         .target = &file});
  EXPECT_EQ(o.condition, kTargetUnknown);
  EXPECT_TRUE(Seen("blank.img holds only zero bytes: it has no format.")) << keys_.screens.front();
  // A blank file must be described neither as formatted nor as holding valuable data, yet the
  // question whether to continue is still asked.
  EXPECT_FALSE(Seen("formatted")) << keys_.screens.front();
  EXPECT_FALSE(Seen("valuable information")) << keys_.screens.front();
  EXPECT_TRUE(Seen("Are you sure you want to continue ?"));
}

TEST_F(TargetOverwriteTest, TwoPartitionsOfAFormatTargetHaveNoArticle) {
  const DriveInfo disk = Disk('E');
  keys_.Type("n");
  (void)Run({.targetImageType = kImageTypeEmaxIIHardDisk, .targetDrive = &disk, .partitionType = 0, .partitionCount = 2});
  // With a partition count of 2 the device name is in the plural, so neither "a" nor "an" may
  // stand before it.
  EXPECT_TRUE(Seen("SCSI2SD Devices"));
  EXPECT_FALSE(Seen("to a Emax"));
  EXPECT_FALSE(Seen("to an Emax"));
}

TEST_F(TargetOverwriteTest, MissingInputsAndUnknownTypesAreFatal) {
  struct Row {
    TargetOverwriteCheck check;
    const char* text;
  };
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  // Each row leaves out one input its types call for: the target drive of a disk, the target
  // record of a file, and the source of a copy.
  const std::vector<Row> rows = {
      {{.operation = 0, .targetImageType = kImageTypeEmaxIIHardDisk}, "Reasoncode is 3/1."},
      {{.operation = 0, .targetImageType = kImageTypeEmaxIIHardDiskImage}, "Reasoncode is 4/2."},
      {{.operation = 2, .targetImageType = kImageTypeEmaxIIHardDiskImage, .sourceImageType = kImageTypeEmaxIIHardDiskImage, .target = &source}, "Reasoncode is 4/3."},
  };
  for (const Row& row : rows) {
    // One key is queued per row, before the call that ends in the exit.
    keys_.Type(" ");
    int status = -1;
    ResultRecord r;
    int depth = 0;
    // The call does not return normally, so there is no outcome to compare; the exception itself
    // is the expected result.
    EXPECT_THROW(ConfirmTargetOverwrite(ctx, nullptr, &depth, row.check, nullptr, nullptr, &r, &status),
                 plat::ProcessExit);
  }
}

} // namespace
} // namespace qorv::testing
