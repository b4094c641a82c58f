// Every way QORV writes an Emulator II floppy or HxC image gives an image
// that QORV finds again: the file check takes it, its index reads, and the
// hard-disk file system that a floppy with the hard-disk system carries is
// found where it is, and only there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskops/emu2/emu2_bank_writing.h"
#include "diskops/file_check.h"
#include "diskmgmt/copy_image_write.h"
#include "diskops/image_file_writing.h"
#include "filesys/bank_index.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/image_areas.h"
#include "records/os_info.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// At, HardDiskOs and CopyMedium supply what a case needs to make its image; Detect then runs three
// separate readings over the finished one.
class EiiFloppyDetectionTest : public WavTest {
protected:
  // Describes a file without creating it, so a copy's target may still be missing from the drive
  // when its record is handed over.
  LocationRecord At(const std::string& name, ImageType type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
  // A hard-disk system file laid out for physical configuration `config`,
  // as the operating-system copy lays it out.
  LocationRecord HardDiskOs(int config) {
    OsInfo os;
    BuildEiiHardDiskOsRecord(ctx, &os);
    std::vector<std::uint8_t> data(72704, 0);
    // The first 68096 bytes run through 1 to 251 and are never zero, which sets them apart from
    // the 4608 zero bytes that follow up to 72704.
    for (std::size_t i = 0; i < 68096; ++i) data[i] = static_cast<std::uint8_t>(i % 251 + 1);
    int mismatch = 0, patched = 0;
    // The configuration goes into the data here, so this call has to come before Touch stores the
    // bytes.
    EXPECT_TRUE(GetEiiOsAddresses(ctx, os, config, data, {}, &mismatch, &patched).ok());
    EXPECT_EQ(patched, 1);
    const std::string name = "HD" + std::to_string(config) + ".EOS";
    Touch("Images/" + name, std::string(data.begin(), data.end()));
    return At(name, kImageTypeEmuIIOs);
  }
  // The medium copy of a whole image: read laid out as it lies, written
  // whole into the target.
  ResultRecord CopyMedium(const LocationRecord& from, const LocationRecord& to) {
    std::vector<std::uint8_t> image(573440, 0);
    ImageAreaRead read;
    read.selector = 3;
    read.placement = 1;
    read.location = from;
    std::int32_t density = 0;
    ResultRecord r = ReadImageToBuffers(ctx, read, nullptr, image.data(), &density);
    // A failed read returns before the target is touched, and the caller's ASSERT then shows the
    // read's own message.
    if (!r.ok()) return r;
    ImageFileWriteRequest w;
    w.writeMode = kWriteImageWhole;
    w.imageLaidSource = 1;
    w.target = to;
    w.source = image;
    return WriteCopyTarget(ctx, w);
  }
  // The numbers start at -1, which no check expects of notUsable or fsStatus, so a reading that
  // leaves its result unset cannot pass as 0 or 1.
  struct Found {
    std::int32_t notUsable = -1;
    ResultRecord index;
    ResultRecord fs;
    std::int32_t fsStatus = -1;
    std::int32_t slots = -1;
  };
  Found Detect(const LocationRecord& l) {
    Found f;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void; the other
    // two readings therefore run even when this one fails.
    EXPECT_TRUE(ValidateFileOfType(ctx, 0, 2, l, &f.notUsable, nullptr).ok());
    BankReadingContext index = NewBankReadingContext(ctx);
    f.index = ReadDiskIndex(ctx, l, 1, 0, &index);
    // Released whether or not the index could be read; the outcome is already kept in f.index.
    FreeBankReadingContext(ctx, &index);
    EiiFileSystemMeta meta;
    f.fs = ReadSamplerFileSystem(ctx, l, {}, {.meta = &meta, .status = &f.fsStatus});
    f.slots = meta.SlotCount;
    return f;
  }
};

// An image without a hard-disk system must still give a successful file-system reading: its
// absence is told by status 0, not by an error.
TEST_F(EiiFloppyDetectionTest, EveryImageQorvWritesIsFoundAgain) {
  const ImageType kFloppy = kImageTypeEmuIIFloppyImage, kHxc = kImageTypeEmuIIHxcImage;
  const struct Case {
    const char* what;
    ImageType type;
    // Called from the loop, so the source files a row needs are made just before its own image.
    std::function<ResultRecord(const LocationRecord&)> make;
    std::int32_t slots; // of the hard-disk file system it carries, -1 none
  } cases[] = {
      {"a new floppy image", kFloppy, [&](const LocationRecord& l) { return InitImageFile(ctx, l); }, -1},
      {"a new HxC image", kHxc, [&](const LocationRecord& l) { return InitImageFile(ctx, l); }, -1},
      {"a floppy image copied to an HxC image", kHxc,
       [&](const LocationRecord& l) {
         const LocationRecord from = At("FROM.IMG", kFloppy);
         ResultRecord r = InitImageFile(ctx, from);
         return r.ok() ? CopyMedium(from, l) : r;
       },
       -1},
      {"an HxC image copied to a floppy image", kFloppy,
       [&](const LocationRecord& l) {
         const LocationRecord from = At("FROM.HFE", kHxc);
         ResultRecord r = InitImageFile(ctx, from);
         return r.ok() ? CopyMedium(from, l) : r;
       },
       -1},
      {"an empty bank copied onto a floppy image", kFloppy,
       [&](const LocationRecord& l) {
         const LocationRecord bank = At("EMPTY.EII", kImageTypeEmuIIBank);
         ResultRecord r = InitImageFile(ctx, bank);
         // The last argument is 1, so the image is made anew around the bank; the target does not
         // exist yet.
         return r.ok() ? CopyEiiBankFile(ctx, bank, 1, l, 1, 1) : r;
       },
       -1},
      {"an empty bank copied onto an HxC image", kHxc,
       [&](const LocationRecord& l) {
         const LocationRecord bank = At("EMPTY.EII", kImageTypeEmuIIBank);
         ResultRecord r = InitImageFile(ctx, bank);
         return r.ok() ? CopyEiiBankFile(ctx, bank, 1, l, 1, 1) : r;
       },
       -1},
      {"a hard-disk system of 46 banks onto a floppy image", kFloppy,
       [&](const LocationRecord& l) { return CopyEiiImageData(ctx, HardDiskOs(0), 4, l, 4, 1); }, 46},
      {"a hard-disk system of 23 banks onto an HxC image", kHxc,
       [&](const LocationRecord& l) { return CopyEiiImageData(ctx, HardDiskOs(1), 4, l, 4, 1); }, 23},
      {"a hard-disk system's floppy copied to an HxC image", kHxc,
       [&](const LocationRecord& l) {
         const LocationRecord from = At("HDOS.IMG", kFloppy);
         ResultRecord r = CopyEiiImageData(ctx, HardDiskOs(0), 4, from, 4, 1);
         return r.ok() ? CopyMedium(from, l) : r;
       },
       46},
      {"a bank copied onto a hard-disk system's floppy", kFloppy,
       [&](const LocationRecord& l) {
         const LocationRecord bank = At("EMPTY.EII", kImageTypeEmuIIBank);
         ResultRecord r = CopyEiiImageData(ctx, HardDiskOs(1), 4, l, 4, 1);
         if (r.ok()) r = InitImageFile(ctx, bank);
         // The last argument is 0 here, which keeps the system area already in the image. With 1
         // that area would be cleared and the 23 slots could not be found again.
         return r.ok() ? CopyEiiBankFile(ctx, bank, 1, l, 1, 0) : r;
       },
       23},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The running number keeps the targets apart, so no row meets an earlier row's image: row 7
    // writes MADE7.IMG and row 8 writes MADE8.HFE.
    const LocationRecord l = At("MADE" + std::to_string(++n) + (c.type == kHxc ? ".HFE" : ".IMG"), c.type);
    const ResultRecord made = c.make(l);
    ASSERT_TRUE(made.ok()) << made.text;
    const Found f = Detect(l);
    EXPECT_EQ(f.notUsable, 0);
    EXPECT_TRUE(f.index.ok()) << f.index.text;
    ASSERT_TRUE(f.fs.ok()) << f.fs.text;
    // Rows with 46 or 23 slots expect status 1. Rows with -1 expect 0, and their slot count is
    // left unchecked because there is no file system to count.
    EXPECT_EQ(f.fsStatus, c.slots > 0 ? 1 : 0);
    if (c.slots > 0) {
      EXPECT_EQ(f.slots, c.slots);
    }
  }
}

} // namespace
} // namespace qorv
