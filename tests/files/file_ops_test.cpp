/*
 * Tests checked deletion and the writing of byte ranges to files, HxC images, raw drives and
 * partitions. A write from offset 0 without the keep flag replaces an ordinary file through a
 * temporary one and a rename, while a write further in changes the file where it stands. Faults
 * injected into single platform calls show what remains after a failure at a given step. The
 * checks look at the result code, the message, the stored bytes and the names left in the folder.
 */
#include "catalogue/image_types.h"
#include "files/file_ops.h"

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/host_files.h"
#include "files/program_drive_fixture.h"
#include "media/hfe_geometry.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"

namespace qorv {
namespace {

using HostFileOpsTest = testing::ProgramDriveTest;

TEST_F(HostFileOpsTest, DeleteFileChecked) {
  Touch("Images/A.EB1");
  EXPECT_TRUE(DeleteFileChecked(ctx, Win("Images\\A.EB1")).ok());
  EXPECT_TRUE(Names("Images").empty());
  Touch("Images/B.EB1");
  EXPECT_TRUE(DeleteFileChecked(ctx, "Images\\B.EB1").ok()) << "relative to the program folder";
  EXPECT_TRUE(Names("Images").empty());

  // A path that ends in a backslash names a folder and no file, so it must be refused like an
  // empty one, before a deletion is tried.
  for (const char* empty : {"", "P:\\QORV\\Images\\"}) {
    ResultRecord r = DeleteFileChecked(ctx, empty);
    EXPECT_EQ(r.code, 617);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, "File could not be deleted because the file name is empty");
  }
  // Errorcode 2 is the Windows code for a file that was not found.
  ResultRecord r = DeleteFileChecked(ctx, Win("Images\\GONE.EB1"));
  EXPECT_EQ(r.code, 617);
  EXPECT_EQ(r.text, "File P:\\QORV\\Images\\GONE.EB1 could not be deleted. Errorcode 2");
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

class WriteBufferTest : public testing::ProgramDriveTest {
protected:
  // The span borrows the string's bytes. A temporary such as Bytes("XYZ") lasts until the end of
  // the full expression, which covers the call, but a span kept in a variable would outlive it.
  static std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  std::string Read(const std::string& relative) { return drive_->ReadHostFile("QORV/" + relative); }
};

TEST_F(WriteBufferTest, WholeFilesAndRanges) {
  // Ranges name their first and last byte, both included, so 0 to 0 writes one byte even though
  // the buffer holds three.
  const std::string path = Win("Images\\OUT.BIN");
  // One byte, first = last.
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 0, 0, 0, Bytes("XYZ")).ok());
  EXPECT_EQ(Read("Images/OUT.BIN"), "X");
  // Made anew from offset 0: a longer old file is cut to what is written.
  Touch("Images/OUT.BIN", "0123456789");
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 0, 2, 0, Bytes("abc")).ok());
  EXPECT_EQ(Read("Images/OUT.BIN"), "abc");
  // With keep 1 the rest stays; further in, the range is overwritten in place.
  Touch("Images/OUT.BIN", "0123456789");
  // Traced through: keep 1 turns 0123456789 into ab23456789, then the range 5 to 6 turns that into
  // ab234xy789. The second call has keep 0 and still spares the rest, because it does not start at
  // 0.
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 0, 1, 1, Bytes("ab")).ok());
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, "Images\\OUT.BIN", nullptr, 5, 6, 0, Bytes("xy")).ok());
  EXPECT_EQ(Read("Images/OUT.BIN"), "ab234xy789");
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"OUT.BIN"})) << "no temporary file left";
}

