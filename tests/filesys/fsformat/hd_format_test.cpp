/*
 * Writes file systems to an image file that stands in for hard disk E and checks which bytes
 * changed, what the messages say and which calls reached the drive. Disk() prepares the image, the
 * mapping and the recorder, and returns the location record that goes to WriteFileSystemToDisk,
 * InitializeDisk or FormatHardDisk. Faults are set after Disk() and before the call under test,
 * and count the writes to E: from there. The first tests take the write alone, with failing, torn
 * and killed chunks. Later ones cover refusals, the preparation of removable disks and, on a
 * larger disk, the whole format.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hd_format.h"
#include "platform/files.h"
#include "platform/pending_files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "prefs/physical_formats.h"

namespace qorv::testing {
namespace {

using plat::testing::DriveCall;

class HdFormatTest : public FilesysTest {
protected:
  // Drive E: a disk of `size` bytes of 0x77 with the sector size.
  LocationRecord Disk(std::size_t size, std::uint32_t sector, bool removable, ImageType imageType = kImageTypeEmaxIIHardDisk) {
    // The 0x77 bytes are the disk's old contents. A test finds where the writing ended by where
    // they begin again.
    WriteBytes("e.img", std::vector<std::uint8_t>(size, 0x77));
    plat::DriveMapping m;
    std::vector<std::string> problems;
    EXPECT_TRUE(plat::ParseDriveValue('E',
                                      "disk:" + drive_->Host("e.img") + ", sector=" + std::to_string(sector) +
                                          (removable ? ", removable" : ""),
                                      "/", m, problems));
    plat::testing::MapDrive(m);
    // Started last and anew for each disk, so Count() covers only the calls made since the latest
    // Disk().
    plat::testing::StartDriveRecorder('E');
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "EXT HD CD";
    l.fullPath = l.name;
    l.device.path = "\\\\.\\E:";
    l.device.sectorSize = sector;
    l.device.kind = 5;
    l.device.driveClass = 2;
    l.status = 1;
    return l;
  }
  std::string Bytes() { return drive_->ReadHostFile("e.img"); }
  // Counts the recorded calls of one kind on drive E. The code matters only for Control calls; for
  // an Open it is ignored.
  static int Count(DriveCall::Kind kind, plat::DWORD code = 0) {
    int n = 0;
    for (const DriveCall& c : plat::testing::RecordedDriveCalls('E'))
      if (c.kind == kind && (kind != DriveCall::Kind::Control || c.code == code)) ++n;
    return n;
  }
};

TEST_F(HdFormatTest, TheHeaderAreaIsWrittenInChunksUpToItsEnd) {
  const LocationRecord l = Disk(131072, 512, false);
  std::vector<std::uint8_t> header(65536, 0);
  // The values run from 1 to 253 and never reach 0. As 253 does not divide 16384, each chunk
  // starts at another point of the pattern, so chunks written in the wrong order would show. The
  // last 4096 bytes stay zero and must still be written.
  for (std::size_t i = 0; i < 61440; ++i) header[i] = static_cast<std::uint8_t>(i % 253 + 1);
  plat::testing::ShortenNthWrite("E:", 1, 16384); // a chunk of 16384 passes whole
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", 5, 23);
  const std::uint64_t size = 131072;
  ASSERT_TRUE(WriteFileSystemToDisk(ctx, header, 65536, l, &size, nullptr, {.progressShare = 1000}).ok());
  // 65536 bytes make four chunks of 16384. The shortened first write has been used up, so the one
  // fault still waiting is the failure set for write 5.
  EXPECT_EQ(plat::testing::PendingFaults(), 1u); // no fifth write
  const std::string disk = Bytes();
  EXPECT_TRUE(disk.substr(0, 65536) == std::string(header.begin(), header.end()));
  EXPECT_TRUE(disk.substr(65536) == std::string(65536, '\x77'));
}

// A format of a disk killed part way is named at the next start.
TEST_F(HdFormatTest, AFormatKilledPartWayIsNamedAtTheNextStart) {
  // Both processes open the journal in this folder: the child leaves its entry here and the parent
  // finds it.
  ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  std::vector<std::uint8_t> header(65536, 0);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i % 253 + 1);
  // The drive is mapped before the fork, so the child inherits the mapping and needs no setup of
  // its own.
  const LocationRecord l = Disk(131072, 512, false);
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
    // The first chunk gets through and the process dies at the second, in the middle of the format
    // and with no chance to tidy its journal entry.
    plat::testing::KillAtNthCall(plat::testing::FaultCall::WriteFile, "E:", 2);
    const std::uint64_t size = 131072;
    (void)WriteFileSystemToDisk(ctx, header, 65536, l, &size, nullptr, {.progressShare = 1000});
    // Reached only if the kill did not happen. The child then exits normally and WIFSIGNALED fails
    // in the parent. _exit also keeps the child from running the test program's exit handlers.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Opening the journal again plays the next program start: the entry left by the dead child comes
  // back as a cut disk write, with its action and its target.
  const plat::PendingFilesCleanup c = plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
  plat::ClosePendingFileJournal();
  ASSERT_EQ(c.cutDiskWrites.size(), 1u);
  EXPECT_EQ(c.cutDiskWrites[0].what, "format");
  EXPECT_EQ(c.cutDiskWrites[0].target, "the disk in drive E");
}

// A chunk whose write tears after two sectors: those reached the disk and
// the message counts them.
TEST_F(HdFormatTest, ATornChunkCountsTheBytesItMoved) {
  std::vector<std::uint8_t> header(65536, 0);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i % 253 + 1);
  const LocationRecord l = Disk(131072, 512, false);
  // The third write fails with error 23 after moving 1024 bytes. Two whole chunks and those two
  // sectors make 2 * 16384 + 1024 = 33792, the number in the message and the point where the old
  // bytes start.
  plat::testing::InjectFault({plat::testing::FaultCall::WriteFile, "E:", 3, 23, 1024});
  const std::uint64_t size = 131072;
  const ResultRecord r = WriteFileSystemToDisk(ctx, header, 65536, l, &size, nullptr, {.progressShare = 1000});
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 1695);
  EXPECT_NE(r.text.find(" Writing stopped after 33792 of 65536 bytes:"), std::string::npos) << r.text;
  const std::string disk = Bytes();
  EXPECT_TRUE(disk.substr(0, 33792) == std::string(header.begin(), header.begin() + 33792));
  EXPECT_TRUE(disk.substr(33792) == std::string(131072 - 33792, '\x77'));
}

// A failed chunk leaves the chunks before it on the disk: the message says
// how far the file system got, and the disk's bytes behind it are its old ones.
TEST_F(HdFormatTest, AFailedChunkSaysHowFarTheFileSystemGot) {
  // The wording depends on the progress. With no chunk complete, the message only says that the
  // disk may hold new data; after that it gives the bytes of the complete chunks, such as 2 *
  // 16384 = 32768 when chunk 3 fails.
  struct Case {
    int chunk; // the chunk whose write fails, from 1
    const char* note;
  };
  const std::vector<Case> cases = {
      {1, " Writing stopped before the first of 65536 bytes was complete: the disk may now hold part of the new "
          "data."},
      {3, " Writing stopped after 32768 of 65536 bytes: the disk now holds part of the new data."},
      {4, " Writing stopped after 49152 of 65536 bytes: the disk now holds part of the new data."},
  };
  std::vector<std::uint8_t> header(65536, 0);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i % 253 + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Each case starts from a disk full of 0x77 again; otherwise the chunks of the case before
    // would pass for new ones.
    const LocationRecord l = Disk(131072, 512, false);
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", c.chunk, 23);
    const std::uint64_t size = 131072;
    const ResultRecord r = WriteFileSystemToDisk(ctx, header, 65536, l, &size, nullptr, {.progressShare = 1000});
    EXPECT_EQ(r.code, 1695);
    EXPECT_NE(r.text.find(c.note), std::string::npos) << r.text;
    // The chunks before the failing one are complete and the failing one moves nothing: chunk 4
    // leaves 3 * 16384 = 49152 new bytes, and chunk 1 leaves none.
    const std::size_t done = static_cast<std::size_t>(c.chunk - 1) * 16384;
    const std::string disk = Bytes();
    EXPECT_TRUE(disk.substr(0, done) == std::string(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(done)));
    EXPECT_TRUE(disk.substr(done) == std::string(131072 - done, '\x77'));
  }
}

// An Emulator II disk gets its system area through its file system's
// sector placement: a write there that fails says as well how far the new
// data got, as the transfer counts it.
TEST_F(HdFormatTest, AFailedEmulatorIISystemAreaSaysHowFarItGot) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  meta.Kind = 0;
  // The slot counts have to fit together: 23 slots, 23 used and none free, with the loop below
  // giving bank i to slot i.
  meta.SlotCount = 23;
  meta.UsedBankCount = 23;
  meta.FreeSlotCount = 0;
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &meta.Format).ok());
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = meta.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i;
    e.status = 0;
    // Starting at 10 keeps the number at two digits up to 32, so each name is 4 + 2 + 6 spaces =
    // 12 characters long.
    e.name = "BANK" + std::to_string(10 + i) + "      ";
  }
  // The messages below count 75264 bytes in all: these 68096 and the 7168 of the generated area
  // added behind them.
  std::vector<std::uint8_t> header(68096, 0);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i % 253 + 1);
  std::vector<std::uint8_t> area;
  // The generator takes a pointer it may write through. It gets a copy, so that the writes below
  // work with the metadata as it was set up here.
  EiiFileSystemMeta source = meta;
  const ResultRecord generated =
      GenerateSamplerFileSystem(ctx, {.sourceMode = 0, .imageType = kImageTypeEmuIIHardDisk}, &source, nullptr, &area);
  ASSERT_TRUE(generated.ok()) << generated.text;
  header.insert(header.end(), area.begin(), area.end());
  // The area goes to the disk in one write: one that fails moves nothing,
  // one cut short by a full device keeps what it wrote.
  struct Case {
    std::uint32_t kept; // bytes the first write keeps; 0 it fails
    const char* note;
  };
  const std::vector<Case> cases = {
      {0, " Writing stopped before the first of 75264 bytes was complete: the disk may now hold part of the new "
          "data."},
      {4096, " Writing stopped after 4096 of 75264 bytes: the disk now holds part of the new data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    const LocationRecord l = Disk(131072, 512, false, kImageTypeEmuIIHardDisk);
    // The two faults differ in kind: the first makes the write fail with error 23, the second lets
    // it end early after 4096 bytes. Both must end in an error that names the drive.
    if (c.kept == 0) plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", 1, 23);
    else plat::testing::ShortenNthWrite("E:", 1, c.kept);
    const std::uint64_t size = 131072;
    const ResultRecord r = WriteFileSystemToDisk(ctx, header, 512, l, &size, &meta, {.progressShare = 1000});
    // This has to be read before ResetFaults(), which would clear a fault that was never reached
    // and hide that the write did not happen.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the failure was reached";
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.text.find("disk in drive E"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find(c.note), std::string::npos) << r.text;
    const std::string disk = Bytes();
    EXPECT_TRUE(disk.substr(0, c.kept) == std::string(header.begin(), header.begin() + c.kept));
    EXPECT_TRUE(disk.substr(c.kept) == std::string(131072 - c.kept, '\x77')) << "the old bytes behind it";
  }
  // A whole write says nothing of the kind, and the disk holds the area.
  const LocationRecord l = Disk(131072, 512, false, kImageTypeEmuIIHardDisk);
  // The same call with no fault set, on a fresh disk. It shows that the failures above came from
  // the faults and not from the metadata or the header.
  const std::uint64_t size = 131072;
  const ResultRecord r = WriteFileSystemToDisk(ctx, header, 512, l, &size, &meta, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(Bytes().substr(0, header.size()) == std::string(header.begin(), header.end()));
}

TEST_F(HdFormatTest, ALastPartialSectorIsPaddedWithTheFillByte) {
  const LocationRecord l = Disk(131072, 1024, false);
  // 66000 bytes fill 64 sectors of 1024 and leave 464 bytes over. The last sector is filled up
  // with 1024 - 464 = 560 zeros, so the write ends at 65 * 1024 = 66560 and the old bytes follow.
  const std::vector<std::uint8_t> header(66000, 0x41);
  // No disk size is passed here, and the write goes ahead without one.
  ASSERT_TRUE(WriteFileSystemToDisk(ctx, header, 65536, l, nullptr, nullptr, {.progressShare = 1000}).ok());
  const std::string disk = Bytes();
  EXPECT_TRUE(disk.substr(0, 66000) == std::string(66000, 'A'));
  EXPECT_TRUE(disk.substr(66000, 560) == std::string(560, '\0'));
  EXPECT_TRUE(disk.substr(66560) == std::string(131072 - 66560, '\x77'));
}

TEST_F(HdFormatTest, RefusalsComeBeforeTheDiskIsOpened) {
  const LocationRecord l = Disk(32768, 512, false);
  // The size handed over is half of the 65536 bytes to be written, which is enough to refuse the
  // write without touching the drive.
  const std::uint64_t small = 32768;
  const ResultRecord r =
      WriteFileSystemToDisk(ctx, std::vector<std::uint8_t>(65536, 1), 65536, l, &small, nullptr,
                            {.progressShare = 1000});
  EXPECT_EQ(r.code, 2469);
  EXPECT_EQ(r.text, "It's not possible to write a file system to disk in drive E, because the disk is too small");
  EXPECT_EQ(Count(DriveCall::Kind::Open), 0);
  LocationRecord image = l;
  // An image type in a record that names a drive: the type alone decides, with a severity of 'F'.
  image.imageType = kImageTypeEmuIIIHardDiskImage;
  const ResultRecord type = FormatHardDisk(ctx, image, 0, 0, nullptr, nullptr, 0, 0, nullptr, {.progressShare = 1000});
  EXPECT_EQ(type.code, 1698);
  EXPECT_EQ(type.severity, 'F');
  EXPECT_EQ(Bytes(), std::string(32768, '\x77'));
}

// Every other type is refused before the disk is opened.
TEST_F(HdFormatTest, OnlyTheHardDisksOfTheBankFamiliesAreFormatted) {
  LocationRecord l = Disk(32768, 512, false);
  // Runs from -3 to 70, then jumps to 999 and ends at 1002, so negative and far-off values are
  // refused as well as the ones between. The four types skipped below are the ones that can be
  // formatted.
  for (ImageType type{-3}; type <= 1002; type = ImageType{type == 70 ? 999 : type + 1}) {
    if (type == kImageTypeEmaxIIHardDisk || type == kImageTypeEmaxIHardDisk || type == kImageTypeEmuIIIHardDisk ||
        type == kImageTypeEmuIIHardDisk)
      continue;
    l.imageType = type;
    const ResultRecord r = FormatHardDisk(ctx, l, 0, 0, nullptr, nullptr, 0, 0, nullptr, {.progressShare = 1000});
    EXPECT_EQ(r.code, 1698) << type;
    EXPECT_EQ(r.text, "Internal error. Formatting hard disks of type " + std::to_string(type) +
                          " is not supported. QORV can not continue.");
  }
  EXPECT_EQ(Count(DriveCall::Kind::Open), 0);
  EXPECT_EQ(Bytes(), std::string(32768, '\x77'));
}

TEST_F(HdFormatTest, OnlyAWholeRemovableDiskLosesItsPartitionTable) {
  // A fixed disk is a success with nothing done: no layout is deleted and no byte changes.
  LocationRecord fixed = Disk(65536, 512, false);
  ASSERT_TRUE(InitializeDisk(ctx, fixed, 0, 0, 0, nullptr, nullptr).ok());
  EXPECT_EQ(Count(DriveCall::Kind::Control, plat::IOCTL_DISK_DELETE_DRIVE_LAYOUT), 0);
  EXPECT_EQ(Bytes(), std::string(65536, '\x77'));

  // The location record is the same as for the fixed disk, as only the mapping says "removable".
  // InitializeDisk therefore has to learn this from the drive itself.
  LocationRecord removable = Disk(65536, 512, true);
  ASSERT_TRUE(InitializeDisk(ctx, removable, 0, 0, 0, nullptr, nullptr).ok());
  EXPECT_EQ(Count(DriveCall::Kind::Control, plat::IOCTL_DISK_DELETE_DRIVE_LAYOUT), 1);
  // After the layout is deleted the first sector reads as 0xFF, and nothing behind it has changed.
  EXPECT_EQ(Bytes().substr(0, 512), std::string(512, '\xFF'));
  EXPECT_EQ(Bytes().substr(512), std::string(65536 - 512, '\x77'));
  // Share mode 0 asks for the disk exclusively, so the open fails while another handle to it
  // exists. ADiskHeldOpenElsewhereIsNotInitialized rests on this.
  EXPECT_EQ(plat::testing::RecordedDriveCalls('E')[0].share, 0u);

  // The second partition of a job, and a disk whose kind is unknown, stay.
  removable = Disk(65536, 512, true);
  // Clearing the layout for partition 2 would take away the partition before it, so the disk is
  // not even opened.
  removable.addressScheme.partitioned = kMarkerYes;
  removable.addressScheme.partitionNumber = 2;
  ASSERT_TRUE(InitializeDisk(ctx, removable, 1, 1, 0, nullptr, nullptr).ok());
  EXPECT_EQ(Count(DriveCall::Kind::Open), 0);
  // Back to a whole disk, so that only the media type below can hold the deletion back.
  removable.addressScheme = AddressScheme{};
  plat::DiskGeometry unknown;
  // Windows uses media type 0 for an unknown medium. The geometry passed in is believed over the
  // drive, which is mapped as removable and would otherwise lose its layout.
  unknown.MediaType = 0;
  unknown.BytesPerSector = 512;
  ASSERT_TRUE(InitializeDisk(ctx, removable, 0, 0, 0, nullptr, &unknown).ok());
  EXPECT_EQ(Count(DriveCall::Kind::Control, plat::IOCTL_DISK_DELETE_DRIVE_LAYOUT), 0);
  EXPECT_EQ(Bytes(), std::string(65536, '\x77'));
}

TEST_F(HdFormatTest, ADiskHeldOpenElsewhereIsNotInitialized) {
  const LocationRecord l = Disk(65536, 512, true);
  // This handle would share reading, but InitializeDisk asks for no sharing at all, so its open
  // fails for as long as the handle lives.
  const plat::HANDLE other = plat::CreateFileA("\\\\.\\E:", plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                               plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(other, plat::INVALID_HANDLE_VALUE);
  const ResultRecord r = InitializeDisk(ctx, l, 0, 0, 0, nullptr, nullptr);
  plat::CloseHandle(other);
  EXPECT_EQ(r.code, 2279);
  EXPECT_NE(r.text.find("The disk is drive E is probably in use"), std::string::npos);
  EXPECT_EQ(Bytes(), std::string(65536, '\x77'));
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

class HdFormatWholeTest : public HdFormatTest {
protected:
  // A sparse disk of 100 MB whose first megabyte holds 0x77.
  LocationRecord BigDisk(bool removable) {
    LocationRecord l = Disk(1048576, 512, removable);
    // The file grows from 1 MB to 100 MB after it has been mapped. The added part reads as zeros,
    // so tests can look for the old 0x77 bytes only in the first 1048576.
    std::filesystem::resize_file(drive_->Host("e.img"), 100u * 1048576u);
    return l;
  }
};

TEST_F(HdFormatWholeTest, AnEmaxIIDiskGetsItsHeaderAreaAndNothingMore) {
  const LocationRecord l = BigDisk(false);
  // Runs the whole path with no geometry or metadata given: the type check, the preparation and
  // the write of the header area.
  const ResultRecord r = FormatHardDisk(ctx, l, 0, 0, nullptr, nullptr, 0, 0, nullptr, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string disk = drive_->ReadHostFile("e.img");
  EXPECT_EQ(disk.substr(0, 4), "EMX2");
  // The header area is 65536 bytes and its last 4096 are zeros. They replace old 0x77 bytes, so
  // they were written and not skipped. From 65536 on the disk is as before.
  EXPECT_TRUE(disk.substr(61440, 4096) == std::string(4096, '\0'));
  EXPECT_TRUE(disk.substr(65536, 1048576 - 65536) == std::string(1048576 - 65536, '\x77'));
}

TEST_F(HdFormatWholeTest, ADiskThatCannotBePreparedIsNotWritten) {
  // The disk has to be removable, since preparing it then needs the exclusive open that the handle
  // below blocks.
  const LocationRecord l = BigDisk(true);
  const plat::HANDLE other = plat::CreateFileA("\\\\.\\E:", plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                               plat::OPEN_EXISTING, 0, 0);
  const ResultRecord r = FormatHardDisk(ctx, l, 0, 0, nullptr, nullptr, 0, 0, nullptr, {.progressShare = 1000});
  plat::CloseHandle(other);
  // This is the code InitializeDisk gives for a disk in use. FormatHardDisk passes it on and stops
  // before the first write, so the old bytes are all still there.
  EXPECT_EQ(r.code, 2279);
  EXPECT_TRUE(drive_->ReadHostFile("e.img").substr(0, 1048576) == std::string(1048576, '\x77'));
}

} // namespace
} // namespace qorv::testing
