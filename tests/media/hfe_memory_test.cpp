#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_memory.h"
#include "media/image_pattern.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using namespace plat;

// 64-bit FNV-1a: a short fingerprint of a whole image file.
std::uint64_t Fingerprint(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

struct TypeCase {
  ImageType type;
  std::int32_t variant;
  std::size_t size;
  std::uint64_t fingerprint; // of the image of SectorPattern(size, 7 + type, 512)
};

const TypeCase kTypes[] = {
    {kImageTypeEmuIHxcImage, -1, 125440, 0x8164391A0F601F18ull},
    {kImageTypeEmuIIHxcImage, -1, 573440, 0x5914C18B88C8F896ull},
    {kImageTypeEmaxIHxcImage, -1, 819200, 0x3F46893BDA75DA3Eull},
    {kImageTypeEmaxIIHxcImage, -1, 819200, 0xCCF133C388EBD20Aull},
    {kImageTypeEmuIIIOsHxcImage, -1, 819200, 0x70BBF0CD3D4D67FFull},
    {kImageTypeAkaiHxcImage, 0, 819200, 0x235B542C8AA3C113ull},
    {kImageTypeAkaiHxcImage, -1, 1638400, 0x61FC52E444B72D0Eull},
};

class HfeMemory : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
  }
  void TearDown() override {
    EXPECT_EQ(CountOpenHandles(), 0u);
    testing::ResetPlatformState();
  }
  CallContext ctx;
};

TEST_F(HfeMemory, ImagesInMemoryEqualImageFiles) {
  testing::TempDrive drive('T');
  for (const TypeCase& c : kTypes) {
    const std::vector<std::uint8_t> plain = SectorPattern(c.size, 7 + static_cast<unsigned>(c.type), 512);
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(EncodeHfeImageBytes(ctx, c.type, c.variant, plain, &image).ok()) << c.type;
    // The same image written to a file by the medium handle.
    MediumHandle h;
    InitMediumHandle(ctx, &h);
    h.imageType = c.type;
    h.hfeVariant = c.variant;
    const HANDLE os = OpenMedium(ctx, drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0, &h);
    DWORD done = 0;
    ASSERT_TRUE(WriteMedium(ctx, os, plain.data(), static_cast<DWORD>(plain.size()), &done, nullptr, &h));
    ASSERT_TRUE(CloseMedium(ctx, os, &h));
    const std::string file = drive.ReadHostFile("a.hfe");
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), image) << c.type;
    // Images keep their bytes from one version of the codec to the next.
    EXPECT_EQ(Fingerprint(image), c.fingerprint) << c.type;
    std::vector<std::uint8_t> back;
    std::int32_t status = -1;
    ASSERT_TRUE(DecodeHfeImageBytes(ctx, c.type, image, &back, &status).ok()) << c.type;
    EXPECT_EQ(back, plain) << c.type;
    EXPECT_EQ(status, 0);
  }
}

TEST_F(HfeMemory, UpdatesInMemory) {
  std::vector<std::uint8_t> expected = SectorPattern(819200, 5, 512);
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, -1, expected, &image).ok());
  // A writable medium over an image updates it: the first write re-encodes
  // the whole image, the next only the tracks it touches.
  MediumHandle h;
  const HANDLE os = OpenMemoryMedium(ctx, &image, kImageTypeEmaxIHxcImage, -1, &h);
  EXPECT_EQ(h.updateMode, 1u);
  const std::vector<std::uint8_t> patch(300, 0xEE);
  std::int64_t pos = 0;
  DWORD done = 0;
  ASSERT_TRUE(SeekMedium(ctx, os, 10200, &pos, FILE_BEGIN, &h));
  ASSERT_TRUE(WriteMedium(ctx, os, patch.data(), 100, &done, nullptr, &h)) << h.lastResult.text;
  ASSERT_TRUE(SeekMedium(ctx, os, 409500, &pos, FILE_BEGIN, &h));
  ASSERT_TRUE(WriteMedium(ctx, os, patch.data(), 300, &done, nullptr, &h)) << h.lastResult.text;
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  std::copy(patch.begin(), patch.begin() + 100, expected.begin() + 10200);
  std::copy(patch.begin(), patch.end(), expected.begin() + 409500);
  ASSERT_EQ(image.size(), 2008064u);
  EXPECT_EQ(Fingerprint(image), 0x4B3A365834551367ull);
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(DecodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, image, &back).ok());
  EXPECT_EQ(back, expected);
}

TEST_F(HfeMemory, DecodeStatusOfAnImage) {
  const std::vector<std::uint8_t> plain = SectorPattern(819200, 3, 512);
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, -1, plain, &image).ok());
  // A data cell of 1 in the first CRC byte of the first ID of track 0 turned
  // to 0: the ID is accepted on its other CRC byte.
  std::uint8_t& cells = image[1024 + 2 * 52];
  const std::uint8_t dataCell = (cells & 0x02) != 0 ? 0x02 : (cells & 0x08) != 0 ? 0x08 : (cells & 0x20) != 0 ? 0x20 : 0x80;
  ASSERT_NE(cells & dataCell, 0);
  cells = static_cast<std::uint8_t>(cells & ~dataCell);
  std::vector<std::uint8_t> back;
  std::int32_t status = -1;
  ASSERT_TRUE(DecodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, image, &back, &status).ok());
  EXPECT_EQ(back, plain);
  EXPECT_EQ(status, 304);
}