TEST_F(WriteBufferTest, Failures) {
  // Further in, the file must exist: nothing is created.
  ResultRecord r = WriteBufferToFile(ctx, kImageTypeNone, Win("Images\\NEW.BIN"), nullptr, 4, 5, 0, Bytes("ab"));
  EXPECT_EQ(r.code, 614);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem opening file " + Win("Images\\NEW.BIN") + ". Reasoncode is 2.");
  EXPECT_TRUE(Names("Images").empty());

  // A read-only file is not replaced, and no temporary file stays behind.
  Touch("Images/RO.BIN", "old");
  // The attribute has to be looked at before replacing, since the new contents would otherwise be
  // put together in a separate file and the old one swapped out.
  ASSERT_TRUE(plat::SetFileAttributesA(Win("Images\\RO.BIN"), plat::FILE_ATTRIBUTE_READONLY));
  r = WriteBufferToFile(ctx, kImageTypeNone, Win("Images\\RO.BIN"), nullptr, 0, 2, 0, Bytes("new"));
  EXPECT_EQ(r.code, 614);
  EXPECT_EQ(Read("Images/RO.BIN"), "old");
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"RO.BIN"}));

  // A file in use without write sharing is refused too.
  Touch("Images/BUSY.BIN", "old");
  // The handle shares reading but not writing, so it stays open across the write and is closed
  // before the contents are compared.
  const plat::HANDLE reader = plat::CreateFileA(Win("Images\\BUSY.BIN"), plat::GENERIC_READ,
                                                plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(reader, plat::INVALID_HANDLE_VALUE);
  r = WriteBufferToFile(ctx, kImageTypeNone, Win("Images\\BUSY.BIN"), nullptr, 0, 2, 0, Bytes("new"));
  plat::CloseHandle(reader);
  EXPECT_EQ(r.code, 614);
  EXPECT_EQ(Read("Images/BUSY.BIN"), "old");

  // A missing folder, and a range the buffer does not hold.
  EXPECT_EQ(WriteBufferToFile(ctx, kImageTypeNone, Win("None\\A.BIN"), nullptr, 0, 0, 0, Bytes("a")).code, 614);
  // The range 0 to 3 needs four bytes and the buffer has three; the next line's range ends before
  // it starts. Both are refused with the code of a failed write.
  EXPECT_EQ(WriteBufferToFile(ctx, kImageTypeNone, Win("Images\\A.BIN"), nullptr, 0, 3, 0, Bytes("abc")).code, 616);
  EXPECT_EQ(WriteBufferToFile(ctx, kImageTypeNone, Win("Images\\A.BIN"), nullptr, 3, 2, 0, Bytes("abc")).code, 616);
}

// The old contents must survive a failing write, flush, close or rename, and the temporary file
// must be gone. Messages name the target the caller gave, even where the failing call worked on
// the temporary file.
TEST_F(WriteBufferTest, AWholeFileWriteThatFailsAtAnyStepLeavesTheOldFile) {
  using plat::testing::FaultCall;
  struct Case {
    plat::testing::Fault fault;
    std::int32_t code;
    const char* text; // after the file's name
  };
  const std::string target = Win("Images\\OUT.BIN");
  // A fault gives the call, a path pattern, which matching call to strike, the error and a byte
  // limit. With ERROR_SUCCESS and a limit of 100 the write reports success but takes just 100
  // bytes; that short write must be noticed and is told as reason 112.
  const Case cases[] = {
      {{FaultCall::WriteFile, "P:\\QORV\\Images\\*.tmp", 1, plat::ERROR_IO_DEVICE, 0}, 616,
       ". Reasoncode is 1117."},
      {{FaultCall::WriteFile, "P:", 1, plat::ERROR_SUCCESS, 100}, 616, ". Reasoncode is 112."},
      {{FaultCall::FlushFileBuffers, "P:", 1, plat::ERROR_IO_DEVICE, 0}, 616, ". Reasoncode is 1117."},
      {{FaultCall::CloseHandle, "P:\\QORV\\Images\\*.tmp", 1, plat::ERROR_GEN_FAILURE, 0}, 2104,
       ". Reasoncode is 31."},
      {{FaultCall::MoveFileExA, "P:", 1, plat::ERROR_ACCESS_DENIED, 0}, 616, ". Reasoncode is 5."},
  };
  const std::string old = "the old contents";
  const std::string fresh(5000, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + c.text);
    plat::testing::ResetFaults();
    // The old file is laid down again before the fault is armed, so a row does not depend on what
    // the row before it left.
    Touch("Images/OUT.BIN", old);
    plat::testing::InjectFault(c.fault);
    // The last offset is the size less one: 5000 bytes are the range 0 to 4999.
    const ResultRecord r = WriteBufferToFile(ctx, kImageTypeNone, target, nullptr, 0, fresh.size() - 1, 0, Bytes(fresh));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    const char* verb = c.code == 2104 ? "Problem closing file " : "Problem writing file ";
    EXPECT_EQ(r.text, verb + target + c.text);
    // A fault still pending would mean that the failing step was not run, and the unchanged file
    // would then prove nothing.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the step was reached";
    EXPECT_EQ(Read("Images/OUT.BIN"), old);
    EXPECT_EQ(Names("Images"), (std::vector<std::string>{"OUT.BIN"})) << "no temporary file left";
  }
  // A close failure after a write failure is told as well.
  plat::testing::FailNthCall(FaultCall::WriteFile, "P:", 1, plat::ERROR_IO_DEVICE);
  plat::testing::FailNthCall(FaultCall::CloseHandle, "P:\\QORV\\Images\\*.tmp", 1, plat::ERROR_GEN_FAILURE);
  const ResultRecord r = WriteBufferToFile(ctx, kImageTypeNone, target, nullptr, 0, 2, 0, Bytes("new"));
  EXPECT_EQ(r.code, 616);
  EXPECT_EQ(r.text, "Problem writing file " + target + ". Reasoncode is 1117., Problem closing file " +
                        target + ". Reasoncode is 31. (additional errorcode 2104)");
  EXPECT_EQ(Read("Images/OUT.BIN"), old);
}

