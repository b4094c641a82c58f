// The static areas of the sampler families that the checks and buffers use.
#include <gtest/gtest.h>

#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/type_checks.h"
#include "filesys/check/check_fixture.h"
#include "filesys/emu2/emu2_area.h"
#include "prefs/preference_tables.h"

namespace qorv::testing {
namespace {

// Checks the fixed layout values, area ranges and small lookup rules per image type that the disk
// checks and buffers build on. The cases call the lookups directly with the fixture's context, and
// no drive is mapped. Results that depend on preferences are covered by setting the preference
// tables just before the call.
class FamilyAreasTest : public CheckTest {};

TEST_F(FamilyAreasTest, EmulatorIiValuesAndFileSystemArea) {
  EiiFileSystemValues hd{}, floppy{};
  ASSERT_TRUE(GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDiskImage, &hd).ok());
  EXPECT_EQ(hd[0], 68096u);
  EXPECT_EQ(hd[1], 7168u);
  EXPECT_EQ(hd[4], 68096u);
  // The start plus the size: 68096 + 7168 = 75264, an exclusive end.
  EXPECT_EQ(hd[5], 75264u);
  EXPECT_EQ(hd[6], 485888u);
  EXPECT_EQ(hd[11], 512u);
  EXPECT_EQ(hd[14], 72704u);
  EXPECT_EQ(hd[16], 71680u);
  ASSERT_TRUE(GetEiiFileSystemInfo(ctx, kImageTypeEmuIIFloppyImage, &floppy).ok());
  EXPECT_EQ(floppy[0], 75264u);
  EXPECT_EQ(floppy[5], 78848u);
  EXPECT_EQ(floppy[6], 485887u);

  struct Case {
    ImageType type;
    int flag;
    std::int64_t sector;
    int pref;
    std::uint32_t start, size, skip;
  };
  const Case cases[] = {
      {kImageTypeEmuIIHardDiskImage, 1, 1, 1, 68096, 71680, 0},
      {kImageTypeEmuIIHardDiskImage, 1, 1, 0, 68096, 7168, 0},
      {kImageTypeEmuIIHardDisk, 1, 512, 1, 68096, 71680, 0},
      {kImageTypeEmuIIHardDisk, 1, 2048, 1, 67584, 73728, 512},
      {kImageTypeEmuIIOs, 0, 1, 1, 68096, 4608, 0},
      {kImageTypeEmuIIFloppyImage, 0, 1, 1, 75264, 3584, 0},
      {kImageTypeEmaxIIHardDiskImage, 1, 512, 1, 68096, 71680, 0},
  };
  for (const Case& c : cases) {
    // Both rows are set alike, so the expected size depends on c.pref whichever one the lookup
    // reads: 71680 bytes with it on, 7168 with it off for the hard disk image.
    PrefTables().BadSectorDataIncluded[0][0] = c.pref;
    PrefTables().BadSectorDataIncluded[1][0] = c.pref;
    // Skip starts at 9 so that an expected 0 proves the call wrote it.
    std::uint32_t start = 0, size = 0, skip = 9;
    ASSERT_TRUE(GetEiiFileSystemArea(ctx, c.type, c.flag, c.sector, &start, &size, &skip).ok()) << c.type;
    EXPECT_EQ(start, c.start) << c.type;
    EXPECT_EQ(size, c.size) << c.type;
    EXPECT_EQ(skip, c.skip) << c.type;
  }
  // The Emax II type is accepted with flag 1 in the table above; with flag 0 it is refused.
  EXPECT_EQ(GetEiiFileSystemArea(ctx, kImageTypeEmaxIIHardDiskImage, 0, 512, nullptr, nullptr, nullptr).code, 2497);
}

TEST_F(FamilyAreasTest, EmulatorIAkaiMirageAndSmallRules) {
  ImageBlockRange part;
  ASSERT_TRUE(GetEmuIPartRange(ctx, kImageTypeEmuIBank, 3, part).ok());
  EXPECT_EQ(part.first, 57344);
  // Ranges are inclusive, so the last offset is start plus length minus 1: 114687 here, which
  // makes 16 blocks of 3584 bytes.
  EXPECT_EQ(part.last, 57344 + 57344 - 1);
  EXPECT_EQ(part.blockSize, 3584);
  ASSERT_TRUE(GetEmuIPartRange(ctx, kImageTypeEmuIFloppyImage, 1, part).ok());
  EXPECT_EQ(part.first, 7168);
  EXPECT_EQ(part.last, 7168 + 118272 - 1);
  AkaiFloppyParameters floppy;
  EXPECT_EQ(GetAkaiFloppyParameters(ctx, kImageTypeAkaiFloppyImage, 1, floppy), 2);
  EXPECT_EQ(floppy.totalSize, 1638400);
  EXPECT_EQ(floppy.chunkSize, 20480);
  std::int32_t code = 0;
  // The call itself succeeds; the 999 arrives through the code output.
  EXPECT_TRUE(CheckMirageDisk(ctx, 0, 0, &code).ok());
  EXPECT_EQ(code, 999);

  EXPECT_EQ(IsSectorSizeSupported(ctx, kImageTypeAny, 256), 1);
  EXPECT_EQ(IsSectorSizeSupported(ctx, kImageTypeAny, 4096), 0);
  EXPECT_EQ(IsSectorSizeSupported(ctx, kImageTypeEmaxIIHardDisk, 256), 0);
  EXPECT_EQ(IsSectorSizeSupported(ctx, kImageTypeEmuIIHardDisk, 256), 1);
  EXPECT_EQ(IsSectorSizeSupported(ctx, kImageTypeEmaxIFloppyImage, 4096), 1);
  EXPECT_EQ(GetImageTypeLetterTag(ctx, kImageTypeEmuIIHardDiskImage), 'l');
  EXPECT_EQ(GetImageTypeLetterTag(ctx, kImageTypeEmaxIIHardDiskImage), 0);
  const std::int32_t list[] = {3, 5, 19};
  EXPECT_EQ(IsValueInList(ctx, 19, list, 3), 1);
  // The last argument limits the search: 19 is the third entry, so a count of 2 stops before it.
  EXPECT_EQ(IsValueInList(ctx, 19, list, 2), 0);
}

} // namespace
} // namespace qorv::testing
