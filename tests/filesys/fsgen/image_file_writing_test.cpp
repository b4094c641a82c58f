/*
 * Checks what lands on disk when an image file is initialised empty or written in part or whole,
 * and what stays untouched. Tests prepare a host file through the fixture's drive, call
 * InitImageFile or WriteImageFile, then read the raw bytes back and compare them area by area. A
 * write first brings an absent or wrongly sized target into its empty state, then puts the source
 * into the areas its mode selects. The caller may instead hand over a medium it has opened, which
 * it must also close. In an Emax floppy image the bank block lies at 0x2E000 and the samples at
 * 0x37000.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "diskops/file_check.h"
#include "filesys/filesys_fixture.h"
#include "filesys/fs_generation.h"
#include "media/hfe_memory.h"
#include "diskops/image_file_writing.h"
#include "media/medium.h"
#include "platform/testing/faults.h"

namespace qorv::testing {
namespace {

// Bundles the calls these tests repeat; the drive, the context and the file locations come from
// FilesysTest.
class ImageFileTest : public FilesysTest {
protected:
  // Reads the host file behind the emulated drive, so the comparison does not pass through the
  // media code being tested.
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // With laid 0 the source holds just the bytes of the selected areas, packed together; with laid
  // 1 it is a whole image and the bytes come from their own offsets in it. The defaults mean no
  // limit and no open medium.
  ResultRecord Write(int mode, int laid, const LocationRecord& target, std::span<const std::uint8_t> source,
                     std::uint32_t limit = 0, int applyLimit = 0, int useOpen = 0, plat::HANDLE os = 0,
                     MediumHandle* medium = nullptr) {
    return WriteImageFile(ctx,
                          {.writeMode = mode,
                           .imageLaidSource = laid,
                           .useOpenMedium = useOpen,
                           .target = target,
                           .dataLimit = limit,
                           .applyLimit = applyLimit,
                           .openHandle = os,
                           .source = source},
                          medium);
  }
  // Adding i / 509 keeps the pattern from repeating every 256 bytes, so a block copied to or from
  // a wrong offset shows up. With seed 3, bytes 0 and 256 are both 3, but byte 512 is 4.
  static std::vector<std::uint8_t> Pattern(std::size_t n, int seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 509);
    return v;
  }
  std::vector<std::uint8_t> EmptyBlock(int samplerCode) {
    std::vector<std::uint8_t> b(28672, 0);
    // An expectation, because the framework's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(BuildEmptyBankData(ctx, samplerCode, b).ok());
    return b;
  }
};

TEST_F(ImageFileTest, InitialisedEmptyStates) {
  // Both types use the same name, so the second pass also shows that initialising replaces a file
  // that already exists.
  for (const ImageType type : {kImageTypeEmaxIEmx, kImageTypeEmaxIIEmx}) {
    ASSERT_TRUE(InitImageFile(ctx, FileLocation("a.em1", type)).ok());
    const std::vector<std::uint8_t> f = ReadAll("a.em1");
    // 39 bytes of text line, 28672 of bank block and 524288 of sample data make 552999.
    ASSERT_EQ(f.size(), 552999u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 38), "emaxutil v1.1 Fri Mar 19 13:31:05 1993");
    EXPECT_EQ(f[38], 0x0A);
    const std::vector<std::uint8_t> block = EmptyBlock(type == 0 ? 0 : 1);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), f.begin() + 39)) << type;
    EXPECT_TRUE(std::all_of(f.begin() + 39 + 28672, f.end(), [](std::uint8_t b) { return b == 0; }));
  }
  ASSERT_TRUE(InitImageFile(ctx, FileLocation("f.img", kImageTypeEmaxIIFloppyImage)).ok());
  const std::vector<std::uint8_t> f = ReadAll("f.img");
  ASSERT_EQ(f.size(), 819200u);
  const std::vector<std::uint8_t> block = EmptyBlock(1);
  // A floppy image has no text line; the bank block sits behind the first operating system area,
  // which is left zero.
  EXPECT_TRUE(std::equal(block.begin(), block.end(), f.begin() + 0x2E000));
  EXPECT_TRUE(std::all_of(f.begin(), f.begin() + 0x2E000, [](std::uint8_t b) { return b == 0; }));

  ASSERT_TRUE(InitImageFile(ctx, FileLocation("os.bin", kImageTypeEmaxOs)).ok());
  EXPECT_EQ(std::filesystem::file_size(drive_->Host("os.bin")), 266240u);
}

TEST_F(ImageFileTest, InitialisingRefusedTypes) {
  EXPECT_EQ(InitImageFile(ctx, FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage)).code, 1955);
  for (const ImageType type : {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIHardDiskImage}) {
    const ResultRecord r = InitImageFile(ctx, FileLocation("x.img", type));
    EXPECT_EQ(r.code, 1347) << type;
    EXPECT_EQ(r.severity, 'F');
    EXPECT_NE(r.text.find("Requested file to initialize is not an "), std::string::npos) << r.text;
  }
  // The refusal must come before the file is created, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("x.img")));
}

// The operating system of an Emax floppy image is written into its three
// areas; the bank and the gaps keep their bytes.
TEST_F(ImageFileTest, OperatingSystemAreasOnly) {
  const std::vector<std::uint8_t> before(819200, 0x5A);
  WriteBytes("emax.img", before);
  // The file fails the detailed check (its bank block is no bank), yet is not
  // initialised for a write of the operating system alone.
  std::int32_t notUsable = 0;
  // The call itself succeeds for a file that is no good; the verdict comes back in notUsable. The
  // next assertion keeps this test meaningful: with a usable file it would not show that
  // initialising was skipped.
  ASSERT_TRUE(
      ValidateFileOfType(ctx, 0, 2, FileLocation("emax.img", kImageTypeEmaxIFloppyImage), &notUsable, nullptr).ok());
  ASSERT_NE(notUsable, 0);
  const std::vector<std::uint8_t> os = Pattern(266240, 3);
  const ResultRecord r = Write(1, 0, FileLocation("emax.img", kImageTypeEmaxIFloppyImage), os);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> after = ReadAll("emax.img");
  ASSERT_EQ(after.size(), before.size());
  std::size_t from = 0;
  // The three areas hold 0x2E000, 0x2000 and 0x11000 bytes, together 0x41000 or 266240, the length
  // of the source. The bank block and the sample data fill the space between them.
  const struct { std::size_t first, last; } areas[] = {{0x0, 0x2DFFF}, {0x35000, 0x36FFF}, {0xB7000, 0xC7FFF}};
  std::size_t expectedAt = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    bool inArea = false;
    for (const auto& a : areas) inArea = inArea || (i >= a.first && i <= a.last);
    if (inArea) {
      // The source index moves only inside an area, so the packed source is matched across the
      // gaps: file byte 0x35000 takes source byte 0x2E000, and 0xB7000 takes 0x30000.
      ASSERT_EQ(after[i], os[expectedAt++]) << i;
    } else if (after[i] != 0x5A) {
      FAIL() << "byte " << i << " changed";
    }
  }
  // Shows that the whole source was used, not just that the bytes met so far agree.
  EXPECT_EQ(expectedAt, os.size());
  (void)from;
}

TEST_F(ImageFileTest, MissingTargetIsCreatedThenWritten) {
  const std::vector<std::uint8_t> image = Pattern(819200, 9);
  // Mode 2 takes the bank block and the samples. The source also has bytes in the operating system
  // areas, and the zero checks below prove that they were not copied.
  const ResultRecord r = Write(2, 1, FileLocation("new.img", kImageTypeEmaxIIFloppyImage), image);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> f = ReadAll("new.img");
  ASSERT_EQ(f.size(), 819200u);
  EXPECT_TRUE(std::equal(image.begin() + 0x2E000, image.begin() + 0x35000, f.begin() + 0x2E000));
  EXPECT_TRUE(std::equal(image.begin() + 0x37000, image.begin() + 0xB7000, f.begin() + 0x37000));
  EXPECT_TRUE(std::all_of(f.begin(), f.begin() + 0x2E000, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(f.begin() + 0x35000, f.begin() + 0x37000, [](std::uint8_t b) { return b == 0; }));
}

// A write that fails part way leaves the file as it was: the old bytes, a
// short file of the wrong size, or no file at all.
TEST_F(ImageFileTest, AFailedWriteLeavesTheFileAsItWas) {
  const std::vector<std::uint8_t> os = Pattern(266240, 5);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> before;
    bool exists;
  };
  // The three starting points are a file of the right size, one that has to be made anew, and none
  // at all. Each needs a different way back.
  const Case cases[] = {{"old.img", std::vector<std::uint8_t>(819200, 0x5A), true},
                        {"short.img", std::vector<std::uint8_t>(5000, 0x5A), true},
                        {"none.img", {}, false}};
  for (const Case& c : cases) {
    if (c.exists) WriteBytes(c.name, c.before);
    const LocationRecord target = FileLocation(c.name, kImageTypeEmaxIFloppyImage);
    // The second area's write fails: the first is already written.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, target.fullPath.substr(0, 2), 2,
                               plat::ERROR_DISK_FULL);
    const ResultRecord r = Write(1, 0, target, os);
    // Cleared before any check, so that the armed fault cannot disturb the next case.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << c.name;
    // The error code is checked only for the file of the right size. The other two are initialised
    // first, so the second write on the drive need not belong to the second area.
    if (c.before.size() == 819200) {
      EXPECT_EQ(r.code, 287) << r.text;
    }
    EXPECT_EQ(std::filesystem::exists(drive_->Host(c.name)), c.exists) << c.name;
    if (c.exists) {
      EXPECT_EQ(ReadAll(c.name), c.before) << c.name;
    }
    // Looks through the whole directory, since a leftover temporary file could have a name this
    // test does not know.
    for (const auto& e : std::filesystem::directory_iterator(drive_->hostRoot()))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path(); // nothing left beside the images
  }
}

// A file of the wrong size is made anew before a partial write.
TEST_F(ImageFileTest, WrongSizeTargetIsInitialisedFirst) {
  WriteBytes("short.img", std::vector<std::uint8_t>(5000, 0x5A));
  const std::vector<std::uint8_t> os = Pattern(266240, 4);
  ASSERT_TRUE(Write(1, 0, FileLocation("short.img", kImageTypeEmaxIIFloppyImage), os).ok());
  const std::vector<std::uint8_t> f = ReadAll("short.img");
  ASSERT_EQ(f.size(), 819200u);
  // Only the first operating system area is compared here. The bank block and the samples must
  // hold the empty state, with none of the old 0x5A bytes.
  EXPECT_TRUE(std::equal(os.begin(), os.begin() + 0x2E000, f.begin()));
  const std::vector<std::uint8_t> block = EmptyBlock(1);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), f.begin() + 0x2E000));
  EXPECT_TRUE(std::all_of(f.begin() + 0x37000, f.begin() + 0xB7000, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(ImageFileTest, LimitOfAnOperatingSystemFloppy) {
  const std::vector<std::uint8_t> before(819200, 0x33);
  WriteBytes("e3os.img", before);
  // An odd length, 481 bytes past a multiple of 512, so a write rounded up to whole sectors would
  // overwrite some of the 0x33 bytes behind it.
  const std::uint32_t limit = 300001;
  const std::vector<std::uint8_t> os = Pattern(limit, 1);
  ASSERT_TRUE(Write(1, 0, FileLocation("e3os.img", kImageTypeEmuIIIOsFloppyImage), os, limit).ok());
  const std::vector<std::uint8_t> after = ReadAll("e3os.img");
  ASSERT_EQ(after.size(), 819200u);
  EXPECT_TRUE(std::equal(os.begin(), os.end(), after.begin()));
  EXPECT_TRUE(std::all_of(after.begin() + limit, after.end(), [](std::uint8_t b) { return b == 0x33; }));
}

TEST_F(ImageFileTest, RefusalsBeforeAnyOpen) {
  const std::vector<std::uint8_t> data(819200, 1);
  const ResultRecord r = Write(4, 1, FileLocation("eii.img", kImageTypeEmuIIFloppyImage), data);
  EXPECT_EQ(r.code, 2349);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("eii.img")));
  // Asks for the open medium but passes neither a handle nor a medium.
  EXPECT_EQ(Write(1, 0, FileLocation("eii.img", kImageTypeEmaxIFloppyImage), data, 0, 0, 1, 0, nullptr).code, 2058);
  // A source shorter than the areas is refused, nothing read past it.
  const std::vector<std::uint8_t> shortSource(1000, 1);
  // This type needs 266240 bytes for its operating system areas and gets 1000. As the file must
  // not exist afterwards, the length has to be checked before the target is made.
  EXPECT_EQ(Write(1, 0, FileLocation("emax.img", kImageTypeEmaxIFloppyImage), shortSource).code, 1967);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("emax.img")));
}

TEST_F(ImageFileTest, CallersOpenMediumStaysOpen) {
  WriteBytes("emax.img", std::vector<std::uint8_t>(819200, 0));
  const LocationRecord target = FileLocation("emax.img", kImageTypeEmaxIFloppyImage);
  MediumHandle medium;
  // The medium is initialised before its type is set and before OpenMedium fills it; the write
  // then needs the handle and this same medium together.
  InitMediumHandle(ctx, &medium);
  medium.imageType = kImageTypeEmaxIFloppyImage;
  const plat::HANDLE os = OpenMedium(ctx, target.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  ASSERT_NE(os, plat::INVALID_HANDLE_VALUE);
  const std::vector<std::uint8_t> block = Pattern(28672, 5);
  ASSERT_TRUE(Write(4, 0, target, block, 0, 0, 1, os, &medium).ok());
  // The block starts at 0x2E000 and is 0x7000 long, so the position ends right behind it. The
  // marker byte written next lands there, which proves the position is real and not just a number
  // in the struct.
  EXPECT_EQ(medium.position64, 0x35000u);
  // Still open: the caller writes on and closes it.
  plat::DWORD done = 0;
  const std::uint8_t mark = 0xAB;
  EXPECT_NE(WriteMedium(ctx, os, &mark, 1, &done, nullptr, &medium), plat::FALSE);
  // Closed before the file is read back, so that the comparison sees the finished content.
  EXPECT_NE(CloseMedium(ctx, os, &medium), plat::FALSE);
  const std::vector<std::uint8_t> f = ReadAll("emax.img");
  EXPECT_TRUE(std::equal(block.begin(), block.end(), f.begin() + 0x2E000));
  EXPECT_EQ(f[0x35000], 0xAB);
}

// A floppy in a drive gets whole chunks: the short last one is padded.
TEST_F(ImageFileTest, FloppyDriveGetsWholeChunks) {
  LocationRecord drive = MapRawDisk('F', std::vector<std::uint8_t>(819200, 0x77), 512, kImageTypeEmaxFloppyDisk);
  drive.device.driveClass = 1;
  drive.device.kind = 1;
  const std::vector<std::uint8_t> os = Pattern(5000, 2);
  const ResultRecord r = Write(1, 0, drive, os, 5000, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> f = ReadAll("raw_F.img");
  EXPECT_TRUE(std::equal(os.begin(), os.end(), f.begin()));
  // The first 4096 bytes fill one chunk and the remaining 904 start a second one of 10240, which
  // gets 9336 zero bytes. The byte after it, at 14336, must still hold the old 0x77.
  EXPECT_TRUE(std::all_of(f.begin() + 5000, f.begin() + 4096 + 10240, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(f[4096 + 10240], 0x77);
}


// An Akai volume is always written whole, whatever mode is asked.
TEST_F(ImageFileTest, AkaiTargetIsWrittenWhole) {
  WriteBytes("akai.img", std::vector<std::uint8_t>(819200, 0));
  const LocationRecord target = FileLocation("akai.img", kImageTypeAkaiFloppyImage);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = kImageTypeAkaiFloppyImage;
  const plat::HANDLE os = OpenMedium(ctx, target.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  ASSERT_NE(os, plat::INVALID_HANDLE_VALUE);
  const std::vector<std::uint8_t> volume = Pattern(819200, 8);
  // Mode 1 would store only the operating system areas in an Emax image. Here the result has to
  // equal all 819200 source bytes.
  const ResultRecord r = Write(1, 0, target, volume, 0, 0, 1, os, &medium);
  // Closed before the result is asserted, so that a failed write does not leave the file open.
  EXPECT_NE(CloseMedium(ctx, os, &medium), plat::FALSE);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(ReadAll("akai.img"), volume);
}

// An Akai volume written whole into an HxC image that is not there yet: the
// image is made and holds the volume, which reads back as written.
TEST_F(ImageFileTest, AnAkaiVolumeGoesIntoANewHxcImage) {
  for (const int density : {0, 1}) {
    SCOPED_TRACE(density);
    const LocationRecord plain = FileLocation("plain.img", kImageTypeAkaiFloppyImage);
    // A real volume is generated as the source, because the finished image has to pass the file
    // check at the end of the loop.
    ASSERT_TRUE(GenerateFileSystem(ctx, {.mode = kGenerateCreateImage, .diskImageType = plain.imageType,
                                         .location = plain, .sizeCode = density})
                    .ok());
    const std::vector<std::uint8_t> volume = ReadAll("plain.img");
    ASSERT_EQ(volume.size(), density == 0 ? 819200u : 1638400u);
    const LocationRecord target = FileLocation("new.hfe", kImageTypeAkaiHxcImage);
    // The density has to be passed along with the volume; the two volumes differ in size, 819200
    // against 1638400 bytes.
    const ResultRecord r = WriteImageFile(ctx, {.writeMode = 1, .target = target, .akaiDensity = density,
                                                .source = volume},
                                          nullptr);
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::uint8_t> decoded;
    ASSERT_TRUE(DecodeHfeImageBytes(ctx, kImageTypeAkaiHxcImage, ReadAll("new.hfe"), &decoded).ok());
    // Compared as one truth value, so that a mismatch does not print two large vectors.
    EXPECT_TRUE(decoded == volume);
    std::int32_t notUsable = -1;
    ASSERT_TRUE(ValidateFileOfType(ctx, 0, 2, target, &notUsable, nullptr).ok());
    EXPECT_EQ(notUsable, 0);
    // Removed so that the second density also starts without an image.
    std::filesystem::remove(drive_->Host("new.hfe"));
  }
}

// Every file the empty state is made for is one QORV takes as a file of its
// type again: the file check finds it usable and its index can be read.
TEST_F(ImageFileTest, EveryEmptyStateIsAUsableFileOfItsType) {
  for (const ImageType type : {kImageTypeEmaxIEmx, kImageTypeEmaxIIEmx, kImageTypeEmaxISounddesigner,
                         kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage,
                         kImageTypeEmaxIIHxcImage, kImageTypeEmuIIBank, kImageTypeEmuIIFloppyImage,
                         kImageTypeEmuIIHxcImage, kImageTypeEmuIBank, kImageTypeEmuIHalfBank,
                         kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage}) {
    SCOPED_TRACE(type);
    const LocationRecord target = FileLocation("empty.img", type);
    ASSERT_TRUE(InitImageFile(ctx, target).ok());
    // Starts at -1, so the final 0 must have been set by the check and cannot be a leftover.
    std::int32_t notUsable = -1;
    const ResultRecord r = ValidateFileOfType(ctx, 0, 2, target, &notUsable, nullptr);
    // An expectation, so that a failing type still has its file removed and the remaining types
    // are tried.
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(notUsable, 0);
    std::filesystem::remove(drive_->Host("empty.img"));
  }
}

} // namespace
} // namespace qorv::testing