// The image with every track's stored length set to `length` (or one track's).
std::vector<std::uint8_t> WithTrackLength(std::vector<std::uint8_t> image, std::uint32_t length, int onlyTrack = -1) {
  for (int t = 0; t < 80; ++t) {
    if (onlyTrack != -1 && t != onlyTrack) continue;
    image[512 + 4 * static_cast<std::size_t>(t) + 2] = static_cast<std::uint8_t>(length);
    image[512 + 4 * static_cast<std::size_t>(t) + 3] = static_cast<std::uint8_t>(length >> 8);
  }
  return image;
}

TEST_F(HfeMemory, ImagesOfOtherToolsWithOtherTrackLengths) {
  struct Case {
    ImageType type;
    std::int32_t variant;
    std::uint32_t theirLength;
  };
  for (const Case c : {Case{kImageTypeEmaxIIHxcImage, -1, 25000}, Case{kImageTypeAkaiHxcImage, 0, 25008}}) {
    std::vector<std::uint8_t> plain = SectorPattern(819200, 9, 512);
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(EncodeHfeImageBytes(ctx, c.type, c.variant, plain, &ours).ok());
    std::vector<std::uint8_t> theirs = WithTrackLength(ours, c.theirLength);
    std::vector<std::uint8_t> back;
    std::int32_t status = -1;
    const ResultRecord r = DecodeHfeImageBytes(ctx, c.type, theirs, &back, &status);
    ASSERT_TRUE(r.ok()) << c.type << r.text;
    EXPECT_EQ(back, plain) << c.type;
    EXPECT_EQ(status, 0);
    // Writing such an image writes the table's lengths.
    MediumHandle h;
    const HANDLE os = OpenMemoryMedium(ctx, &theirs, c.type, -1, &h);
    const std::uint8_t four[4] = {1, 2, 3, 4};
    DWORD done = 0;
    ASSERT_TRUE(WriteMedium(ctx, os, four, 4, &done, nullptr, &h)) << c.type << h.lastResult.text;
    EXPECT_EQ(h.hfeVariant, 0);
    ASSERT_TRUE(CloseMedium(ctx, os, &h));
    std::copy(four, four + 4, plain.begin());
    ASSERT_TRUE(EncodeHfeImageBytes(ctx, c.type, c.variant, plain, &ours).ok());
    EXPECT_EQ(theirs, ours) << c.type;
    // A track too short for its sectors, or longer than its blocks, is refused.
    for (const std::uint32_t bad : {24000u, 25100u}) {
      const ResultRecord refused = DecodeHfeImageBytes(ctx, c.type, WithTrackLength(ours, bad, 7), &back);
      EXPECT_EQ(refused.code, 2114) << c.type << " " << bad;
      EXPECT_EQ(refused.text, " Incompatible file header. Reasoncode is 15") << c.type << " " << bad;
    }
    // A shorter length that still holds every sector is read.
    ASSERT_TRUE(DecodeHfeImageBytes(ctx, c.type, WithTrackLength(ours, 24600, 7), &back).ok()) << c.type;
    EXPECT_EQ(back, plain);
  }
}

TEST_F(HfeMemory, InterfaceModeAloneDiffers) {
  // High density Akai is tried first and double density last: the nearer
  // miss gives the reason whichever came last.
  struct Case {
    ImageType type;
    std::int32_t variant;
    std::size_t size;
  };
  for (const Case c : {Case{kImageTypeEmaxIHxcImage, -1, 819200}, Case{kImageTypeAkaiHxcImage, 0, 819200},
                       Case{kImageTypeAkaiHxcImage, 1, 1638400}, Case{kImageTypeEmuIIHxcImage, -1, 573440}}) {
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(EncodeHfeImageBytes(ctx, c.type, c.variant, SectorPattern(c.size, 1, 512), &image).ok());
    image[16] ^= 0x20;
    const ResultRecord r = DecodeHfeImageBytes(ctx, c.type, image, nullptr);
    EXPECT_EQ(r.code, 2114) << c.type << "/" << c.variant;
    EXPECT_EQ(r.text, " Incompatible file header. Reasoncode is 14") << c.type << "/" << c.variant;
  }
}

TEST_F(HfeMemory, Refusals) {
  struct Case {
    std::vector<std::uint8_t> file;
    std::int32_t code;
  };
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, -1, SectorPattern(819200, 3, 512), &good).ok());
  std::vector<std::uint8_t> spoiled = good;
  spoiled[1024 + 200] ^= 0x02; // a data cell in the first sector of track 0
  const Case cases[] = {{{}, 2136}, {std::vector<std::uint8_t>(4000, 0x55), 2114}, {spoiled, 2132}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(5, 1);
    const ResultRecord r = DecodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, c.file, &data);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(data.empty());
  }
  // A read-only medium refuses writes as a read-only file does.
  MediumHandle h;
  const HANDLE os = OpenMemoryMedium(ctx, std::span<const std::uint8_t>(good), kImageTypeEmaxIHxcImage, -1, &h);
  DWORD done = 9;
  EXPECT_FALSE(WriteMedium(ctx, os, good.data(), 512, &done, nullptr, &h));
  EXPECT_EQ(done, 0u);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  // Data beyond the image type's size is refused before anything is written.
  std::vector<std::uint8_t> out;
  EXPECT_EQ(EncodeHfeImageBytes(ctx, kImageTypeEmaxIHxcImage, -1, std::vector<std::uint8_t>(819201, 0), &out).code, 2160);
  EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace qorv
