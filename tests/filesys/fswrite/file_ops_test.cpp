/*
 * Checks writing a byte range of a buffer into files, deleting files and keeping temporary bank
 * files, by reading the bytes back from the fixture's drive and comparing result codes. A range is
 * given by its first and last offset, both included, and the buffer's first byte lands on the
 * first offset. The tests share no files: each one makes what it needs before the call under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "media/disk_access.h"
#include "media/medium.h"
#include "platform/files.h"

namespace qorv::testing {
namespace {

class FileOpsTest : public FilesysTest {
protected:
  std::string Host(const std::string& name) { return drive_->ReadHostFile(name); }
  // Takes a path of the test drive, as Win() or a location's fullPath gives it, whereas Host takes
  // the bare file name. A folder would count as existing too.
  bool Exists(const std::string& win) { return plat::GetFileAttributesA(win) != plat::INVALID_FILE_ATTRIBUTES; }
};

TEST_F(FileOpsTest, BufferWritesByRangeAndKeepFlag) {
  const std::vector<std::uint8_t> abc = {'a', 'b', 'c', 'd'};
  WriteBytes("f.bin", std::vector<std::uint8_t>(10, 'x'));
  const std::string path = drive_->Win("f.bin");
  // Range 3 to 3 takes the buffer's 'a', not its fourth byte, and the 1 keeps the rest of the
  // file. With 0 in its place, as in the third write, the file ends behind the range.
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 3, 3, 1, abc).ok());
  EXPECT_EQ(Host("f.bin"), "xxxaxxxxxx");
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 0, 1, 1, abc).ok());
  EXPECT_EQ(Host("f.bin"), "abxaxxxxxx");
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeNone, path, nullptr, 0, 1, 0, abc).ok());
  EXPECT_EQ(Host("f.bin"), "ab");
  const std::string missing = drive_->Win("none.bin");
  // A range starting at 5 needs a file that is already there. The three ways of writing each
  // refuse it with their own code, and none.bin is not made.
  EXPECT_EQ(WriteBufferToFile(ctx, kImageTypeNone, missing, nullptr, 5, 6, 0, abc).code, 614);
  LocationRecord l = FileLocation("none.bin", kImageTypeEmaxIBank);
  EXPECT_EQ(WriteDataToLocation(ctx, l, 5, 6, abc, "").code, 610);
  EXPECT_EQ(WriteTemporaryBankFile(ctx, "Nothing", 0, 5, 6, abc, nullptr).code, 118);
  EXPECT_FALSE(Exists(missing));
}

TEST_F(FileOpsTest, AreaSCountsFromTheSampleData) {
  WriteBytes("b.eb2", std::vector<std::uint8_t>(30000, 0));
  const LocationRecord l = FileLocation("b.eb2", kImageTypeEmaxIIBank);
  const std::vector<std::uint8_t> two = {7, 8};
  ASSERT_TRUE(WriteDataToLocation(ctx, l, 0, 1, two, "S").ok());
  const std::string s = Host("b.eb2");
  ASSERT_EQ(s.size(), 30000u);
  // The sample data begins at 28672 here, so offsets 0 and 1 of area S land on 28672 and 28673 and
  // the file keeps its length.
  EXPECT_EQ(s[28672], 7);
  EXPECT_EQ(s[28673], 8);
  ASSERT_TRUE(WriteDataToLocation(ctx, l, 0, 1, two, "X").ok());
  EXPECT_EQ(Host("b.eb2").size(), 2u);
}

TEST_F(FileOpsTest, WritesThroughAHeldContextContinueFromItsPosition) {
  WriteBytes("c.img", std::vector<std::uint8_t>(16, '.'));
  const LocationRecord l = FileLocation("c.img", kImageTypeEmaxIFloppyImage);
  BankReadingContext c = NewBankReadingContext(ctx);
  c.indexData.location = l;
  c.osHandle = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                          0, 0, &c.medium);
  c.indexLoaded = 1;
  const std::vector<std::uint8_t> one = {'1'};
  // Counted once the medium is open, so an equal count later shows that the writes left no further
  // handle open.
  const std::size_t open = plat::CountOpenHandles();
  ASSERT_TRUE(WriteBufferToFileOrContext(ctx, kImageTypeEmaxIFloppyImage, "", nullptr, &c, 2, 2, 0, one).ok());
  EXPECT_EQ(c.medium.position64, 3u);
  // Goes back from position 3 to offset 0. The 0 flag does not cut the file here: its 16 bytes
  // remain.
  ASSERT_TRUE(WriteBufferToFileOrContext(ctx, kImageTypeEmaxIFloppyImage, "", nullptr, &c, 0, 0, 0, one).ok());
  EXPECT_EQ(plat::CountOpenHandles(), open);
  FreeBankReadingContext(ctx, &c);
  EXPECT_EQ(Host("c.img"), "1.1.............");
}

TEST_F(FileOpsTest, DeletionRefusesDisksPartitionsAndEmptyNames) {
  LocationRecord disk = FileLocation("x", kImageTypeEmaxIIHardDisk);
  EXPECT_EQ(DeleteLocationFile(ctx, disk).code, 113);
  LocationRecord part = FileLocation("p.img", kImageTypeEmaxIIHardDiskImage);
  WriteBytes("p.img", {1});
  // Marked as one partition of the image, the location may not be deleted, since the file holds
  // more than that partition.
  part.addressScheme.partitioned = kMarkerYes;
  part.addressScheme.partitionNumber = 2;
  EXPECT_EQ(DeleteLocationFile(ctx, part).code, 2238);
  EXPECT_TRUE(Exists(part.fullPath));
  EXPECT_EQ(DeleteFileChecked(ctx, "T:\\dir\\").code, 617);
  LocationRecord file = FileLocation("p.img", kImageTypeEmaxIIHardDiskImage);
  EXPECT_TRUE(DeleteLocationFile(ctx, file).ok());
  EXPECT_FALSE(Exists(file.fullPath));
  EXPECT_EQ(DeleteLocationFile(ctx, file).code, 114);
}

TEST_F(FileOpsTest, TemporaryBankFilesAreNamedSafelyAndReadBack) {
  const std::vector<std::uint8_t> data = {'h', 'i', '!'};
  LocationRecord made;
  ASSERT_TRUE(WriteTemporaryBankFile(ctx, " My/Bank ", 0, 0, 2, data, &made).ok());
  EXPECT_EQ(made.name, "My_Bank_t0_.tmp");
  EXPECT_EQ(made.imageType, kImageTypeTemporary);
  EXPECT_EQ(made.status, 1);
  LocationRecord source;
  InitLocation(ctx, &source);
  source.name = " My/Bank ";
  // The path follows from the raw name and the number alone, so a fresh location with the same
  // name finds the file again.
  EXPECT_EQ(made.fullPath, GetTemporaryCopyPath(ctx, source, 0));
  std::vector<std::uint8_t> back(3, 0);
  ASSERT_TRUE(ReadTemporaryFileRange(ctx, source, 0, 0, 2, back).ok());
  EXPECT_EQ(back, data);
  ASSERT_TRUE(DeleteTemporaryBankFile(ctx, " My/Bank ", 0).ok());
  EXPECT_EQ(DeleteTemporaryBankFile(ctx, " My/Bank ", 0).code, 124);
}

} // namespace
} // namespace qorv::testing