// A new file in the temporary folder is the run's own: it is written where it
// goes, without a flush or a rename, and a failure leaves no file there. A
// file that stands there is replaced as any other.
TEST_F(WriteBufferTest, ANewFileInTheTemporaryFolderIsWrittenInPlace) {
  using plat::testing::FaultCall;
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
  // The folder must be registered as the temporary one before the write, since that decides
  // whether a new file is written in place.
  SetTypeFolder(ctx, kImageTypeTemporary, 0, Win("Temp\\").c_str());
  const std::string target = Win("Temp\\WORK.BIN");
  const std::string fresh(5000, 'n');
  // These two faults are traps: they must still be pending after the write, which proves that no
  // flush or rename was called.
  plat::testing::FailNthCall(FaultCall::FlushFileBuffers, "P:", 1, plat::ERROR_IO_DEVICE);
  plat::testing::FailNthCall(FaultCall::MoveFileExA, "P:", 1, plat::ERROR_ACCESS_DENIED);
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, target, nullptr, 0, fresh.size() - 1, 0, Bytes(fresh)).ok());
  EXPECT_EQ(plat::testing::PendingFaults(), 2u) << "neither flushed nor renamed";
  EXPECT_EQ(Read("Temp/WORK.BIN"), fresh);
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"WORK.BIN"}));

  struct Case {
    plat::testing::Fault fault;
    std::int32_t code;
    const char* text; // after the file's name
  };
  // The patterns name NEW.BIN itself instead of *.tmp, because the bytes go straight to the
  // target. There is no old file to go back to, so a failure has to remove the partly written one.
  const Case cases[] = {
      {{FaultCall::WriteFile, "P:\\QORV\\Temp\\NEW.BIN", 1, plat::ERROR_IO_DEVICE, 0}, 616, ". Reasoncode is 1117."},
      {{FaultCall::WriteFile, "P:", 1, plat::ERROR_SUCCESS, 100}, 616, ". Reasoncode is 112."},
      {{FaultCall::CloseHandle, "P:\\QORV\\Temp\\NEW.BIN", 1, plat::ERROR_GEN_FAILURE, 0}, 2104, ". Reasoncode is 31."},
  };
  const std::string made = Win("Temp\\NEW.BIN");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + c.text);
    plat::testing::ResetFaults();
    plat::testing::InjectFault(c.fault);
    const ResultRecord r = WriteBufferToFile(ctx, kImageTypeNone, made, nullptr, 0, fresh.size() - 1, 0, Bytes(fresh));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    const char* verb = c.code == 2104 ? "Problem closing file " : "Problem writing file ";
    EXPECT_EQ(r.text, verb + made + c.text);
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the step was reached";
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"WORK.BIN"})) << "no part of the new file left";
  }

  // The file that stands keeps its contents through a failing flush or rename.
  for (const FaultCall call : {FaultCall::FlushFileBuffers, FaultCall::MoveFileExA}) {
    plat::testing::ResetFaults();
    plat::testing::FailNthCall(call, "P:", 1, plat::ERROR_IO_DEVICE);
    const ResultRecord r = WriteBufferToFile(ctx, kImageTypeNone, target, nullptr, 0, 2, 0, Bytes("new"));
    EXPECT_EQ(r.code, 616);
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the step was reached";
    EXPECT_EQ(Read("Temp/WORK.BIN"), fresh);
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"WORK.BIN"})) << "no temporary file left";
  }
  plat::testing::ResetFaults();
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, target, nullptr, 0, 2, 0, Bytes("new")).ok());
  // Three bytes replace 5000; nothing of the longer file may remain.
  EXPECT_EQ(Read("Temp/WORK.BIN"), "new");
}

