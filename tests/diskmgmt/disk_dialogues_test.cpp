/*
 * Drives three dialogues with scripted keys on a virtual console: the warning about a medium's
 * physical size, the choice between one partition and the entire medium, and the request for a
 * DREM file name. A test queues its keys, calls the dialogue and then checks the returned values
 * and the screens. Each key read first stores the screen as it stands, so the stored list holds
 * what the dialogue showed when it waited for an answer. A dialogue that reads no key leaves the
 * list empty, which is how the tests show that nothing was asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskmgmt/partition_or_entire.h"
#include "diskmgmt/physical_format_warning.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/partition_records.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

class ScreenKeys : public plat::testing::ScriptedKeys {
public:
  explicit ScreenKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // The dump must come before the key is read, so that it holds the screen which the key
    // answers.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class DiskDialoguesTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // A fatal end then throws plat::ProcessExit, which a test can expect, instead of ending the
    // whole test program.
    plat::testing::ThrowOnExit(true);
  }
  // The text must lie within one stored screen. With no key read the result is false, so a check
  // that a text is absent means something only beside one that finds a text.
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  LocationRecord Disk(char letter, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "EXT HD CD";
    l.fullPath = l.name;
    // For the letter E this gives \\.\E:, the Windows form for opening a volume as a device.
    l.device.path = std::string("\\\\.\\") + letter + ":";
    l.status = 1;
    return l;
  }
  // Partition `number` of a medium whose profile enables `enabled` entries.
  LocationRecord Partition(LocationRecord l, int enabled, int number) {
    l.addressScheme.partitioned = kMarkerYes;
    l.addressScheme.profile.partitionType = 0;
    // The entry count stays 7 however many entries are enabled, so the number of Devices shown on
    // screen has to come from the enabled marks.
    l.addressScheme.profile.entryCount = 7;
    // With 3, entries 0 to 2 are enabled with SCSI ids 0 to 2. The count must not exceed the size
    // of the entries array.
    for (int i = 0; i < enabled; ++i) {
      PartitionEntry& e = l.addressScheme.profile.entries[static_cast<std::size_t>(i)];
      e.enabled = kMarkerYes;
      e.scsiId = static_cast<std::uint32_t>(i);
      e.sectorCount = 4096;
    }
    l.addressScheme.partitionNumber = number;
    return l;
  }
  // Returns the status of the warning: 1 to go on, 0 when the user declines. It starts at -1 so
  // that a call which leaves it unset shows up. The depth must be back at 0, so the dialogue has
  // to remove every screen object it pushed.
  int Warn(PhysicalFormatCheck check) {
    int status = -1, depth = 0;
    EXPECT_EQ(WarnPhysicalFormat(ctx, nullptr, &depth, check, &status), nullptr);
    EXPECT_EQ(depth, 0);
    return status;
  }

  // The console is declared before the keys because members are built in that order and the keys
  // keep a reference to it.
  plat::testing::VirtualConsole console_{80, 25};
  ScreenKeys keys_{console_};
};

constexpr std::uint64_t kMb = 1048576;

TEST_F(DiskDialoguesTest, VerdictsThatNeedNoWarningShowNothing) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  // The target has 1 byte for a request of 500 MB, yet no warning comes: the verdict decides, not
  // the two sizes.
  for (const int verdict : {0, 2, 5}) {
    EXPECT_EQ(Warn({.operation = 3, .verdict = verdict, .source = &source, .requestedSize = 500 * kMb,
                    .target = FileLocation("t.img", kImageTypeEmaxIIHardDiskImage), .physicalSize = 1}),
              1);
  }
  EXPECT_TRUE(keys_.screens.empty());
}

TEST_F(DiskDialoguesTest, AFormatTooLargeForTheImageSaysBothSizes) {
  keys_.Type("y");
  EXPECT_EQ(Warn({.verdict = 1,
                  .requestedSize = 120 * kMb,
                  .target = FileLocation("t.img", kImageTypeEmaxIIHardDiskImage),
                  .physicalSize = static_cast<std::int64_t>(100 * kMb),
                  .samplerName = "Emax-II"}),
            1);
  EXPECT_TRUE(Seen("QORV detected that file t.img"));
  EXPECT_TRUE(Seen("has a size of 100MB."));
  EXPECT_TRUE(Seen("This is too small for being formatted to a size of 120MB."));
  EXPECT_TRUE(Seen("QORV can not guarantee that the Emax-II sampler will be able to use"));
  EXPECT_TRUE(Seen("the hard disk in a reliable way after the format process has completed."));
  // Without this, texts from the first call could satisfy the checks on the second.
  keys_.screens.clear();
  keys_.Type("n");
  EXPECT_EQ(Warn({.verdict = 1,
                  .requestedSize = 100 * kMb + 1,
                  .target = FileLocation("t.img", kImageTypeEmaxIIHardDiskImage),
                  .physicalSize = static_cast<std::int64_t>(100 * kMb)}),
            0);
  EXPECT_TRUE(Seen("formatted to a size of 101MB."));
  // No sampler name was given this time, so the sentence falls back to plain "the sampler".
  EXPECT_TRUE(Seen("QORV can not guarantee that the sampler will be able to use"));
}

TEST_F(DiskDialoguesTest, RestoringAnEntireMediumNamesAllItsDevices) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  keys_.Type("n");
  // The entire medium with partition type 0 changes the wording from "the hard disk" to "all
  // SCSI2SD Devices on the hard disk".
  EXPECT_EQ(Warn({.operation = 1, .entireMedium = 1, .partitionType = 0, .verdict = 1, .source = &source,
                  .requestedSize = 300 * kMb, .target = Disk('E', kImageTypeEmaxIIHardDisk),
                  .physicalSize = 200 * 1048576LL,
                  .samplerName = "Emax-II"}),
            0);
  EXPECT_TRUE(Seen("QORV detected that the disk in drive E has a size of 200MB."));
  EXPECT_TRUE(Seen("This is too small for restoring the selected hard disk image"));
  EXPECT_TRUE(Seen("source.img with size 300MB."));
  EXPECT_TRUE(Seen("all SCSI2SD Devices on the hard disk"));
  EXPECT_TRUE(Seen("in a reliable way after the restore process has completed."));
  EXPECT_FALSE(Seen("the hard disk in a reliable way"));
}

TEST_F(DiskDialoguesTest, AnUnknownSizeAdvisesFormattingOnlyOnADisk) {
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  keys_.Type("y");
  EXPECT_EQ(Warn({.operation = 3, .verdict = 3, .source = &source, .requestedSize = 10 * kMb,
                  .target = Disk('E', kImageTypeEmaxIIHardDisk), .physicalSize = 0}),
            1);
  EXPECT_TRUE(Seen("has an unknown size."));
  EXPECT_TRUE(Seen("It is highly recommended to physically format the hard disk first."));
  EXPECT_TRUE(Seen("This should preferably be done on the sampler itself."));
  keys_.screens.clear();
  keys_.Type("y");
  EXPECT_EQ(Warn({.operation = 3, .verdict = 3, .source = &source, .requestedSize = 10 * kMb,
                  .target = FileLocation("t.img", kImageTypeEmaxIIHardDiskImage), .physicalSize = 0}),
            1);
  EXPECT_TRUE(Seen("has an unknown size."));
  // The advice depends on the target being a disk; the check before this one proves that the
  // warning itself was shown.
  EXPECT_FALSE(Seen("physically format"));
}

TEST_F(DiskDialoguesTest, MissingInputsOfTheWarningAreFatal) {
  int depth = 0, status = -1;
  keys_.Type("  ");
  EXPECT_THROW(WarnPhysicalFormat(ctx, nullptr, &depth, {.operation = 2, .verdict = 1}, &status), plat::ProcessExit);
  const LocationRecord source = FileLocation("source.img", kImageTypeEmaxIIHardDiskImage);
  // Here the source is present, but the entire medium is asked for without a partition type.
  EXPECT_THROW(WarnPhysicalFormat(ctx, nullptr, &depth, {.operation = 2, .entireMedium = 1, .source = &source},
                                  &status),
               plat::ProcessExit);
}

struct ChoiceOutcome {
  int choice = -1, status = -1;
  LocationRecord chosen;
};

TEST_F(DiskDialoguesTest, AWholeOrUnpartitionedMediumIsNotAsked) {
  // Partition number -1 stands for the whole medium, so there is no single partition to choose.
  const LocationRecord whole = Partition(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 3, -1);
  const LocationRecord plain = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  for (const LocationRecord& l : {whole, plain}) {
    ChoiceOutcome o;
    int depth = 0;
    (void)ChooseSelectedOrEntire(ctx, nullptr, &depth, 0, l, 1, &o.choice, &o.chosen, &o.status);
    EXPECT_EQ(o.status, 1);
    // The previous answer passed in is 1, yet the choice is 0: an earlier answer does not count
    // when the question is not put.
    EXPECT_EQ(o.choice, 0);
    EXPECT_EQ(o.chosen.addressScheme.partitionNumber, l.addressScheme.partitionNumber);
  }
  EXPECT_TRUE(keys_.screens.empty());
}

TEST_F(DiskDialoguesTest, TheEntireMediumBecomesTheGenericPartitionedType) {
  // One run of the question. The keys answer it, the previous answer sets the preselected item,
  // and the last four fields are the expected results; a null item2 skips the check of the menu
  // text.
  struct Row {
    LocationRecord source;
    int enabled;
    const char* keys;
    int previous;
    int choice;
    ImageType imageType;
    int number;
    const char* item2;
  };
  const std::vector<Row> rows = {
      {FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 3, "2\r", 0, 1, kImageTypePartitionedHardDiskImage, -1,
       "Copy the entire SCSI2SD hard disk image containing 3 Devices"},
      {Disk('E', kImageTypeEmaxIIHardDisk), 1, "2\r", 0, 1, kImageTypePartitionedHardDisk, -1,
       "Copy the entire SCSI2SD hard disk containing 1 Device"},
      {FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 3, "\r", 1, 1, kImageTypePartitionedHardDiskImage, -1,
       nullptr}, // the previous answer is preselected
      {FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 3, "1\r", 1, 0, kImageTypeEmaxIIHardDiskImage, 2, nullptr},
  };
  for (const Row& row : rows) {
    keys_.screens.clear();
    keys_.Type(row.keys);
    ChoiceOutcome o;
    // Each row starts from partition 2. Choosing the entire medium turns that into -1 and swaps
    // the image type, while choosing the partition keeps both.
    int depth = 0;
    (void)ChooseSelectedOrEntire(ctx, nullptr, &depth, 0, Partition(row.source, row.enabled, 2), row.previous,
                                 &o.choice, &o.chosen, &o.status);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.choice, row.choice);
    EXPECT_EQ(o.chosen.imageType, row.imageType);
    EXPECT_EQ(o.chosen.addressScheme.partitionNumber, row.number);
    EXPECT_TRUE(Seen("YOU SELECTED ")) << keys_.screens.front();
    EXPECT_TRUE(Seen("OR SHOULD QORV COPY THE ENTIRE SCSI2SD HARD DISK"));
    if (row.item2 != nullptr) {
      EXPECT_TRUE(Seen(row.item2)) << keys_.screens.front();
    }
  }
  keys_.Type("\x1b");
  ChoiceOutcome o;
  int depth = 0;
  const LocationRecord one = Partition(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 3, 2);
  (void)ChooseSelectedOrEntire(ctx, nullptr, &depth, 0, one, 0, &o.choice, &o.chosen, &o.status);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.choice, 0);
  // Escape gives status 0, and the record handed back still has the type of the selected image.
  EXPECT_EQ(o.chosen.imageType, kImageTypeEmaxIIHardDiskImage);
}

TEST_F(DiskDialoguesTest, AFreeDremNameIsTakenWithoutAScreen) {
  WriteBytes("bank.img", {1, 2, 3});
  LocationRecord image = FileLocation("bank.img", kImageTypeEmuIIHardDiskImage);
  LocationRecord drem;
  int shown = -1, status = -1, depth = 0;
  (void)AskDremFileName(ctx, nullptr, &depth, image, &drem, &shown, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(shown, 0);
  // Both paths are cut at their last dot, so folder and base name must agree. The next check is
  // needed because two identical paths would pass this one.
  EXPECT_EQ(drem.fullPath.substr(0, drem.fullPath.rfind('.')), image.fullPath.substr(0, image.fullPath.rfind('.')));
  EXPECT_NE(drem.fullPath, image.fullPath);
  EXPECT_TRUE(keys_.screens.empty());
}

TEST_F(DiskDialoguesTest, AnExistingDremFileAsksAndMayBeCancelled) {
  WriteBytes("bank.img", {1, 2, 3});
  LocationRecord image = FileLocation("bank.img", kImageTypeEmuIIHardDiskImage);
  LocationRecord drem;
  int shown = -1, status = -1, depth = 0;
  (void)AskDremFileName(ctx, nullptr, &depth, image, &drem, &shown, &status);
  // The name found here is used to create a file next, so the test stops if there is none.
  ASSERT_EQ(status, 1);
  // Creating the proposed file makes the name taken, so the same call now has to ask.
  WriteBytes(drem.name, {4});
  keys_.Type("\x1b\x1b\x1b\x1b");
  LocationRecord again;
  (void)AskDremFileName(ctx, nullptr, &depth, image, &again, &shown, &status);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(again.imageType, kImageTypeEmuIIDremConfig);
  // After cancelling, the record has its image type but no path, so the status must be checked
  // before the path is used.
  EXPECT_TRUE(again.fullPath.empty());
  EXPECT_TRUE(Seen("PLEASE SPECIFY A NAME FOR THE ")) << (keys_.screens.empty() ? "" : keys_.screens.front());
}

} // namespace
} // namespace qorv::testing
