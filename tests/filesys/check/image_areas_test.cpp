// The data areas of floppy images, reading them into memory, splitting and
// joining, densities, size limits, index maps and range records.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/family_areas.h"
#include "catalogue/sampler_types.h"
#include "filesys/check/check_fixture.h"
#include "filesys/image_areas.h"
#include "media/location_range.h"

namespace qorv::testing {
namespace {

// Gives each byte its position modulo 251. Because 251 does not divide the block sizes, blocks at
// different places differ: offset 0 holds 0 and offset 512 holds 10. A copy shifted by a block
// therefore fails the comparison, which a pattern repeating every 256 bytes would let pass.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

// The ends are inclusive, hence the + 1: an area from 0 to 511 has length 512. Only the first
// count entries are used; the arrays may be larger.
std::vector<std::int64_t> Lengths(const ImageDataAreas& a) {
  std::vector<std::int64_t> out;
  for (int i = 0; i < a.count; ++i) out.push_back(a.ends[static_cast<std::size_t>(i)] - a.starts[static_cast<std::size_t>(i)] + 1);
  return out;
}

class ImageAreasTest : public CheckTest {};

TEST_F(ImageAreasTest, EmaxAndEmulatorIiiTables) {
  ImageDataAreas a;
  ASSERT_TRUE(GetImageBufferLayout(ctx, kImageTypeEmaxFloppyDisk, 4, &a).ok());
  // The system's areas add up to 266240 bytes and the bank's to 552960, together the 819200 of a
  // whole floppy. These two sums are the buffer sizes in the split and read tests below.
  EXPECT_EQ(Lengths(a), (std::vector<std::int64_t>{188416, 8192, 69632}));
  ASSERT_TRUE(GetImageBufferLayout(ctx, kImageTypeEmaxFloppyDisk, 1, &a).ok());
  EXPECT_EQ(Lengths(a), (std::vector<std::int64_t>{28672, 524288}));
  // These combinations have no areas, which is a valid answer and not an error, so callers have to
  // cope with a count of 0.
  for (auto [type, kind] : {std::pair{kImageTypeEmaxOs, 1}, std::pair{kImageTypeEmaxFloppyDisk, 2}, std::pair{kImageTypeEmaxIFloppyImage, 3}}) {
    ASSERT_TRUE(GetImageBufferLayout(ctx, type, kind, &a).ok());
    EXPECT_EQ(a.count, 0) << type << "/" << kind;
  }
  ASSERT_TRUE(GetImageDataAreas(ctx, kImageTypeEmuIIIOsFloppyImage, 5, &a).ok());
  EXPECT_EQ(Lengths(a), (std::vector<std::int64_t>{32768}));
  // An Emulator III system floppy has no bank part. The refusal names the type and the kind, 53/1.
  const ResultRecord r = GetImageDataAreas(ctx, kImageTypeEmuIIIOsFloppyImage, 1, &a);
  EXPECT_EQ(r.code, 2323);
  EXPECT_NE(r.text.find("Reasoncode is 53/1."), std::string::npos) << r.text;
}

TEST_F(ImageAreasTest, SplitAndJoinAreByteIdentical) {
  const std::vector<std::uint8_t> image = Pattern(819200);
  std::vector<std::uint8_t> copy = image, os(266240), bank(552960);
  // Mode 0 splits the image into system and bank, mode 1 joins them. The image interleaves the
  // two: system up to 0x2E000, bank up to 0x35000, system up to 0x37000, bank up to 0xB7000,
  // system to the end. A join that merely put one buffer after the other would not restore it.
  ASSERT_TRUE(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIFloppyImage, copy.data(), os.data(), bank.data()).ok());
  EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + 28672, image.begin() + 0x2E000));
  // The target starts as zeros, so an area that the join leaves out shows as a difference from the
  // original.
  std::vector<std::uint8_t> joined(819200, 0);
  ASSERT_TRUE(PrepareFloppyImageBuffers(ctx, 1, kImageTypeEmaxIFloppyImage, joined.data(), os.data(), bank.data()).ok());
  EXPECT_EQ(joined, image);

  // Each refusal has its own code: 2323 for a type without such a part, 1968 for a hard-disk
  // image, 1969 for an Akai floppy and 1967 for a missing image buffer.
  EXPECT_EQ(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmuIIIOsFloppyImage, copy.data(), os.data(), bank.data()).code, 2323);
  EXPECT_EQ(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIIHardDiskImage, copy.data(), nullptr, nullptr).code, 1968);
  EXPECT_EQ(PrepareFloppyImageBuffers(ctx, 0, kImageTypeAkaiFloppyImage, copy.data(), nullptr, nullptr).code, 1969);
  EXPECT_EQ(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIFloppyImage, nullptr, nullptr, nullptr).code, 1967);
  // The Emulator II join puts the default directory between the system and
  // the bank; a bank that is no valid bank is marked as used in full.
  std::vector<std::uint8_t> eii(573440, 0), eiiBank(485887, 1);
  // The system buffer may be null for this join. The directory block at 75264 is 3584 bytes long,
  // so the bank follows at 78848.
  ASSERT_TRUE(PrepareFloppyImageBuffers(ctx, 1, kImageTypeEmuIIFloppyImage, eii.data(), nullptr, eiiBank.data()).ok());
  EXPECT_EQ(eii[75264], 1);                      // a floppy directory
  EXPECT_EQ(std::string(eii.begin() + 75265, eii.begin() + 75277), "            "); // its label
  EXPECT_EQ(eii[75264 + 20], 0xFF);              // the system's first track
  EXPECT_EQ(eii[75264 + 20 + 157], 0xFF);        // the bank's last track
  EXPECT_EQ(eii[75264 + 20 + 158], 0);
  EXPECT_EQ(eii[78848], 1);                      // the bank itself
}