// An HxC image made anew is encoded beside the old file and replaces it only
// when complete: a failing write, flush, close or rename leaves every byte of
// the old image, and the message names the user's file.
TEST_F(WriteBufferTest, AWholeHxcImageWriteThatFailsAtAnyStepLeavesTheOldImage) {
  using plat::testing::FaultCall;
  struct Case {
    plat::testing::Fault fault;
    std::int32_t code;
  };
  const Case cases[] = {
      {{FaultCall::WriteFile, "P:\\QORV\\Images\\*.tmp", 1, plat::ERROR_IO_DEVICE, 0}, 616},
      {{FaultCall::WriteFile, "P:", 1, plat::ERROR_DISK_FULL, 0}, 616},
      {{FaultCall::WriteFile, "P:", 1, plat::ERROR_SUCCESS, 1024}, 616},
      {{FaultCall::FlushFileBuffers, "P:", 1, plat::ERROR_IO_DEVICE, 0}, 616},
      {{FaultCall::FlushFileBuffers, "P:", 1, plat::ERROR_DISK_FULL, 0}, 616},
      {{FaultCall::CloseHandle, "P:\\QORV\\Images\\*.tmp", 1, plat::ERROR_IO_DEVICE, 0}, 2104},
      {{FaultCall::MoveFileExA, "P:", 1, plat::ERROR_IO_DEVICE, 0}, 616},
      {{FaultCall::MoveFileExA, "P:", 1, plat::ERROR_DISK_FULL, 0}, 616},
  };
  // The image size differs by type and variant, so it is asked for in each round and the buffers
  // are sized from it.
  for (const ImageType t : {kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage,
                            kImageTypeEmaxIIHxcImage, kImageTypeAkaiHxcImage, kImageTypeEmuIIIOsHxcImage}) {
    SCOPED_TRACE(t);
    std::int32_t size = 0;
    ASSERT_TRUE(GetFixedImageSize(ctx, t, GetHfeVariant(ctx, t, -1, nullptr), 1, &size, nullptr).ok());
    const std::string target = Win("Images\\DISK.HFE");
    std::string data(static_cast<std::size_t>(size), '\0');
    // i * 13 repeats after 256 bytes, so i / 4096 is added to tell later stretches apart: byte 0
    // holds 0 and byte 4096 holds 1.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13 + i / 4096);
    plat::testing::ResetFaults();
    ASSERT_TRUE(WriteBufferToFile(ctx, t, target, nullptr, 0, data.size() - 1, 0, Bytes(data)).ok());
    const std::string old = Read("Images/DISK.HFE");
    std::vector<std::uint8_t> back(data.size());
    // Reading through the same image type decodes the data again. This proves that the first image
    // is sound before its encoded bytes, kept in old, serve as the yardstick for the failures.
    ASSERT_TRUE(ReadFileRange(ctx, t, target, nullptr, 0, back.size() - 1, back).ok());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin(), [](std::uint8_t a, char b) {
      return a == static_cast<std::uint8_t>(b);
    })) << "the image holds what was written";

    const std::string fresh(data.size(), 'n');
    // Every step for one type; the first write's failure for the others.
    const std::size_t count = t == kImageTypeEmaxIHxcImage ? std::size(cases) : 1;
    for (std::size_t k = 0; k < count; ++k) {
      const Case& c = cases[k];
      SCOPED_TRACE(k);
      plat::testing::ResetFaults();
      plat::testing::InjectFault(c.fault);
      const ResultRecord r = WriteBufferToFile(ctx, t, target, nullptr, 0, fresh.size() - 1, 0, Bytes(fresh));
      EXPECT_EQ(r.code, c.code);
      EXPECT_NE(r.text.find(target + ". Reasoncode is"), std::string::npos) << r.text;
      // The caller does not know the temporary name, so it must not show in the message.
      EXPECT_EQ(r.text.find(".tmp"), std::string::npos) << r.text;
      EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the step was reached";
      // EXPECT_TRUE on the comparison keeps gtest from printing two whole images when they differ.
      EXPECT_TRUE(Read("Images/DISK.HFE") == old) << "the old image is byte-identical";
      EXPECT_EQ(Names("Images"), (std::vector<std::string>{"DISK.HFE"})) << "no temporary file left";
    }
  }
}

