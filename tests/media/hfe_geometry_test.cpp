/*
 * Checks the tables and arithmetic behind HFE images: which variants a type has, how its tracks
 * lie in the file and in the plain data, and which types and sizes belong together. The first
 * three tests need no file, only a call context and output records that they reuse, so stale
 * values would show. The last one opens a file that is no HFE image and follows the refusal
 * through read and close.
 */
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "media/hfe_geometry.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

TEST(HfeGeometry, VariantsAndParameters) {
  CallContext ctx;
  std::int32_t count = -1;
  // An index outside the list falls back to the first entry, the default variant, instead of
  // failing.
  for (int index : {0, -1, 999999}) EXPECT_EQ(GetHfeVariant(ctx, kImageTypeAkaiHxcImage, index, &count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetHfeVariant(ctx, kImageTypeAkaiHxcImage, 1, &count), 0);
  EXPECT_EQ(GetHfeVariant(ctx, kImageTypeEmuIHxcImage, 0, &count), 2);
  EXPECT_EQ(count, 1);
  // A type that is not HFE returns 0 as well, so only the count of 0 tells it from a real variant
  // 0.
  EXPECT_EQ(GetHfeVariant(ctx, kImageTypeEmaxIFloppyImage, 0, &count), 0);
  EXPECT_EQ(count, 0);
  HfeTypeParams p;
  // There is no variant 5, so the parameters of the default variant 1 are given.
  GetHfeTypeParams(ctx, kImageTypeAkaiHxcImage, 5, 0, &p);
  EXPECT_EQ(p.variant, 1);
  EXPECT_EQ(p.fileSize, 4015104);
  EXPECT_EQ(p.cellBytesPerSide, 25008);
  GetHfeTypeParams(ctx, kImageTypeEmaxIHxcImage, 0, 0, &p);
  EXPECT_EQ(p.fileSize, 2008064);
  EXPECT_EQ(p.valid, 1);
  // The record still holds valid = 1 from the call before and must be reset.
  GetHfeTypeParams(ctx, kImageTypeEmaxIFloppyImage, 0, 0, &p);
  EXPECT_EQ(p.valid, 0);
  EXPECT_EQ(p.isHfe, 0);
}

TEST(HfeGeometry, TrackLists) {
  CallContext ctx;
  HfeMeta m;
  InitHfeGeometry(ctx, 1, kImageTypeEmuIIHxcImage, 0, 0, &m);
  ASSERT_EQ(m.trackList.size(), 80u);
  EXPECT_EQ(m.signature, "HXCPICFE");
  EXPECT_EQ(m.trackList[0].blockOffset, 2);
  // Each track holds 31250 bytes (2500000 / 80), which need 62 blocks of 512.
  EXPECT_EQ(m.trackList[79].blockOffset, 2 + 79 * 62);
  EXPECT_EQ(m.trackList[1].firstDataOffset, 7168);
  EXPECT_EQ(m.trackList[1].lastDataOffset, 2 * 7168 - 1);
  EXPECT_EQ(m.totalCellBytes, 2500000);
  InitHfeGeometry(ctx, 1, kImageTypeAkaiHxcImage, 0, 0, &m);
  EXPECT_EQ(m.trackList[0].length, 25000);
  // The total counts the cell bytes alone, 80 * 25000; the padding to whole blocks is left out.
  EXPECT_EQ(m.totalCellBytes, 2000000);
  // With 0 as second argument the filled record is emptied again.
  InitHfeGeometry(ctx, 0, kImageTypeEmaxIHxcImage, 0, 0, &m);
  EXPECT_TRUE(m.signature.empty());
  EXPECT_TRUE(m.trackList.empty());
  EXPECT_EQ(m.trackEncoding, -1);
}

TEST(HfeGeometry, LayoutsCounterpartsAndSizes) {
  CallContext ctx;
  const HfeSectorLayout akai = GetHfeSectorLayout(ctx, kImageTypeAkaiHxcImage, 0);
  EXPECT_EQ(akai.count, 5);
  ASSERT_EQ(akai.offsets.size(), 5u);
  EXPECT_EQ(akai.offsets[4], 4096);
  // This is one side of a track: 5 sectors of 1024 bytes, half of the 10240 data bytes.
  EXPECT_EQ(akai.bytes, 5120);
  EXPECT_EQ(GetHfeSectorLayout(ctx, kImageTypeEmaxFloppyDisk, 0).count, 10);
  EXPECT_EQ(GetHfeImageType(ctx, 0, -1, -1, kImageTypeEmaxIHxcImage, kImageTypeEmaxIFloppyImage),
            kImageTypeEmaxIFloppyImage);
  EXPECT_EQ(GetHfeImageType(ctx, 0, -1, -1, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage), kImageTypeNone);
  // The same pair as in the first call, which a fourth argument of 0 turns into no match.
  EXPECT_EQ(GetHfeImageType(ctx, 0, -1, 0, kImageTypeEmaxIHxcImage, kImageTypeEmaxIFloppyImage), kImageTypeNone);
  EXPECT_EQ(GetHfeImageType(ctx, 1, 0, 1, kImageTypeEmuIIIOsFloppyImage, 0), kImageTypeEmuIIIOsHxcImage);
  std::int32_t size = 0, noFixed = -1;
  ASSERT_TRUE(GetFixedImageSize(ctx, kImageTypeAkaiHxcImage, 0, 1, &size, &noFixed).ok());
  // The size of the plain data, not that of the HFE file, which is 2008064.
  EXPECT_EQ(size, 819200);
  EXPECT_EQ(noFixed, 0);
  ASSERT_TRUE(GetFixedImageSize(ctx, kImageTypeAkaiFloppyDisk, 1, 1, &size, &noFixed).ok());
  EXPECT_EQ(size, 1638400);
  const ResultRecord r = GetFixedImageSize(ctx, kImageTypeEmaxIIHardDisk, 0, 1, &size, &noFixed);
  EXPECT_EQ(r.code, 2133);
  EXPECT_EQ(noFixed, 1);
  // A type without a fixed size is an error only if the fifth argument is 1.
  EXPECT_TRUE(GetFixedImageSize(ctx, kImageTypeEmaxIIHardDisk, 0, 0, &size, &noFixed).ok());
}

TEST(HfeGeometry, HandleRefusesAFileThatIsNoHfeImage) {
  plat::testing::ResetPlatformState();
  {
    plat::testing::TempDrive drive('T');
    ASSERT_TRUE(drive.WriteHostFile("a.hfe", std::string(2048, 'h')));
    CallContext ctx;
    MediumHandle h;
    InitMediumHandle(ctx, &h);
    h.imageType = kImageTypeEmaxIHxcImage;
    // Opening succeeds although the content is wrong: the header is not judged before the first
    // access that needs it.
    const plat::HANDLE os = OpenMedium(ctx, drive.Win("a.hfe"), plat::GENERIC_READ, 7, nullptr,
                                       plat::OPEN_EXISTING, 0, 0, &h);
    ASSERT_NE(os, plat::INVALID_HANDLE_VALUE);
    char buf[16];
    plat::DWORD n = 7;
    EXPECT_FALSE(ReadMedium(ctx, os, buf, 16, &n, nullptr, &h));
    EXPECT_NE(h.lastResult.code, 0);
    // The count was 7 and must be cleared on failure, or a caller would take stale bytes as read.
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseMedium(ctx, os, &h));
    EXPECT_EQ(h.hfeState, nullptr);
  }
  plat::testing::ResetPlatformState();
}

} // namespace
} // namespace qorv
