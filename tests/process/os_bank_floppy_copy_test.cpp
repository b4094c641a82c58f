/*
 * Runs CopyOperatingSystem with the floppy medium copy function on image files of the fixture's
 * drive and compares their bytes afterwards. Tests put files on the drive by host path, Name
 * describes the same files by program path, and Copy hands two such records to the function under
 * test. Known byte patterns show which image range each part of a bank came from or went to. Error
 * cases check the severity, the message or code, and that the target kept its old content. The
 * table of allowed type pairs is tested alone, without a drive.
 */
#include "process/os_bank_floppy_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/program_drive_fixture.h"
#include "media/hfe_geometry.h"
#include "platform/testing/faults.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/testing/virtual_console.h"
#include "records/location.h"

namespace qorv {
namespace {

class OsCopyProcessTest : public testing::ProgramDriveTest {
protected:
  // The record's path and the host path used by Read and PutEmaxIIImage must lead to the same
  // file: "BANK.EMX" is QORV/Images/BANK.EMX on the host side and Images\BANK.EMX under the
  // program folder here. The file itself need not exist.
  FileNameRecord Name(const std::string& file, ImageType type) {
    FileNameRecord n;
    InitFileNameRecord(ctx, &n);
    n.location = NewLocation(ctx);
    n.location.imageType = type;
    n.location.name = file;
    n.location.fullPath = Win("Images\\" + file);
    n.location.status = 1;
    return n;
  }
  // An Emax II floppy image whose every byte tells its offset.
  std::string PutEmaxIIImage(const std::string& file) {
    std::string image(819200, '\0');
    // The term i * 31 repeats every 256 bytes, so i / 4096 is added to tell the 200 blocks of 4096
    // bytes apart. Offset 0x2E000 starts block 46 and holds 0x2E, while offset 0x37000 starts
    // block 55 and holds 0x37. Data taken from a wrong block therefore fails the comparison.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 31 + i / 4096) & 0xFF);
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/" + file, image));
    return image;
  }
  std::string Read(const std::string& file) const { return drive_->ReadHostFile("QORV/Images/" + file); }
  // The request keeps only the addresses of both records. Callers may pass temporaries, because
  // these live until the full expression with the call has ended.
  ResultRecord Copy(const FileNameRecord& from, const FileNameRecord& to) {
    CopyFunctionRequest task;
    task.sourceName = &from;
    task.targetName = &to;
    task.copyFunction = CopyFunction::kFloppyMediumCopy;
    return CopyOperatingSystem(ctx, &task, nullptr, nullptr, {});
  }
  plat::testing::VirtualConsole console{80, 25};
};

TEST_F(OsCopyProcessTest, EmaxIIImageToMissingEmxFileCreatesItAndWritesTheBankAreas) {
  const std::string image = PutEmaxIIImage("DISK.EII");
  const ResultRecord r = Copy(Name("DISK.EII", kImageTypeEmaxIIFloppyImage), Name("BANK.EMX", kImageTypeEmaxIIEmx));
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string emx = Read("BANK.EMX");
  ASSERT_GE(emx.size(), 39u + 552960u);
  // A bank is two image ranges joined without the gap between them: 0x7000 bytes from 0x2E000 and
  // 0x80000 bytes from 0x37000, together 552960. In the EMX file they follow the first 39 bytes,
  // so bank byte 0x7000, file offset 39 + 0x7000, comes from image offset 0x37000.
  const std::string expected = image.substr(0x2E000, 0x35000 - 0x2E000) + image.substr(0x37000, 0xB7000 - 0x37000);
  EXPECT_EQ(emx.substr(39, expected.size()), expected);
  EXPECT_EQ(Read("DISK.EII"), image); // the source is only read
}

TEST_F(OsCopyProcessTest, EmxFileOntoAnEmaxIIImageWritesOnlyItsBankAreas) {
  // 552999 is 39 leading bytes plus the 552960 bank bytes. The leading bytes stay zero here, and
  // the pattern starts with the bank itself.
  std::string emx(552999, '\0');
  for (std::size_t i = 39; i < emx.size(); ++i) emx[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/BANK.EMX", emx));
  const std::string bank = emx.substr(39);

  // An existing image keeps everything outside the bank areas.
  const std::string image = PutEmaxIIImage("DISK.EII");
  ResultRecord r = Copy(Name("BANK.EMX", kImageTypeEmaxIIEmx), Name("DISK.EII", kImageTypeEmaxIIFloppyImage));
  ASSERT_TRUE(r.ok()) << r.text;
  std::string expected = image;
  expected.replace(0x2E000, 0x7000, bank.substr(0, 0x7000));
  expected.replace(0x37000, 0x80000, bank.substr(0x7000, 0x80000));
  const std::string written = Read("DISK.EII");
  ASSERT_EQ(written.size(), image.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 819200 bytes.
  EXPECT_TRUE(written == expected) << "only the parameter block and the sample area change";

  // A missing image is made in its empty state first.
  r = Copy(Name("BANK.EMX", kImageTypeEmaxIIEmx), Name("NEW.EII", kImageTypeEmaxIIFloppyImage));
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string made = Read("NEW.EII");
  ASSERT_EQ(made.size(), 819200u);
  EXPECT_EQ(made.substr(0x2E000, 0x7000), bank.substr(0, 0x7000));
  EXPECT_EQ(made.substr(0x37000, 0x80000), bank.substr(0x7000, 0x80000));
  EXPECT_EQ(Read("BANK.EMX"), emx); // the source is only read
}

// A bank copied onto an existing floppy or HxC image file goes into a copy of
// the image that replaces it only when complete: whichever write, flush,
// close or rename of the copy fails, with a device error or a full disk, the
// old image keeps every byte and the message names it.
TEST_F(OsCopyProcessTest, AFailingWriteOntoAnImageFileLeavesTheOldImage) {
  using plat::testing::FaultCall;
  std::string emx(552999, '\0');
  for (std::size_t i = 39; i < emx.size(); ++i) emx[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/BANK.EMX", emx));
  PutEmaxIIImage("DISK.EII");
  {
    std::int32_t size = 0;
    ASSERT_TRUE(GetFixedImageSize(ctx, kImageTypeEmaxIIHxcImage, GetHfeVariant(ctx, kImageTypeEmaxIIHxcImage, -1, nullptr),
                                  1, &size, nullptr)
                    .ok());
    // The HxC target is filled with leading bytes of the patterned floppy image, cut to the size
    // that GetFixedImageSize reports for that type.
    const std::string data = Read("DISK.EII").substr(0, static_cast<std::size_t>(size));
    ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeEmaxIIHxcImage, Win("Images\\DISK.HFE"), nullptr, 0, data.size() - 1, 0,
                                  {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()})
                    .ok());
  }
  struct Point {
    FaultCall call;
    const char* where;
  };
  const Point points[] = {{FaultCall::WriteFile, "P:\\QORV\\Images\\*.tmp"},
                          {FaultCall::FlushFileBuffers, "P:\\QORV\\Images\\*.tmp"},
                          {FaultCall::CloseHandle, "P:\\QORV\\Images\\*.tmp"},
                          {FaultCall::MoveFileExA, "P:"}};
  struct Target {
    const char* file;
    ImageType type;
  };
  for (const Target& t : {Target{"DISK.EII", kImageTypeEmaxIIFloppyImage}, Target{"DISK.HFE", kImageTypeEmaxIIHxcImage}}) {
    SCOPED_TRACE(t.file);
    const std::string old = Read(t.file);
    int failures = 0;
    // Each kind of call is failed at its first occurrence, then its second, and so on, once per
    // error code. If a copy makes three writes, rounds 1 to 3 must fail, and round 4 finds no
    // fourth write and must succeed, which ends the search.
    for (const Point& p : points)
      for (const plat::DWORD error : {plat::ERROR_IO_DEVICE, plat::ERROR_DISK_FULL})
        for (int nth = 1;; ++nth) {
          // The trace number joins both values: the remainder after dividing by 1000 is nth, which
          // stays below 1000 because of the limit of 400 below.
          SCOPED_TRACE(static_cast<int>(p.call) * 1000 + nth);
          plat::testing::ResetFaults();
          plat::testing::FailNthCall(p.call, p.where, nth, error);
          const ResultRecord r = Copy(Name("BANK.EMX", kImageTypeEmaxIIEmx), Name(t.file, t.type));
          // A fault still pending was never reached. This has to be read before the reset, which
          // also disarms the fault so that the checks and the restoring write run undisturbed.
          const bool fired = plat::testing::PendingFaults() == 0;
          plat::testing::ResetFaults();
          EXPECT_EQ(Names("Images"), (std::vector<std::string>{"BANK.EMX", "DISK.EII", "DISK.HFE"}))
              << "no temporary file left";
          if (!fired) {
            // Past the last such call the copy goes through; the old image is
            // put back for the next table.
            ASSERT_TRUE(r.ok()) << r.text;
            ASSERT_TRUE(drive_->WriteHostFile(std::string("QORV/Images/") + t.file, old));
            break;
          }
          ++failures;
          EXPECT_EQ(r.severity, 'E');
          EXPECT_NE(r.text.find(t.file), std::string::npos) << r.text;
          // The message must speak of the image the user chose, not of the temporary copy on which
          // the call failed.
          EXPECT_EQ(r.text.find(".tmp"), std::string::npos) << r.text;
          ASSERT_TRUE(Read(t.file) == old) << "the old image is byte-identical";
          // Ends the test if the calls never run out, since the loop has no bound of its own.
          ASSERT_LT(nth, 400);
        }
    // Four call kinds with two error codes make eight failures when each combination is hit at
    // least once. A fault pattern that matches nothing would otherwise let its rounds pass
    // unnoticed.
    EXPECT_GE(failures, 8);
  }
}

TEST_F(OsCopyProcessTest, RefusedCombinationsAndNothingToCopy) {
  PutEmaxIIImage("DISK.EII");
  // This file is as long as the Emax II bank that is copied successfully above, so its size cannot
  // be the reason for the refusal.
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/ONE.EMX", std::string(552999, '\x11')));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/OS3.IMG", std::string(819200, '\x22')));
  struct Case {
    const char* from;
    ImageType fromType;
    const char* to;
    ImageType toType;
    std::int32_t code;
  };
  const Case cases[] = {
      {"ONE.EMX", kImageTypeEmaxIEmx, "DISK.EII", kImageTypeEmaxIIFloppyImage, 1953},  // an Emax-I bank onto an Emax II disk
      {"OS3.IMG", kImageTypeEmuIIIOsFloppyImage, "OS3.EIII", kImageTypeEmuIIIOs, 2326}, // an Emulator III system floppy without its system
  };
  for (const Case& c : cases) {
    // OS3.EIII does not exist beforehand, so for that case both reads are empty; for DISK.EII the
    // whole image is compared.
    const std::string before = Read(c.to);
    const ResultRecord r = Copy(Name(c.from, c.fromType), Name(c.to, c.toType));
    EXPECT_EQ(r.code, c.code) << c.from << ": " << r.text;
    // Refused requests carry severity 'F', unlike the 'E' of a copy that fails while writing.
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(Read(c.to), before) << c.to;
  }
}

TEST_F(OsCopyProcessTest, ReadOnlyTargetFileEndsTheCopyWithAnErrorNamingIt) {
  PutEmaxIIImage("DISK.EII");
  const std::string old(552999, '\x5A');
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/KEPT.EMX", old));
  ASSERT_TRUE(plat::SetFileAttributesA(Win("Images\\KEPT.EMX"), plat::FILE_ATTRIBUTE_READONLY));
  const ResultRecord r = Copy(Name("DISK.EII", kImageTypeEmaxIIFloppyImage), Name("KEPT.EMX", kImageTypeEmaxIIEmx));
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("KEPT.EMX"), std::string::npos) << r.text;
  EXPECT_EQ(Read("KEPT.EMX"), old);
  // The checks above are EXPECTs, which do not leave the test, so the read-only attribute is
  // removed even when one of them fails.
  ASSERT_TRUE(plat::SetFileAttributesA(Win("Images\\KEPT.EMX"), plat::FILE_ATTRIBUTE_NORMAL));
}

// A result of 1 allows the copy and 0 refuses it. The first and fourth rows share the third type
// kImageTypeEmaxOs but differ in result, so that type alone does not decide. The last row is
// allowed although its second type is 99, here together with the third type kImageTypeEmuIIIOs.
TEST(FloppyOsCopyCombinations, FollowTheDiskFamily) {
  EXPECT_EQ(IsAllowedFloppyOsCopy(kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIEmx, kImageTypeEmaxOs), 1);
  EXPECT_EQ(IsAllowedFloppyOsCopy(kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIEmx, kImageTypeNone), 0);
  EXPECT_EQ(IsAllowedFloppyOsCopy(kImageTypeEmaxFloppyDisk, kImageTypeEmaxIEmx, kImageTypeNone), 1);
  EXPECT_EQ(IsAllowedFloppyOsCopy(kImageTypeEmuIIFloppyImage, kImageTypeEmuIIBank, kImageTypeEmaxOs), 0);
  EXPECT_EQ(IsAllowedFloppyOsCopy(kImageTypeEmuIIIOsFloppyImage, ImageType{99}, kImageTypeEmuIIIOs), 1);
}

} // namespace
} // namespace qorv