// A drive cannot be swapped by a rename, so a failing write leaves a part behind, and the message
// must say where it stopped.
TEST_F(WriteBufferTest, ARawDriveWriteThatFailsHalfWayNamesTheSector) {
  constexpr std::size_t kSector = 512;
  constexpr plat::DWORD kWriteFault = 29;
  // The hooks and the mapping of drive B to the image file must be in place before the device path
  // is opened.
  plat::InstallRawDeviceHooks();
  Touch("b.img", std::string(20 * kSector, '\0'));
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive_->Host("QORV/b.img"), "/", m, problems));
  plat::testing::MapDrive(m);

  // Sectors 4 to 11 are written; the device takes four of them and then fails.
  using plat::testing::FaultCall;
  // The device takes 4 * 512 = 2048 bytes before it fails. Counted from first sector 4, that puts
  // the stop at sector 4 + 4 = 8.
  plat::testing::InjectFault({FaultCall::WriteFile, "\\\\.\\B:", 1, kWriteFault, 4 * kSector});
  const std::string data(8 * kSector, 'w');
  const ResultRecord r =
      WriteBufferToFile(ctx, kImageTypeEmaxFloppyDisk, "\\\\.\\B:", nullptr, 4 * kSector, 12 * kSector - 1, 1, Bytes(data));
  EXPECT_EQ(r.code, 616);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem writing disk in drive B. Reasoncode is 29. The write stopped at sector 8");
  // What was written before the failure stays; nothing after it was touched.
  const std::string disk = Read("b.img");
  EXPECT_EQ(disk.substr(0, 4 * kSector), std::string(4 * kSector, '\0'));
  EXPECT_EQ(disk.substr(4 * kSector, 4 * kSector), std::string(4 * kSector, 'w'));
  // Sectors 8 to 19 are the remaining 12 of the 20; they include 8 to 11, which were asked for but
  // not reached.
  EXPECT_EQ(disk.substr(8 * kSector), std::string(12 * kSector, '\0'));
}

// Offsets count from the start of the partition: range 0 to 1 lands at byte 2097152 of the 4 MiB
// image. Although it starts at 0 with keep 0, the write must not replace the file, or whatever
// lies outside the partition would be lost.
TEST_F(WriteBufferTest, IntoAPartition) {
  const AddressScheme s = MakeCardImage("Images/CARD.IMG");
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeEmaxIHardDiskImage, Win("Images\\CARD.IMG"), &s, 0, 1, 0, Bytes("ZZ")).ok());
  const std::string image = Read("Images/CARD.IMG");
  ASSERT_EQ(image.size(), 4u << 20) << "the image is written in place, not made anew";
  EXPECT_EQ(image.substr(2u << 20, 6), "ZZART2");
}

} // namespace
} // namespace qorv
