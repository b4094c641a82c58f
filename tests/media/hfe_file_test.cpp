/*
 * Checks the code that builds, parses, identifies and stores the 1024-byte header area of HFE
 * images, a header block with a track list at byte 512. Several tests take the area that
 * StandardHeader makes from a standard geometry, change one byte or field, and look at the status
 * that comes back. The later tests carry a geometry in an HfeImageState to and from files on a
 * temporary drive. There a header that does not fit shows in the state's geometryStatus and
 * geometryReason, while open and argument errors come back as the result's code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "base/endian.h"
#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_file.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using namespace plat;

// Resets the process state before and after each test, so that a test neither inherits what an
// earlier one left nor leaves anything for a later one.
class HfeFile : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override { ResetProcessStateForTest(); }

  // Turns a standard geometry into its header bytes. It returns a value, so it can use only the
  // EXPECT macros: after a failed build the area is still returned and the calling test goes on.
  std::vector<std::uint8_t> StandardHeader(ImageType type, std::int32_t variant) {
    HfeMeta meta;
    InitHfeGeometry(ctx, 1, type, variant, 0, &meta);
    std::vector<std::uint8_t> area(1024);
    std::int32_t status = -1;
    EXPECT_TRUE(BuildHfeHeader(ctx, area.data(), 1024, &meta, &status).ok());
    EXPECT_EQ(status, kHfeHeaderValid);
    return area;
  }

  // Expects the call itself to succeed even for a bad header, because a header fault is reported
  // through the status and not through the result. Without a meta of the caller's own the parsed
  // fields go to a local one and are dropped; a null hint is passed on as it is.
  std::int32_t ParseStatus(ImageType type, const std::vector<std::uint8_t>& area, HfeMeta* meta = nullptr,
                           std::int32_t* hint = nullptr) {
    HfeMeta local;
    std::int32_t status = -1;
    EXPECT_TRUE(ParseHfeHeader(ctx, type, area.data(), static_cast<std::int32_t>(area.size()),
                               meta != nullptr ? meta : &local, hint, &status).ok());
    return status;
  }

  CallContext ctx;
};

TEST_F(HfeFile, GoldenEmaxHeader) {
  const std::vector<std::uint8_t> area = StandardHeader(kImageTypeEmaxIHxcImage, 0);
  const std::uint8_t header[20] = {'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E', 0x00, 0x50,
                                   0x02, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x07, 0x01, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(area.data(), header, 20), 0);
  // The loop names the first differing index, which a memcmp over the whole block would not.
  for (int i = 20; i < 512; ++i) ASSERT_EQ(area[static_cast<std::size_t>(i)], 0xFF) << i;
  const std::uint8_t entry0[4] = {0x02, 0x00, 0xB0, 0x61};
  EXPECT_EQ(std::memcmp(area.data() + 512, entry0, 4), 0);
  // Block offsets count units of 512 bytes. Track 0 starts at block 2, right after the 1024-byte
  // area; its 25008 bytes fill 49 blocks (25088 bytes), so track 1 starts at block 2 + 49 = 51.
  EXPECT_EQ(GetLe16(area.data() + 512 + 4), 51);
  // 80 tracks of 4 bytes each use 320 bytes of the list block; the rest keeps the 0xFF filler.
  for (int i = 512 + 320; i < 1024; ++i) ASSERT_EQ(area[static_cast<std::size_t>(i)], 0xFF) << i;
}

TEST_F(HfeFile, ParseStandardHeadersOfEveryType) {
  struct Case {
    ImageType type;
    std::int32_t variant;
    std::int32_t hint;
    std::int32_t dataBytes;
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, 2, 2, 3584}, Case{kImageTypeEmuIIHxcImage, 0, 0, 7168},
                       Case{kImageTypeEmaxIHxcImage, 0, 0, 10240}, Case{kImageTypeEmaxIIHxcImage, 0, 0, 10240},
                       Case{kImageTypeEmuIIIOsHxcImage, 0, 0, 10240}, Case{kImageTypeAkaiHxcImage, 0, 0, 10240},
                       Case{kImageTypeAkaiHxcImage, 1, 1, 20480}}) {
    HfeMeta meta;
    // Starts at a value that is no variant, so a parser that leaves the hint alone is noticed.
    std::int32_t hint = -9;
    ASSERT_EQ(ParseStatus(c.type, StandardHeader(c.type, c.variant), &meta, &hint), kHfeHeaderValid);
    EXPECT_EQ(hint, c.hint) << c.type;
    HfeMeta standard;
    // The parsed fields are compared with a geometry made directly, not with the bytes, so this
    // covers what the parser derives as well as what it copies.
    InitHfeGeometry(ctx, 1, c.type, c.variant, 0, &standard);
    EXPECT_EQ(CompareHfeMeta(ctx, &standard, &meta), kHfeHeaderValid) << c.type;
    EXPECT_EQ(meta.trackList[1].dataBytes, c.dataBytes);
    EXPECT_EQ(meta.trackList[1].firstDataOffset, c.dataBytes);
    // Data offsets run through the whole image and the last one is inclusive: for Emax I, 80
    // tracks of 10240 bytes end at 819199.
    EXPECT_EQ(meta.trackList.back().lastDataOffset, c.dataBytes * meta.trackCount - 1);
  }
}

TEST_F(HfeFile, HeaderChecks) {
  const std::vector<std::uint8_t> good = StandardHeader(kImageTypeEmaxIHxcImage, 0);
  struct Case {
    int offset;
    std::uint8_t value;
    std::int32_t status;
  };
  // Each case spoils one byte of a good header. Some bytes have two ways to fail: a track count of
  // 0 gives 4, but 200 gives 11, because 200 entries of 4 bytes need 800 bytes and only 512 follow
  // the header block. Likewise a list offset of 2 blocks points to byte 1024, the end of the area.
  for (const Case c : {Case{0, 'X', 3}, Case{9, 0, 4}, Case{10, 3, 5}, Case{13, 0x02, 6},
                       Case{18, 0, 7}, Case{21, 0x01, 8}, Case{22, 0x01, 9}, Case{24, 0x01, 10},
                       Case{9, 200, 11}, Case{18, 2, 11}, Case{19, 0x80, 11}}) {
    std::vector<std::uint8_t> area = good;
    area[static_cast<std::size_t>(c.offset)] = c.value;
    EXPECT_EQ(ParseStatus(kImageTypeEmaxIHxcImage, area), c.status) << c.offset;
  }
  HfeMeta meta;
  std::vector<std::uint8_t> area = good;
  // The standard header holds 0xFF here. Another value marks the image as write protected but does
  // not make the header invalid.
  area[20] = 0x55;
  ASSERT_EQ(ParseStatus(kImageTypeEmaxIHxcImage, area, &meta), kHfeHeaderValid);
  EXPECT_EQ(meta.writeProtected, 1);
  // The fixed header fields take 26 bytes, so 25 are one too few.
  EXPECT_EQ(ParseStatus(kImageTypeEmaxIHxcImage, std::vector<std::uint8_t>(good.begin(), good.begin() + 25)),
            kHfeHeaderShort);
}

TEST_F(HfeFile, AkaiVariantHints) {
  std::vector<std::uint8_t> area = StandardHeader(kImageTypeAkaiHxcImage, 0);
  HfeMeta meta;
  std::int32_t hint = -9;
  ASSERT_EQ(ParseStatus(kImageTypeAkaiHxcImage, area, &meta, &hint), kHfeHeaderValid);
  EXPECT_EQ(hint, 0);
  // Overwrites the length of track 7: seven entries of 4 bytes are skipped, then the 2-byte block
  // offset. 50016 is the high-density length, so the list now mixes both densities.
  PutLe16(area.data() + 512 + 4 * 7 + 2, 50016);
  ASSERT_EQ(ParseStatus(kImageTypeAkaiHxcImage, area, &meta, &hint), kHfeHeaderValid);
  // A mixed list is still a valid header, but it matches neither variant, and each track gets its
  // data size from its own length.
  EXPECT_EQ(hint, -1);
  EXPECT_EQ(meta.trackList[6].dataBytes, 10240);
  EXPECT_EQ(meta.trackList[7].dataBytes, 20480);
}

TEST_F(HfeFile, BuildChecks) {
  HfeMeta meta;
  InitHfeGeometry(ctx, 1, kImageTypeEmaxIHxcImage, 0, 0, &meta);
  std::vector<std::uint8_t> area(1024);
  std::int32_t status = -1;
  // One meta serves all the cases below, so each change is taken back before the next; otherwise
  // an earlier fault could decide the status.
  meta.totalCellBytes += 1;
  BuildHfeHeader(ctx, area.data(), 1024, &meta, &status);
  EXPECT_EQ(status, kHfeHeaderTotal);
  EXPECT_EQ(GetLe16(area.data() + 512 + 2), 25008); // the list is written all the same
  meta.totalCellBytes -= 1;
  meta.doubleStep = 2;
  BuildHfeHeader(ctx, area.data(), 1024, &meta, &status);
  EXPECT_EQ(status, kHfeHeaderSingleStep);
  meta.doubleStep = 0;
  meta.track0Side1Encoding = 3; // flag 0 with an encoding
  BuildHfeHeader(ctx, area.data(), 1024, &meta, &status);
  EXPECT_EQ(status, kHfeHeaderSide1Alt);
  BuildHfeHeader(ctx, area.data(), 1024, nullptr, &status);
  EXPECT_EQ(status, kHfeHeaderMissing);
  // A buffer that ends inside the track list gets the header and no entry.
  meta.track0Side1Encoding = -1;
  // The list needs 512 + 320 = 832 bytes. The buffer starts as zeros, so the 0xFF found later must
  // come from the builder.
  std::vector<std::uint8_t> small(600, 0);
  BuildHfeHeader(ctx, small.data(), 600, &meta, &status);
  EXPECT_EQ(status, kHfeHeaderTrackList);
  const std::vector<std::uint8_t> golden = StandardHeader(kImageTypeEmaxIHxcImage, 0);
  EXPECT_TRUE(std::equal(small.begin(), small.begin() + 26, golden.begin()));
  EXPECT_TRUE(std::all_of(small.begin() + 26, small.end(), [](std::uint8_t b) { return b == 0xFF; }));
  // The buffer still holds the header of the call before. Finding only 0xFF shows that the builder
  // clears the given length first and then writes no part of a header that does not fit.
  BuildHfeHeader(ctx, small.data(), 25, &meta, &status);
  EXPECT_EQ(status, kHfeHeaderShort);
  EXPECT_TRUE(std::all_of(small.begin(), small.begin() + 25, [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(HfeFile, IdentifyGeometry) {
  // A valid header with 81 tracks is an HFE file of no standard geometry.
  HfeMeta meta;
  InitHfeGeometry(ctx, 1, kImageTypeEmaxIHxcImage, 0, 0, &meta);
  meta.trackCount = 81;
  // The list grows with the count, by a copy of its last entry.
  meta.trackList.push_back(meta.trackList.back());
  HfeImageState state;
  InitHfeImageState(ctx, 0, kImageTypeEmaxIHxcImage, -1, -1, &state);
  state.meta = std::make_unique<HfeMeta>(meta);
  ASSERT_TRUE(IdentifyHfeVariant(ctx, 1, &state).ok());
  EXPECT_EQ(state.geometryStatus, 2);
  EXPECT_EQ(state.geometryReason, kHfeHeaderTracks);
  // A state for writing carries the default variant and the standard geometry.
  auto made = NewHfeImageState(ctx, 1, kImageTypeAkaiHxcImage, -1, -1);
  EXPECT_EQ(made->variant, 1);
  EXPECT_EQ(made->revision, 1);
  EXPECT_EQ(made->geometryStatus, 1);
  EXPECT_EQ(made->meta->bitRate, 500);
  // 80 tracks of 50016 bytes, each padded to 98 blocks (50176 bytes), plus the 1024-byte area make
  // 4015104.
  EXPECT_EQ(made->params.fileSize, 4015104);
}

TEST_F(HfeFile, ReadHeaderAreaOfFiles) {
  testing::TempDrive drive('T');
  LocationRecord loc;
  // An empty file is no HFE image, and no failure.
  ASSERT_TRUE(drive.WriteHostFile("empty.hfe", ""));
  loc.fullPath = drive.Win("empty.hfe");
  HfeImageState state;
  ASSERT_TRUE(ReadHfeImage(ctx, 0, 0, kImageTypeEmaxIHxcImage, &loc, 0, nullptr, nullptr, 0, &state).ok());
  EXPECT_EQ(state.geometryStatus, 0);
  EXPECT_EQ(state.geometryReason, kHfeReasonEmptyFile);
  // A double-density Akai file of high-density size: the size picks high
  // density first, the header decides.
  std::vector<std::uint8_t> area = StandardHeader(kImageTypeAkaiHxcImage, 0);
  std::string bytes(reinterpret_cast<const char*>(area.data()), area.size());
  // Pads the double-density header to the size of a high-density file, so size and header
  // contradict each other.
  bytes.resize(4015104, '\0');
  ASSERT_TRUE(drive.WriteHostFile("akai.hfe", bytes));
  loc.fullPath = drive.Win("akai.hfe");
  ASSERT_TRUE(ReadHfeImage(ctx, 0, 1, kImageTypeAkaiHxcImage, &loc, 0, nullptr, nullptr, 0, &state).ok());
  EXPECT_EQ(state.geometryStatus, 1);
  EXPECT_EQ(state.variant, 0);
  EXPECT_EQ(state.revision, 0);
  EXPECT_EQ(state.params.cellBytesPerSide, 12500);
  // A missing file fails to open.
  loc.fullPath = drive.Win("none.hfe");
  const ResultRecord r = ReadHfeImage(ctx, 0, 0, kImageTypeEmaxIHxcImage, &loc, 0, nullptr, nullptr, 0, &state);
  EXPECT_EQ(r.code, 2107);
  // rfind with start 0 tests for a prefix, so text after this sentence is allowed. Reason 2 is the
  // Windows error for a file not found.
  EXPECT_EQ(r.text.rfind(" Problem opening file T:\\none.hfe. Reasoncode is 2.", 0), 0u) << r.text;
  // With neither a location nor a handle there is nothing to read from, which is a failure of the
  // call and not a finding about a file.
  EXPECT_EQ(ReadHfeImage(ctx, 0, 0, kImageTypeEmaxIHxcImage, nullptr, 0, nullptr, nullptr, 0, &state).code, 2113);
  // A read by location has to close the file it opened, on the failing paths too.
  EXPECT_EQ(CountOpenHandles(), 0u);
}

TEST_F(HfeFile, WriteHeaderArea) {
  testing::TempDrive drive('T');
  LocationRecord loc;
  loc.fullPath = drive.Win("new.hfe");
  auto state = NewHfeImageState(ctx, 1, kImageTypeEmaxIHxcImage, -1, -1);
  ASSERT_TRUE(WriteHfeImage(ctx, 1, 1, &loc, 0, nullptr, state.get()).ok());
  const std::string written = drive.ReadHostFile("new.hfe");
  const std::vector<std::uint8_t> golden = StandardHeader(kImageTypeEmaxIHxcImage, 0);
  // Only the header area is written; the file gets no tracks here.
  ASSERT_EQ(written.size(), 1024u);
  EXPECT_EQ(std::memcmp(written.data(), golden.data(), 1024), 0);
  // The header area is written only through a plain handle.
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  h.imageType = kImageTypeEmaxIHxcImage;
  EXPECT_EQ(WriteHfeImage(ctx, 2, 1, nullptr, 5, &h, state.get()).code, 2143);
  // A state whose geometry is not a standard one (status 1) must not reach a file.
  state->geometryStatus = 2;
  EXPECT_EQ(WriteHfeImage(ctx, 1, 1, &loc, 0, nullptr, state.get()).code, 2140);
  EXPECT_EQ(CountOpenHandles(), 0u);
}

} // namespace
} // namespace qorv
