/*
 * Checks HFE images through the medium calls, where a caller reads, writes and seeks in plain
 * sector data while the file holds encoded tracks. WriteImage and ReadImage do whole round trips,
 * and FileBytes reads the raw file past that layer. The tests rest on a fixed mapping: data
 * position p lies in track p / track size, and each track takes a padded slot behind the 1024-byte
 * header area. The handle therefore keeps two positions, one in the data and one in the file. Once
 * a header is loaded, writes touch single tracks; before that, a write makes or rewrites the whole
 * image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_geometry.h"
#include "media/hfe_medium.h"
#include "media/image_pattern.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using namespace plat;

// The Windows path of a host file through the root drive.
std::string RootPath(const std::string& host) {
  // The host path must be absolute, as its leading slash becomes the root of the drive: /a/b gives
  // Z:\a\b.
  std::string p = "Z:" + host;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// The images another tool made, kept with the tests.
std::string FixtureFolder() { return std::string(QORV_SOURCE_DIR) + "/tests/fixtures/hfe"; }

// Gives the tests helpers for whole images and, after each test, checks that no handle was left
// open.
class HfeMedium : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override {
    // Counted before the reset, so that the number is the one the test itself left behind.
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
  }

  // Sets up the handle from scratch on each call, so a test can use one handle object again after
  // closing it. Type and variant must be set between InitMediumHandle and OpenMedium. A variant of
  // -1 leaves the choice to the file's header or, for a new file, to the default.
  HANDLE Open(const std::string& path, DWORD access, DWORD disposition, ImageType type, MediumHandle& h,
              std::int32_t variant = -1) {
    InitMediumHandle(ctx, &h);
    h.imageType = type;
    h.hfeVariant = variant;
    return OpenMedium(ctx, path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, 0, &h);
  }

  // Writes a whole plain image into a new HFE file.
  void WriteImage(const std::string& path, ImageType type, const std::vector<std::uint8_t>& data,
                  std::int32_t variant = -1) {
    MediumHandle h;
    const HANDLE os = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, type, h, variant);
    // In a void helper a failed ASSERT leaves only the helper; the calling test runs on.
    ASSERT_NE(os, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteMedium(ctx, os, data.data(), static_cast<DWORD>(data.size()), &done, nullptr, &h))
        << h.lastResult.text;
    EXPECT_EQ(done, data.size());
    // The handle stands after the image, at its data's end and its file's end.
    LargeInteger size;
    ASSERT_TRUE(GetFileSizeEx(os, &size));
    EXPECT_EQ(h.position, data.size());
    EXPECT_EQ(h.filePosition, static_cast<std::uint64_t>(size.QuadPart));
    EXPECT_EQ(h.position64, h.position);
    EXPECT_EQ(h.filePosition64, h.filePosition);
    LargeInteger zero, at;
    zero.QuadPart = 0;
    // A move by zero from the current place only reports the pointer, so this compares the
    // handle's own bookkeeping with the operating system's.
    ASSERT_TRUE(SetFilePointerEx(os, zero, &at, FILE_CURRENT));
    EXPECT_EQ(at.QuadPart, size.QuadPart);
    EXPECT_TRUE(CloseMedium(ctx, os, &h));
  }

  // Reads an HFE file whole through a fresh handle.
  std::vector<std::uint8_t> ReadImage(const std::string& path, ImageType type, std::int64_t* size = nullptr,
                                      std::int32_t* decodeStatus = nullptr) {
    // Sizes the buffer by what the medium reports and expects one read to fill it. No variant is
    // passed to Open, so an Akai file has to be recognised by its header.
    MediumHandle h;
    const HANDLE os = Open(path, GENERIC_READ, OPEN_EXISTING, type, h);
    EXPECT_NE(os, INVALID_HANDLE_VALUE);
    std::int64_t n = 0;
    EXPECT_TRUE(GetMediumSize(ctx, os, &n, &h)) << h.lastResult.text;
    if (size != nullptr) *size = n;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(n));
    DWORD got = 0;
    EXPECT_TRUE(ReadMedium(ctx, os, data.data(), static_cast<DWORD>(n), &got, nullptr, &h)) << h.lastResult.text;
    EXPECT_EQ(got, static_cast<DWORD>(n));
    // Must be taken before the close, which drops the handle's HFE state.
    if (decodeStatus != nullptr) *decodeStatus = PeekHfeDecodeStatus(ctx, h.hfeState.get());
    EXPECT_TRUE(CloseMedium(ctx, os, &h));
    return data;
  }

  // Reads the encoded bytes with the plain file calls, so that size and content are seen without
  // any decoding.
  std::vector<std::uint8_t> FileBytes(const std::string& winPath) {
    const HANDLE os = CreateFileA(winPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    EXPECT_NE(os, INVALID_HANDLE_VALUE);
    LargeInteger size;
    GetFileSizeEx(os, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    ReadFile(os, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(os);
    return bytes;
  }

  CallContext ctx;
};

TEST_F(HfeMedium, FirstWriteCreatesTheWholeImage) {
  testing::TempDrive drive('T');
  MediumHandle h;
  const HANDLE os = Open(drive.Win("new.hfe"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, kImageTypeEmaxIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  std::int64_t pos = -1;
  ASSERT_TRUE(SeekMedium(ctx, os, 0, &pos, FILE_BEGIN, &h)); // an empty file may be put at its start
  EXPECT_EQ(pos, 0);
  // The seek to 0 passes without a header being loaded, so the write below still meets an empty
  // file and creates the image.
  EXPECT_EQ(h.hfeState, nullptr);
  const std::vector<std::uint8_t> first = SectorPattern(512, 3, 512);
  DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, first.data(), 512, &done, nullptr, &h)) << h.lastResult.text;
  EXPECT_EQ(done, 512u);
  EXPECT_EQ(h.position, 512u);
  // The data position moves by the 512 bytes given, but the file pointer stands behind the whole
  // track that holds them, at 26112.
  EXPECT_EQ(h.filePosition, 1024u + 25088u);
  // The handle was opened with -1 and now holds the variant that was really used.
  EXPECT_EQ(h.hfeVariant, 0);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(h.hfeState, nullptr);
  const std::vector<std::uint8_t> file = FileBytes(drive.Win("new.hfe"));
  // A write of 512 bytes made all 80 tracks: 1024 + 80 * 25088 = 2008064.
  ASSERT_EQ(file.size(), 2008064u);
  EXPECT_EQ(std::memcmp(file.data(), "HXCPICFE", 8), 0);
  std::int64_t size = 0;
  const std::vector<std::uint8_t> back = ReadImage(drive.Win("new.hfe"), kImageTypeEmaxIHxcImage, &size);
  EXPECT_EQ(size, 819200);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), back.begin()));
  // Data that was never written reads as zeros, since the other tracks are encoded from zeros and
  // not left out.
  EXPECT_TRUE(std::all_of(back.begin() + 512, back.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(HfeMedium, RoundTripEveryType) {
  testing::TempDrive drive('T');
  struct Case {
    ImageType type;
    std::int32_t variant;
    std::size_t size;
    std::int64_t fileSize;
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, -1, 125440, 1112064},
                       Case{kImageTypeEmuIIHxcImage, -1, 573440, 2540544},
                       Case{kImageTypeEmaxIHxcImage, -1, 819200, 2008064},
                       Case{kImageTypeEmaxIIHxcImage, -1, 819200, 2008064},
                       Case{kImageTypeEmuIIIOsHxcImage, -1, 819200, 2008064},
                       Case{kImageTypeAkaiHxcImage, 0, 819200, 2008064},
                       Case{kImageTypeAkaiHxcImage, -1, 1638400, 4015104}}) {
    const std::string name = "t" + std::to_string(c.type) + "_" + std::to_string(c.variant) + ".hfe";
    // The pattern depends on the type, so data of another type's image would not pass.
    const std::vector<std::uint8_t> plain = SectorPattern(c.size, 7 + static_cast<unsigned>(c.type), 512);
    WriteImage(drive.Win(name), c.type, plain, c.variant);
    EXPECT_EQ(FileBytes(drive.Win(name)).size(), static_cast<std::size_t>(c.fileSize)) << c.type;
    std::int64_t size = 0;
    EXPECT_EQ(ReadImage(drive.Win(name), c.type, &size), plain) << c.type;
    EXPECT_EQ(size, static_cast<std::int64_t>(c.size));
  }
}

TEST_F(HfeMedium, PartialWritesKeepTheOtherBytes) {
  testing::TempDrive drive('T');
  std::vector<std::uint8_t> expected = SectorPattern(819200, 5, 512);
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, expected);
  // Through one handle: a read loads the header, so the writes are incremental.
  MediumHandle h;
  HANDLE os = Open(drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  std::int64_t pos = 0;
  // The range 10200 to 10299 crosses a track border: 40 bytes belong to track 0, which ends at
  // 10239, and 60 to track 1. Both tracks have to be decoded, patched and encoded again.
  ASSERT_TRUE(SeekMedium(ctx, os, 10200, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(h.filePosition, 1024u); // the start of the track that holds it
  const std::vector<std::uint8_t> patch(100, 0xEE);
  DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, patch.data(), 100, &done, nullptr, &h)) << h.lastResult.text;
  EXPECT_EQ(done, 100u);
  EXPECT_EQ(h.position, 10300u);
  std::copy(patch.begin(), patch.end(), expected.begin() + 10200);
  // A second write inside one track.
  ASSERT_TRUE(SeekMedium(ctx, os, 500000, &pos, FILE_BEGIN, &h));
  ASSERT_TRUE(WriteMedium(ctx, os, patch.data(), 10, &done, nullptr, &h));
  std::copy(patch.begin(), patch.begin() + 10, expected.begin() + 500000);
  // A read then continues after the write.
  std::uint8_t next[4];
  // After the write the file pointer stands on a track border while the data position is 500010.
  // The read must go by the data position and find that track again.
  ASSERT_TRUE(ReadMedium(ctx, os, next, 4, &done, nullptr, &h));
  EXPECT_EQ(std::memcmp(next, expected.data() + 500010, 4), 0);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(ReadImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage), expected);
  // A fresh handle for update rewrites the whole image from its present data.
  os = Open(drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  ASSERT_TRUE(WriteMedium(ctx, os, patch.data(), 7, &done, nullptr, &h)) << h.lastResult.text;
  std::copy(patch.begin(), patch.begin() + 7, expected.begin());
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(ReadImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage), expected);
}

// OPEN_ALWAYS may create a file or open one, so the mode alone does not tell whether there is data
// to keep. The write has to look at the file itself; treating it as new would turn all but the
// first 4 bytes into zeros.
TEST_F(HfeMedium, OpenAlwaysKeepsAnExistingImage) {
  testing::TempDrive drive('T');
  std::vector<std::uint8_t> expected = SectorPattern(819200, 11, 512);
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIIHxcImage, expected);
  MediumHandle h;
  const HANDLE os = Open(drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, kImageTypeEmaxIIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  EXPECT_EQ(h.updateMode, 0u);
  const std::uint8_t four[4] = {1, 2, 3, 4};
  DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, four, 4, &done, nullptr, &h)) << h.lastResult.text;
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  std::copy(four, four + 4, expected.begin());
  EXPECT_EQ(ReadImage(drive.Win("a.hfe"), kImageTypeEmaxIIHxcImage), expected);
}

TEST_F(HfeMedium, ExistingDoubleDensityAkaiImageIsWritable) {
  testing::TempDrive drive('T');
  std::vector<std::uint8_t> expected = SectorPattern(819200, 3, 1024);
  WriteImage(drive.Win("akai.hfe"), kImageTypeAkaiHxcImage, expected, 0);
  MediumHandle h;
  // The handle names no variant and the Akai default is high density, so the header has to
  // override the default.
  HANDLE os = Open(drive.Win("akai.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeAkaiHxcImage, h);
  const std::uint8_t two[2] = {9, 9};
  DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, two, 2, &done, nullptr, &h)) << h.lastResult.text;
  EXPECT_EQ(h.hfeVariant, 0);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  std::copy(two, two + 2, expected.begin());
  // Had the default been applied, the file would have grown to 4015104 bytes.
  EXPECT_EQ(FileBytes(drive.Win("akai.hfe")).size(), 2008064u);
  EXPECT_EQ(ReadImage(drive.Win("akai.hfe"), kImageTypeAkaiHxcImage), expected);
  // A handle that asks for high density is refused before anything is written.
  os = Open(drive.Win("akai.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeAkaiHxcImage, h, 1);
  EXPECT_FALSE(WriteMedium(ctx, os, two, 2, &done, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2134);
  EXPECT_EQ(h.lastResult.text,
            " Type of existing file is not compatible with the file type to be written. Reasoncode is 3");
  // The last error carries the code of the result record plus 40000: 2134 becomes 42134.
  EXPECT_EQ(GetLastError(), MakeAppErrorValue(42134, 3, 1));
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

TEST_F(HfeMedium, ReadingAtAndPastTheEnd) {
  testing::TempDrive drive('T');
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, SectorPattern(819200, 1, 512));
  MediumHandle h;
  const HANDLE os = Open(drive.Win("a.hfe"), GENERIC_READ, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  std::vector<std::uint8_t> buf(512, 0x77);
  DWORD got = 9;
  std::int64_t pos = 0;
  // A read of no bytes succeeds and must set the count, which started at 9.
  ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), 0, &got, nullptr, &h));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(SeekMedium(ctx, os, 819200, &pos, FILE_BEGIN, &h));
  // The end of the data maps to the end of the file, not to the start of the last track.
  EXPECT_EQ(h.filePosition, 2008064u);
  // As with ReadFile, a read at the end succeeds with a count of 0; callers see the end by the
  // count and not by an error.
  ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), 512, &got, nullptr, &h));
  EXPECT_EQ(got, 0u);
  // A read that starts inside the data delivers what is left of it.
  ASSERT_TRUE(SeekMedium(ctx, os, 819000, &pos, FILE_BEGIN, &h));
  ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), 512, &got, nullptr, &h)) << h.lastResult.text;
  // Of the 512 bytes asked for, 819200 - 819000 = 200 are left.
  EXPECT_EQ(got, 200u);
  const std::vector<std::uint8_t> plain = SectorPattern(819200, 1, 512);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 200, plain.begin() + 819000));
  EXPECT_EQ(h.position, 819200u);
  EXPECT_EQ(h.filePosition, 2008064u);
  ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), 512, &got, nullptr, &h));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

// A read that starts before the last track and runs past the data delivers
// every byte up to the data's end, the whole last track included.
TEST_F(HfeMedium, ReadsRunningPastTheDataKeepTheLastTrack) {
  testing::TempDrive drive('T');
  struct Case {
    ImageType type;
    std::uint32_t size;
    std::uint32_t track; // data bytes of one track
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, 125440, 3584}, Case{kImageTypeEmuIIHxcImage, 573440, 8192},
                       Case{kImageTypeEmaxIHxcImage, 819200, 10240}, Case{kImageTypeAkaiHxcImage, 1638400, 20480}}) {
    SCOPED_TRACE(c.type);
    const std::string name = "p" + std::to_string(c.type) + ".hfe";
    const std::vector<std::uint8_t> plain = SectorPattern(c.size, 5 + static_cast<unsigned>(c.type), 512);
    WriteImage(drive.Win(name), c.type, plain);
    struct Read {
      std::uint32_t at;
      std::uint32_t count;
    };
    for (const Read read : {Read{c.size - c.track - 1, c.track + 2}, Read{0, c.size + 1},
                            Read{c.size - 3 * c.track + 5, 3 * c.track}}) {
      SCOPED_TRACE(read.at);
      MediumHandle h;
      const HANDLE os = Open(drive.Win(name), GENERIC_READ, OPEN_EXISTING, c.type, h);
      ASSERT_NE(os, INVALID_HANDLE_VALUE);
      std::int64_t pos = 0;
      ASSERT_TRUE(SeekMedium(ctx, os, read.at, &pos, FILE_BEGIN, &h));
      // The filler makes bytes that were counted but not delivered differ from the pattern.
      std::vector<std::uint8_t> buf(read.count, 0x77);
      DWORD got = 0;
      ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), read.count, &got, nullptr, &h)) << h.lastResult.text;
      EXPECT_EQ(got, c.size - read.at);
      EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + got, plain.begin() + read.at));
      // The position stops at the end of the data and does not move on by the count asked for.
      EXPECT_EQ(h.position, c.size);
      ASSERT_TRUE(CloseMedium(ctx, os, &h));
    }
  }
}

TEST_F(HfeMedium, BytesAfterTheLastTrackHoldNoData) {
  testing::TempDrive drive('T');
  const std::vector<std::uint8_t> plain = SectorPattern(819200, 8, 512);
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, plain);
  const std::string file = drive.ReadHostFile("a.hfe");
  // One stray byte, exactly one more track slot, and a slot with a remainder. The data size must
  // stay with the 80 tracks of the geometry in each case; a size taken from the file's length
  // alone would give 81 tracks for the last two.
  for (const std::size_t extra : {std::size_t{1}, std::size_t{25088}, std::size_t{30000}}) {
    ASSERT_TRUE(drive.WriteHostFile("long.hfe", file + std::string(extra, '\x4E')));
    std::int64_t size = 0;
    EXPECT_EQ(ReadImage(drive.Win("long.hfe"), kImageTypeEmaxIHxcImage, &size), plain) << extra;
    EXPECT_EQ(size, 819200) << extra;
  }
}

TEST_F(HfeMedium, WritesBeyondTheEndAreRefusedFirst) {
  testing::TempDrive drive('T');
  const std::vector<std::uint8_t> big(819201, 1);
  MediumHandle h;
  HANDLE os = Open(drive.Win("new.hfe"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, kImageTypeEmaxIHxcImage, h);
  DWORD done = 7;
  EXPECT_FALSE(WriteMedium(ctx, os, big.data(), static_cast<DWORD>(big.size()), &done, nullptr, &h));
  // Nothing is cut to fit: the whole request is refused and the count goes from 7 to 0.
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(h.lastResult.code, 2160);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(FileBytes(drive.Win("new.hfe")).size(), 0u); // nothing written
  // An existing image keeps every byte.
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, SectorPattern(819200, 2, 512));
  const std::vector<std::uint8_t> before = FileBytes(drive.Win("a.hfe"));
  os = Open(drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  std::int64_t pos = 0;
  // FILE_END counts from the end of the plain data, so the caller never deals with encoded
  // offsets.
  ASSERT_TRUE(SeekMedium(ctx, os, -100, &pos, FILE_END, &h));
  EXPECT_EQ(pos, 819100); // from the end of the data, as for every other medium
  EXPECT_FALSE(WriteMedium(ctx, os, big.data(), 512, &done, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2160);
  EXPECT_EQ(h.lastResult.text,
            " The size of the input data is not compatible with HxC track sizes. Reasoncode is "
            "46/0/0/81/819612/2032128");
  // No seek is needed here, as the refused write left the position at 819100.
  ASSERT_TRUE(WriteMedium(ctx, os, big.data(), 100, &done, nullptr, &h)); // up to the end is fine
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(FileBytes(drive.Win("a.hfe")).size(), before.size());
}

TEST_F(HfeMedium, AWholeRewriteCutShortAtATrackBoundaryFails) {
  testing::TempDrive drive('T');
  MediumHandle h;
  const HANDLE os = Open(drive.Win("new.hfe"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, kImageTypeEmaxIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  // The header area is the first write, the tracks the second: a disk that
  // fills up after 40 whole tracks.
  testing::ShortenNthWrite("T:", 2, 40 * 25088);
  const std::vector<std::uint8_t> first = SectorPattern(512, 3, 512);
  DWORD done = 7;
  EXPECT_FALSE(WriteMedium(ctx, os, first.data(), 512, &done, nullptr, &h));
  // The caller's 512 bytes lie in track 0, which did reach the disk, yet the count is 0 because
  // the image as a whole was not made.
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(h.lastResult.code, 2158);
  // 1003520 is 40 * 25088, the bytes that were really written.
  EXPECT_EQ(h.lastResult.text, " Initializing HxC file failed. Reasoncode is 1003520/819200");
  EXPECT_EQ(SplitAppErrorValue(GetLastError()), 42158);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

// The handle's text of a failed header write goes behind the caller's own
// sentence: it begins with a blank and says only which part failed and why.
TEST_F(HfeMedium, AFailedHeaderWriteSaysWhichPartFailed) {
  testing::TempDrive drive('T');
  MediumHandle h;
  const HANDLE os = Open(drive.Win("new.hfe"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, kImageTypeEmaxIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  // Hits the first write, that of the header area. ERROR_GEN_FAILURE is 31, the reason code in the
  // text below.
  testing::FailNthCall(testing::FaultCall::WriteFile, "T:", 1, ERROR_GEN_FAILURE);
  const std::vector<std::uint8_t> first = SectorPattern(512, 3, 512);
  DWORD done = 7;
  EXPECT_FALSE(WriteMedium(ctx, os, first.data(), 512, &done, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2144);
  EXPECT_EQ(h.lastResult.text, " The HxC header could not be written (reasoncode 31).");
  // SplitAppErrorValue gives back the main part of the packed error, again the record's code plus
  // 40000.
  EXPECT_EQ(SplitAppErrorValue(GetLastError()), 42144);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

TEST_F(HfeMedium, AFailedWriteLeavesTheHandleWhereThePointerIs) {
  testing::TempDrive drive('T');
  std::vector<std::uint8_t> expected = SectorPattern(819200, 9, 512);
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, expected);
  MediumHandle h;
  const HANDLE os = Open(drive.Win("a.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  std::int64_t pos = 0;
  ASSERT_TRUE(SeekMedium(ctx, os, 20480, &pos, FILE_BEGIN, &h)); // track 2, loaded: writes are incremental
  // Exactly the data of one track, so a single track is written and the fault below can only hit
  // that one.
  const std::vector<std::uint8_t> patch(10240, 0x5A);
  // The track write stops after 1000 bytes with an error.
  testing::Fault fault;
  fault.call = testing::FaultCall::WriteFile;
  fault.where = "T:";
  fault.error = ERROR_GEN_FAILURE;
  // The call moves 1000 bytes and still fails, so the file pointer has moved although the write
  // did not succeed.
  fault.transfer = 1000;
  testing::InjectFault(fault);
  DWORD done = 0;
  EXPECT_FALSE(WriteMedium(ctx, os, patch.data(), 10240, &done, nullptr, &h));
  // Track 2 starts at 1024 + 2 * 25088 = 51200, and the pointer stopped 1000 bytes later. A handle
  // that still held the old place would make later moves start from a wrong one.
  EXPECT_EQ(h.filePosition, 1024u + 2 * 25088u + 1000u);
  EXPECT_EQ(h.filePosition64, h.filePosition);
  // Trying again from the same place reaches the same track.
  EXPECT_TRUE(SeekMedium(ctx, os, 20480, &pos, FILE_BEGIN, &h)) << h.lastResult.text;
  // The same write now goes through and replaces the half-written track, so the image ends up
  // whole.
  EXPECT_TRUE(WriteMedium(ctx, os, patch.data(), 10240, &done, nullptr, &h)) << h.lastResult.text;
  EXPECT_EQ(done, 10240u);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  std::copy(patch.begin(), patch.end(), expected.begin() + 20480);
  EXPECT_EQ(ReadImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage), expected);
}

TEST_F(HfeMedium, FileCutAtATrackBoundaryDeliversItsWholeTracks) {
  testing::TempDrive drive('T');
  const std::vector<std::uint8_t> plain = SectorPattern(819200, 6, 512);
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, plain);
  std::vector<std::uint8_t> file = FileBytes(drive.Win("a.hfe"));
  // Keeps the header area and two track slots, 51200 bytes. The header still lists 80 tracks, so
  // header and file length disagree.
  file.resize(1024 + 2 * 25088);
  ASSERT_TRUE(drive.WriteHostFile("cut.hfe", std::string(file.begin(), file.end())));
  MediumHandle h;
  const HANDLE os = Open(drive.Win("cut.hfe"), GENERIC_READ, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  std::int64_t size = 0;
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  // The reported size follows the tracks that are really there: 2 * 10240.
  EXPECT_EQ(size, 20480);
  std::vector<std::uint8_t> buf(30000);
  DWORD got = 0;
  ASSERT_TRUE(ReadMedium(ctx, os, buf.data(), 30000, &got, nullptr, &h)) << h.lastResult.text;
  // Asking for 30000 bytes is no error; the read stops at the last whole track, as it would at the
  // end of a full image.
  EXPECT_EQ(got, 20480u);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 20480, plain.begin()));
  EXPECT_EQ(h.position, 20480u);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

TEST_F(HfeMedium, SeeksAndSizes) {
  testing::TempDrive drive('T');
  WriteImage(drive.Win("a.hfe"), kImageTypeEmaxIHxcImage, SectorPattern(819200, 4, 512));
  MediumHandle h;
  const HANDLE os = Open(drive.Win("a.hfe"), GENERIC_READ, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  std::int64_t pos = 0;
  ASSERT_TRUE(SeekMedium(ctx, os, 15000, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(pos, 15000);
  // 15000 lies in track 1 (10240 to 20479), whose slot starts at 1024 + 25088 = 26112. The file
  // pointer goes to the start of a track, since a track can only be decoded whole.
  EXPECT_EQ(h.filePosition, 26112u);
  // A target before the start is moved to 0 and counts as a success.
  ASSERT_TRUE(SeekMedium(ctx, os, -9, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(pos, 0);
  ASSERT_TRUE(SeekMedium(ctx, os, 0, &pos, FILE_END, &h));
  EXPECT_EQ(pos, 819200);
  EXPECT_EQ(h.filePosition, 2008064u);
  // Returns the new data position, 819200 - 10, through the 32-bit form of the seek.
  EXPECT_EQ(SetMediumPointer(ctx, os, -10, nullptr, FILE_CURRENT, &h), 819190u);
  std::int64_t size = 0;
  // Asking for the size between the seek and the read shows that it leaves the position alone.
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, 819200);
  std::uint8_t b[10];
  DWORD got = 0;
  ASSERT_TRUE(ReadMedium(ctx, os, b, 10, &got, nullptr, &h));
  EXPECT_EQ(got, 10u);
  // Index 819199 is the last data byte, so the read reached exactly the end.
  EXPECT_EQ(b[9], SectorPattern(819200, 4, 512)[819199]);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

TEST_F(HfeMedium, EmptyAndForeignFiles) {
  testing::TempDrive drive('T');
  ASSERT_TRUE(drive.WriteHostFile("empty.hfe", ""));
  MediumHandle h;
  HANDLE os = Open(drive.Win("empty.hfe"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  std::int64_t pos = 0;
  // Without a header there is no geometry to turn 5 into a track, so only position 0 can be
  // reached in an empty file.
  EXPECT_FALSE(SeekMedium(ctx, os, 5, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(h.lastResult.code, 2136);
  std::int64_t size = 0;
  EXPECT_FALSE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(h.lastResult.code, 2136);
  std::uint8_t b[4] = {};
  DWORD n = 0;
  EXPECT_FALSE(ReadMedium(ctx, os, b, 4, &n, nullptr, &h));
  EXPECT_EQ(h.lastResult.text, " File header could not be read because file is empty");
  // The file was opened with OPEN_EXISTING, which expects an image to be there. An empty file is
  // then an error, whereas after CREATE_ALWAYS the first write fills it.
  EXPECT_FALSE(WriteMedium(ctx, os, b, 4, &n, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2136);
  EXPECT_EQ(GetLastError(), MakeAppErrorValue(42136, 3, 1));
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  // An HFE header of another geometry is incompatible.
  HfeMeta meta;
  InitHfeGeometry(ctx, 1, kImageTypeEmaxIHxcImage, 0, 0, &meta);
  meta.bitRate = 300;
  std::vector<std::uint8_t> area(1024);
  std::int32_t status = 0;
  BuildHfeHeader(ctx, area.data(), 1024, &meta, &status);
  // One track slot of zeros follows the header, so the file is not refused for being empty or for
  // ending at the header.
  ASSERT_TRUE(drive.WriteHostFile("odd.hfe", std::string(area.begin(), area.end()) + std::string(25088, '\0')));
  os = Open(drive.Win("odd.hfe"), GENERIC_READ, OPEN_EXISTING, kImageTypeEmaxIHxcImage, h);
  EXPECT_FALSE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(h.lastResult.code, 2114);
  // Reason 6 is the status that the header check gives for a bit rate that does not fit.
  EXPECT_EQ(h.lastResult.text, " Incompatible file header. Reasoncode is 6");
  // The handle does not keep a refused header, so no later call can work with that geometry.
  EXPECT_EQ(h.hfeState, nullptr);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
}

// Round trips alone would pass if the encoder and the decoder shared a mistake. Images made by
// another tool test the decoder on its own, and the encoder through the header area and size that
// both must share.
TEST_F(HfeMedium, IndependentFixturesDecodeToTheirPatterns) {
  // Checked first because canonical throws if the path does not exist; the message names the
  // folder.
  ASSERT_TRUE(std::filesystem::is_directory(FixtureFolder())) << "fixture folder missing: " << FixtureFolder();
  // Gives an absolute path without dots or links, which RootPath needs.
  const std::string dir = std::filesystem::canonical(FixtureFolder()).string();
  struct Case {
    const char* name;
    ImageType type;
    std::size_t size;
    unsigned multiplier;
    unsigned sector;
  };
  testing::TempDrive drive('T');
  for (const Case c : {Case{"emax_pattern.hfe", kImageTypeEmaxIHxcImage, 819200, 7, 512}, Case{"emu2_pattern.hfe", kImageTypeEmuIIHxcImage, 573440, 13, 3584}}) {
    ASSERT_TRUE(std::filesystem::exists(dir + "/" + c.name)) << "fixture missing: " << dir << "/" << c.name;
    const std::string path = RootPath(dir + "/" + c.name);
    // The expected data is computed again from the pattern's numbers, so multiplier and sector
    // must be those the fixture was made with.
    const std::vector<std::uint8_t> plain = SectorPattern(c.size, c.multiplier, c.sector);
    std::int64_t size = 0;
    std::int32_t status = -1;
    EXPECT_EQ(ReadImage(path, c.type, &size, &status), plain) << c.name;
    EXPECT_EQ(size, static_cast<std::int64_t>(c.size));
    // Status 0 is asked for besides the equal bytes, so the decoder must not have noted a problem
    // on the way either.
    EXPECT_EQ(status, 0) << c.name;
    // QORV's own image of the pattern decodes back to it, and has the same
    // header area and size as the other tool's.
    WriteImage(drive.Win("mine.hfe"), c.type, plain);
    EXPECT_EQ(ReadImage(drive.Win("mine.hfe"), c.type), plain) << c.name;
    const std::vector<std::uint8_t> theirs = FileBytes(path);
    const std::vector<std::uint8_t> mine = FileBytes(drive.Win("mine.hfe"));
    ASSERT_EQ(mine.size(), theirs.size()) << c.name;
    // Only the header area is compared byte for byte. The tracks are compared through their
    // decoded data, which leaves each tool free in how it fills the space around the sectors.
    EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), 1024), 0) << c.name;
  }
}

} // namespace
} // namespace qorv