TEST_F(ImageAreasTest, ReadsTheBankOfAnEmaxImagePackedOrInPlace) {
  const std::vector<std::uint8_t> image = Pattern(819200);
  WriteBytes("e.img", image);
  std::vector<std::uint8_t> packed(552960, 0);
  std::int32_t density = -9;
  // Selector 2 asks for the bank only. With the invalid handle value the function has to open the
  // file itself.
  ResultRecord r = ReadImageToBuffers(ctx,
                                      {.selector = 2,
                                       .location = FileLocation("e.img", kImageTypeEmaxIFloppyImage),
                                       .osHandle = plat::INVALID_HANDLE_VALUE},
                                      nullptr, packed.data(), &density);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(density, 0);
  // Without a placement the two bank areas are packed: the 28672 bytes from 0x2E000 come first,
  // directly followed by the area from 0x37000.
  EXPECT_TRUE(std::equal(packed.begin(), packed.begin() + 28672, image.begin() + 0x2E000));
  EXPECT_TRUE(std::equal(packed.begin() + 28672, packed.end(), image.begin() + 0x37000));

  // With placement 1 the bytes keep their image offsets, so the buffer must be as long as the
  // whole image although only the bank is read. The fill value 0xEE shows what was not written.
  std::vector<std::uint8_t> placed(819200, 0xEE);
  r = ReadImageToBuffers(ctx,
                         {.selector = 2,
                          .placement = 1,
                          .location = FileLocation("e.img", kImageTypeEmaxIFloppyImage),
                          .osHandle = plat::INVALID_HANDLE_VALUE},
                         nullptr, placed.data(), nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(std::equal(placed.begin() + 0x2E000, placed.begin() + 0x35000, image.begin() + 0x2E000));
  EXPECT_TRUE(std::equal(placed.begin() + 0x37000, placed.begin() + 0xB7000, image.begin() + 0x37000));
  // 0x35000 is the first byte of the system area between the two bank areas and must stay
  // untouched.
  EXPECT_EQ(placed[0x35000], 0xEE);

  // A destination with less room keeps what fits; the rest is still read.
  std::vector<std::uint8_t> room(30016, 0xEE);
  // 30000 bytes end inside the second area: 28672 from the first and 1328 from the second. The
  // buffer has 16 bytes more than the stated length, so a write past the limit is caught in the
  // buffer instead of damaging other memory.
  r = ReadImageToBuffers(ctx,
                         {.selector = 2,
                          .location = FileLocation("e.img", kImageTypeEmaxIFloppyImage),
                          .osHandle = plat::INVALID_HANDLE_VALUE,
                          .destinationLength = 30000},
                         nullptr, room.data(), nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(std::equal(room.begin(), room.begin() + 30000, packed.begin()));
  EXPECT_EQ(room[30000], 0xEE);

  // The same bank from an Emax floppy in a drive, read in whole chunks.
  const LocationRecord floppy = MapFloppy('A', image, kImageTypeEmaxFloppyDisk);
  std::vector<std::uint8_t> fromDrive(552960, 0);
  r = ReadImageToBuffers(ctx, {.selector = 2, .location = floppy, .osHandle = plat::INVALID_HANDLE_VALUE}, nullptr,
                         fromDrive.data(), &density);
  ASSERT_TRUE(r.ok()) << r.text;
  // The packed result must not depend on the source: whole chunks read from the drive may cover
  // bytes outside the bank, and these must not reach the buffer.
  EXPECT_EQ(fromDrive, packed);
}

TEST_F(ImageAreasTest, SizesThatDoNotFit) {
  // One byte short of a floppy. The reason gives the type and the size found, 42/819199.
  WriteBytes("short.img", Pattern(819199));
  std::vector<std::uint8_t> out(819200);
  ResultRecord r = ReadImageToBuffers(ctx,
                                      {.selector = 3,
                                       .placement = 1,
                                       .location = FileLocation("short.img", kImageTypeEmaxIFloppyImage),
                                       .osHandle = plat::INVALID_HANDLE_VALUE},
                                      nullptr, out.data(), nullptr);
  EXPECT_EQ(r.code, 2186);
  EXPECT_NE(r.text.find("Reasoncode is 42/819199"), std::string::npos) << r.text;

  WriteBytes("bank.emx", Pattern(552998));
  // 552999 - 39 is 552960, the length of an Emax bank. The file is one byte shorter than 552999
  // and must be refused rather than leave the end of the bank unread.
  std::vector<std::uint8_t> bank(552999 - 39);
  r = ReadImageToBuffers(
      ctx,
      {.selector = 2, .location = FileLocation("bank.emx", kImageTypeEmaxIEmx), .osHandle = plat::INVALID_HANDLE_VALUE},
      nullptr, bank.data(), nullptr);
  EXPECT_EQ(r.code, 1956) << r.text;
}

TEST_F(ImageAreasTest, DensitiesByDeviceAndSize) {
  struct Case {
    std::uint64_t size;
    ImageType type;
    std::int32_t code, density;
  };
  // The density follows from the exact size: 1638400 gives 1, 819200 gives 0, and one byte more is
  // an error with density -1. In the last case the low 32 bits alone are 819200, so a size cut to
  // 32 bits would pass as a valid floppy.
  const Case cases[] = {
      {1638400, kImageTypeAkaiFloppyImage, 0, 1},
      {819200, kImageTypeAkaiFloppyImage, 0, 0},
      {819201, kImageTypeAkaiFloppyImage, 2186, -1},
      {819200, kImageTypeEmaxIFloppyImage, 0, 0},
      // A floppy image beyond 4 GiB is refused, not left without an answer.
      {4294967296ull + 819200, kImageTypeEmaxIFloppyImage, 2186, -1},
  };
  for (const Case& c : cases) {
    WriteSparse("f.img", c.size);
    std::int32_t density = -9;
    const ResultRecord r = GetDiskDensity(ctx, 0, 0, FileLocation("f.img", c.type), plat::INVALID_HANDLE_VALUE, nullptr,
                                          &density);
    EXPECT_EQ(r.code, c.code) << c.size << " " << r.text;
    EXPECT_EQ(density, c.density) << c.size;
  }
  // A hard disk has no density. That is a plain -1 when the first flag is 0 and the error 2180
  // when it is 1.
  LocationRecord disk = FileLocation("f.img", kImageTypeEmaxIIHardDiskImage);
  std::int32_t density = -9;
  EXPECT_TRUE(GetDiskDensity(ctx, 0, 0, disk, plat::INVALID_HANDLE_VALUE, nullptr, &density).ok());
  EXPECT_EQ(density, -1);
  EXPECT_EQ(GetDiskDensity(ctx, 1, 0, disk, plat::INVALID_HANDLE_VALUE, nullptr, &density).code, 2180);
  LocationRecord floppy = FileLocation("f.img", kImageTypeAkaiFloppyDisk);
  // For a floppy drive the device kind decides and the size of the file does not: f.img still has
  // the size of the last case above, and kind 4 gives density 1.
  floppy.device.kind = 4;
  EXPECT_TRUE(GetDiskDensity(ctx, 0, 0, floppy, plat::INVALID_HANDLE_VALUE, nullptr, &density).ok());
  EXPECT_EQ(density, 1);
  floppy.device.kind = 5;
  EXPECT_EQ(GetDiskDensity(ctx, 0, 0, floppy, plat::INVALID_HANDLE_VALUE, nullptr, &density).code, 2185);
  // Kind 5 is still set here, but the code is 2181 and no longer 2185, so the second flag is
  // judged before the device kind.
  EXPECT_EQ(GetDiskDensity(ctx, 0, 1, floppy, plat::INVALID_HANDLE_VALUE, nullptr, &density).code, 2181);
}

TEST_F(ImageAreasTest, SizeLimitsIndexMapsAndRangeOrder) {
  std::int64_t chosen = 0;
  EXPECT_EQ(ChooseSizeLimit(ctx, 0, 0, 0, 100, &chosen), 1);
  // With the same flags, 50 against a limit of 100 gives 0, while 150 gives 1 and the chosen size
  // is held at 100.
  EXPECT_EQ(ChooseSizeLimit(ctx, 0, 1, 50, 100, &chosen), 0);
  EXPECT_EQ(ChooseSizeLimit(ctx, 0, 1, 150, 100, &chosen), 1);
  EXPECT_EQ(chosen, 100);
  EXPECT_EQ(ChooseSizeLimit(ctx, 1, 0, 150, 200, &chosen), 1);

  struct Case {
    ImageType type;
    int mode;
    std::int64_t requested, current, limit;
    int verdict;
  };
  // The verdict depends on type, mode and sizes together. A request of 50 under a limit of 100
  // gives 1, or 4 when the current size is already 80. A request of 150 gives 0 for a hard-disk
  // image, 5 for a hard disk and 2 for a floppy, where mode 1 turns the 2 into 0.
  const Case cases[] = {
      {kImageTypeEmaxIIHardDiskImage, 0, 0, 0, 100, 3},
      {kImageTypeEmuIIIHardDisk, 0, 0, 0, 100, 5},
      {kImageTypeEmaxIIHardDiskImage, 0, 50, 80, 100, 4},
      {kImageTypeEmaxIIHardDiskImage, 0, 50, 0, 100, 1},
      {kImageTypeEmaxFloppyDisk, 0, 150, 0, 100, 2},
      {kImageTypeEmaxIIHardDiskImage, 0, 150, 0, 100, 0},
      {kImageTypeEmaxIIHardDisk, 0, 150, 0, 100, 5},
      {kImageTypeEmaxFloppyDisk, 1, 150, 0, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckImageSizeRange(ctx, c.type, c.mode, 0, c.requested, c.current, c.limit, 0, nullptr), c.verdict)
        << c.type << "/" << c.requested;

  const std::int32_t forward[] = {10, 11, 12, 13};
  // The table has four entries, so index 4 is the first one outside and gives the fallback 7,
  // while index 2 gives 12. With 1 as the third argument, or in the reverse direction without a
  // table, the index comes back unchanged. A negative fallback is not passed on: -3 becomes 0.
  EXPECT_EQ(MapIndexThroughTable(ctx, 0, 2, 4, forward, 4, nullptr, 0, 7), 7);
  EXPECT_EQ(MapIndexThroughTable(ctx, 0, 2, 2, forward, 4, nullptr, 0, 7), 12);
  EXPECT_EQ(MapIndexThroughTable(ctx, 0, 1, 2, forward, 4, nullptr, 0, 7), 2);
  EXPECT_EQ(MapIndexThroughTable(ctx, 1, 2, 2, forward, 4, nullptr, 0, 7), 2);
  EXPECT_EQ(MapIndexThroughTable(ctx, 0, 2, 9, forward, 4, nullptr, 0, -3), 0);

  std::vector<LocationRangeRecord> ranges(3);
  // All records start alike, so values[3] is the only thing that can decide their order. The
  // values are compared as signed numbers, which puts -1 first.
  for (LocationRangeRecord& r : ranges) InitLocationRangeRecord(ctx, &r);
  ranges[0].values[3] = -1;
  ranges[1].values[3] = 5;
  ranges[2].values[3] = 2;
  // std::sort needs a strict order, so equal records, which compare as 0, must not count as less.
  std::sort(ranges.begin(), ranges.end(),
            [](const LocationRangeRecord& a, const LocationRangeRecord& b) { return CompareRangeRecords(a, b) < 0; });
  EXPECT_EQ(ranges[0].values[3], -1);
  EXPECT_EQ(ranges[1].values[3], 2);
  EXPECT_EQ(ranges[2].values[3], 5);
}

// Puts the code, the chunk size and the used areas into one string, so that a single comparison
// covers them all and a failure prints both sides in full.
std::string Describe(const ResultRecord& r, const ImageDataAreas& a) {
  std::string line = Format("%d chunk %d", r.code, a.chunkSize);
  for (int i = 0; i < a.count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    line += Format(" %lld-%lld/%d", static_cast<long long>(a.starts[k]), static_cast<long long>(a.ends[k]),
                   a.firstChunks[k]);
  }
  return line;
}

// One area of a family's single range, as the family's table gives it.
std::string DescribeRange(ResultRecord r, std::int32_t first, std::int32_t last, std::int32_t chunk,
                          std::int32_t firstChunk) {
  ImageDataAreas a;
  a.chunkSize = chunk;
  // A last position below the first means an empty range and gives no area. An Akai size of 0
  // arrives here as 0 to -1 and is covered by this.
  if (last >= first) {
    a.count = 1;
    a.starts[0] = first;
    a.ends[0] = last;
    a.firstChunks[0] = firstChunk;
  }
  return Describe(r, a);
}

// Every sampler type's areas are those of its family's table, for a floppy
// image of each family by kind and density; other types have none.
TEST_F(ImageAreasTest, AreasOfEverySamplerTypeComeFromItsFamilysTable) {
  const ImageType images[] = {kImageTypeEmaxFloppyDisk,      kImageTypeEmaxIEmx,        kImageTypeEmuIIFloppyImage,
                              kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIFloppyImage, kImageTypeAkaiFloppyImage};
  // Runs from -3 to 12 and then jumps to 999, so numbers below, between and far above the known
  // sampler types are tried too. That makes 17 types, each with 6 images, 9 kinds and 2 densities:
  // 1836 combinations.
  for (int sampler = -3; sampler <= 999; sampler = sampler == 12 ? 999 : sampler + 1)
    for (ImageType image : images)
      for (int kind = 0; kind <= 8; ++kind)
        for (int density = 0; density <= 1; ++density) {
          ImageDataAreas a;
          // The areas are passed to Describe by reference, so they are read only after the call
          // that fills them has returned, whichever argument is evaluated first.
          const std::string got = Describe(AreasBySampler(ctx, SamplerType{sampler}, image, kind, density, a), a);
          ImageDataAreas b;
          // Unknown sampler types are expected to succeed with no areas, so this stays the wanted
          // text when no branch below applies.
          std::string want = Describe(InitResultRecord(), ImageDataAreas{});
          if (sampler == kSamplerEmaxI || sampler == kSamplerEmaxII) {
            want = Describe(GetImageBufferLayout(ctx, image, kind, &b), b);
          } else if (sampler == kSamplerEmulatorIII || sampler == kSamplerEmulatorIIIX || sampler == kSamplerEsi) {
            const ResultRecord r = GetImageDataAreas(ctx, image, kind, &b);
            // On a refusal the areas are expected to be empty, whatever the table function may
            // have stored in b by then.
            want = Describe(r, r.ok() ? b : ImageDataAreas{});
          } else if (sampler == kSamplerEmulatorII) {
            ImageBlockRange part;
            // The call stands in a statement of its own because DescribeRange takes the limits by
            // value: within one argument list they could be copied before the call has filled
            // them.
            const ResultRecord r = GetEiiImageLayout(ctx, image, kind, part);
            want = DescribeRange(r, part.first, part.last, part.blockSize, part.firstBlockSize);
          } else if (sampler == kSamplerEmulatorI) {
            ImageBlockRange part;
            const ResultRecord r = GetEmuIPartRange(ctx, image, kind, part);
            want = DescribeRange(r, part.first, part.last, part.blockSize, part.firstBlockSize);
          } else if (sampler == kSamplerAkai) {
            AkaiFloppyParameters floppy;
            // This is the only branch in which the density matters; the other families must give
            // the same areas for both.
            GetAkaiFloppyParameters(ctx, image, density, floppy);
            want = DescribeRange(InitResultRecord(), 0, floppy.totalSize - 1, floppy.chunkSize,
                                 floppy.firstChunkSize);
          }
          EXPECT_EQ(got, want) << sampler << " " << image << " " << kind << " " << density;
        }
}

} // namespace
} // namespace qorv::testing
