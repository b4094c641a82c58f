#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/preference_table_checks.h"

namespace qorv {
namespace {

using namespace plat;

constexpr std::uint64_t kMiB = 1u << 20;

// A sparse card image: device 1 at 0 (1 MiB), device 2 at 2 MiB (1 MiB).
class MediumPartition : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    ResetPartitionPreferenceState(ctx);
    drive_ = std::make_unique<testing::TempDrive>('T');
    ASSERT_TRUE(drive_->WriteHostFile("card.img", ""));
    std::filesystem::resize_file(drive_->Host("card.img"), 4 * kMiB);
    Poke(2 * kMiB, "START2");
    InitMediumHandle(ctx, &h);
    h.imageType = kImageTypeEmaxIHardDiskImage;
    AddressScheme& s = h.addressScheme;
    s.partitioned = kMarkerYes;
    InitPartitionProfile(ctx, 1, 0, &s.profile);
    s.profile.entries[0].enabled = kMarkerYes;
    s.profile.entries[0].sectorCount = 2048;
    s.profile.entries[1].enabled = kMarkerYes;
    s.profile.entries[1].startSector = 4096;
    s.profile.entries[1].sectorCount = 2048;
    ComputeProfileAddresses(ctx, &s.profile);
    s.partitionNumber = 2;
    s.partitionIndex = 1;
  }
  void TearDown() override {
    drive_.reset();
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
  }
  void Poke(std::uint64_t at, const std::string& text) {
    std::FILE* f = std::fopen(drive_->Host("card.img").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(at), SEEK_SET);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  HANDLE Open(DWORD access, DWORD disposition) {
    return OpenMedium(ctx, drive_->Win("card.img"), access, 1, nullptr, disposition, 0, 0, &h);
  }
  CallContext ctx;
  std::unique_ptr<testing::TempDrive> drive_;
  MediumHandle h;
};

TEST_F(MediumPartition, FirstReadStartsAtThePartition) {
  const HANDLE os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  EXPECT_EQ(h.partitionPositioned, 0u);
  char buf[6];
  DWORD n = 0;
  ASSERT_TRUE(ReadMedium(ctx, os, buf, 6, &n, nullptr, &h));
  EXPECT_EQ(std::string(buf, 6), "START2");
  EXPECT_EQ(h.position64, 6u);
  EXPECT_EQ(h.filePosition64, 2 * kMiB + 6);
  EXPECT_EQ(h.partitionPositioned, 1u);
  CloseMedium(ctx, os, &h);
  EXPECT_EQ(h.partitionPositioned, 0u);
}

TEST_F(MediumPartition, SeeksAreHeldAtTheEdges) {
  const HANDLE os = Open(GENERIC_READ, OPEN_EXISTING);
  std::int64_t pos = -1;
  ASSERT_TRUE(SeekMedium(ctx, os, -100, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(h.filePosition64, 2 * kMiB);
  ASSERT_TRUE(SeekMedium(ctx, os, 0, &pos, FILE_END, &h));
  EXPECT_EQ(pos, static_cast<std::int64_t>(kMiB));
  ASSERT_TRUE(SeekMedium(ctx, os, 5 * kMiB, &pos, FILE_BEGIN, &h));
  EXPECT_EQ(pos, static_cast<std::int64_t>(kMiB));
  ASSERT_TRUE(SeekMedium(ctx, os, -16, &pos, FILE_CURRENT, &h));
  EXPECT_EQ(pos, static_cast<std::int64_t>(kMiB - 16));
  EXPECT_EQ(SetMediumPointer(ctx, os, -16, nullptr, FILE_CURRENT, &h), kMiB - 32);
  CloseMedium(ctx, os, &h);
}

TEST_F(MediumPartition, StoredAddressesThatDisagreeAreNotTrusted) {
  // The end before the start, and a size of its own: the sector fields hold.
  PartitionEntry& e = h.addressScheme.profile.entries[1];
  e.startAddress = 3 * kMiB;
  e.endAddress = 1;
  e.sizeBytes = 7;
  const HANDLE os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  std::int64_t pos = -1;
  ASSERT_TRUE(SeekMedium(ctx, os, 1000, &pos, FILE_END, &h));
  EXPECT_EQ(pos, static_cast<std::int64_t>(kMiB));
  EXPECT_EQ(h.filePosition64, 3 * kMiB);
  ASSERT_TRUE(SeekMedium(ctx, os, 0, &pos, FILE_BEGIN, &h));
  char buf[6];
  DWORD n = 0;
  ASSERT_TRUE(ReadMedium(ctx, os, buf, 6, &n, nullptr, &h));
  EXPECT_EQ(std::string(buf, 6), "START2");
  CloseMedium(ctx, os, &h);
}

TEST_F(MediumPartition, TransfersStayInsideThePartition) {
  const HANDLE os = Open(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(SeekMedium(ctx, os, -4, nullptr, FILE_END, &h));
  char buf[16] = {};
  DWORD n = 99;
  ASSERT_TRUE(ReadMedium(ctx, os, buf, 16, &n, nullptr, &h)); // cut at the end
  EXPECT_EQ(n, 4u);
  ASSERT_TRUE(SeekMedium(ctx, os, -4, nullptr, FILE_END, &h));
  EXPECT_FALSE(WriteMedium(ctx, os, "0123456789abcdef", 16, &n, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2281);
  EXPECT_EQ(SplitAppErrorValue(GetLastError()), 42281);
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(WriteMedium(ctx, os, "wxyz", 4, &n, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 0); // a later success clears the failure
  CloseMedium(ctx, os, &h);
  const std::string data = drive_->ReadHostFile("card.img");
  EXPECT_EQ(data.substr(3 * kMiB - 4, 4), "wxyz");
  EXPECT_EQ(data[3 * kMiB], '\0'); // the next device is untouched
}

TEST_F(MediumPartition, AFailedWriteStillCountsTheBytesItMoved) {
  const HANDLE os = Open(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(SeekMedium(ctx, os, -1024, nullptr, FILE_END, &h));
  // Half of the write reaches the card, then the call fails.
  testing::Fault fault;
  fault.call = testing::FaultCall::WriteFile;
  fault.where = "T:";
  fault.error = ERROR_GEN_FAILURE;
  fault.transfer = 512;
  testing::InjectFault(fault);
  const std::string a(1024, 'A');
  DWORD n = 0;
  EXPECT_FALSE(WriteMedium(ctx, os, a.data(), 1024, &n, nullptr, &h));
  EXPECT_EQ(n, 512u);
  EXPECT_EQ(h.position64, kMiB - 512);
  EXPECT_EQ(h.filePosition64, 3 * kMiB - 512);
  // Only 512 bytes are left: a second write of 1024 must not pass the end.
  const std::string b(1024, 'B');
  EXPECT_FALSE(WriteMedium(ctx, os, b.data(), 1024, &n, nullptr, &h));
  EXPECT_EQ(h.lastResult.code, 2281);
  // A seek back to where the failed write began arrives there.
  std::int64_t pos = -1;
  EXPECT_TRUE(SeekMedium(ctx, os, -1024, &pos, FILE_END, &h)) << h.lastResult.text;
  EXPECT_EQ(pos, static_cast<std::int64_t>(kMiB - 1024));
  CloseMedium(ctx, os, &h);
  const std::string data = drive_->ReadHostFile("card.img");
  EXPECT_EQ(data.substr(3 * kMiB - 1024, 512), std::string(512, 'A'));
  EXPECT_EQ(data.substr(3 * kMiB, 512), std::string(512, '\0'));
}

TEST_F(MediumPartition, AFailedFirstSeekStopsTheTransferBeforeItStarts) {
  struct Case {
    bool write;
    std::int32_t code;
  };
  for (const Case c : {Case{false, 2215}, Case{true, 2216}}) {
    const HANDLE os = Open(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(os, INVALID_HANDLE_VALUE);
    testing::FailNthCall(testing::FaultCall::SetFilePointer, "T:", 1, ERROR_GEN_FAILURE);
    char buf[6] = {'w', 'r', 'i', 't', 't', 'n'};
    DWORD n = 99;
    const BOOL ok = c.write ? WriteMedium(ctx, os, buf, 6, &n, nullptr, &h) : ReadMedium(ctx, os, buf, 6, &n, nullptr, &h);
    EXPECT_FALSE(ok) << c.code;
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(h.lastResult.code, c.code);
    EXPECT_EQ(h.lastResult.text, " Moving file pointer failed");
    EXPECT_EQ(SplitAppErrorValue(GetLastError()), 40000 + c.code);
    EXPECT_EQ(h.partitionPositioned, 0u);
    EXPECT_EQ(h.filePosition64, 0u);
    CloseMedium(ctx, os, &h);
  }
  const std::string data = drive_->ReadHostFile("card.img");
  EXPECT_EQ(data.substr(0, 6), std::string(6, '\0'));   // nothing went to the card's start
  EXPECT_EQ(data.substr(2 * kMiB, 6), "START2");
}

TEST_F(MediumPartition, SizesOnTruncatedAndWholeCards) {
  HANDLE os = Open(GENERIC_READ, OPEN_EXISTING);
  std::int64_t size = 0;
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, static_cast<std::int64_t>(kMiB));
  CloseMedium(ctx, os, &h);
  std::filesystem::resize_file(drive_->Host("card.img"), 2 * kMiB + 1000);
  os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, 1000);
  CloseMedium(ctx, os, &h);
  std::filesystem::resize_file(drive_->Host("card.img"), kMiB);
  os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, 0);
  CloseMedium(ctx, os, &h);

  h.addressScheme.partitionNumber = -1; // the whole card
  std::filesystem::resize_file(drive_->Host("card.img"), 4 * kMiB);
  os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, static_cast<std::int64_t>(3 * kMiB));
  CloseMedium(ctx, os, &h);
  std::filesystem::resize_file(drive_->Host("card.img"), 2 * kMiB);
  os = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, static_cast<std::int64_t>(2 * kMiB));
  h.addressScheme.profile.entries[2].enabled = 5; // invalid partition data
  EXPECT_FALSE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(h.lastResult.code, 2287);
  EXPECT_EQ(h.lastResult.text, " Wrong partitioning parameters. Reasoncode is 2/2203");
  h.addressScheme.profile.partitionType = 2;
  h.addressScheme.profile.entries[2].enabled = 0;
  EXPECT_FALSE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(h.lastResult.text, " Wrong partitioning parameters. Reasoncode is 1/2202");
  CloseMedium(ctx, os, &h);
}

TEST_F(MediumPartition, CreateAlwaysOpensTheExistingMedium) {
  const HANDLE os = Open(GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  EXPECT_EQ(h.updateMode, 1u);
  CloseMedium(ctx, os, &h);
  EXPECT_EQ(std::filesystem::file_size(drive_->Host("card.img")), 4 * kMiB);
  EXPECT_EQ(drive_->ReadHostFile("card.img").substr(2 * kMiB, 6), "START2");
}

TEST_F(MediumPartition, DisabledPartitionTakesThePlainPath) {
  h.addressScheme.profile.entries[1].enabled = 0;
  const HANDLE os = Open(GENERIC_READ, OPEN_EXISTING);
  std::int64_t size = 0;
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, static_cast<std::int64_t>(4 * kMiB));
  CloseMedium(ctx, os, &h);
  PartitionEntry e;
  EXPECT_EQ(GetSchemePartition(ctx, kImageTypeEmaxIHardDiskImage, 1, h.addressScheme, nullptr, &e), -1);
  h.addressScheme.profile.entries[1].enabled = kMarkerYes;
  EXPECT_EQ(GetSchemePartition(ctx, kImageTypeEmaxIHardDiskImage, 1, h.addressScheme, nullptr, &e), 0);
  EXPECT_EQ(e.startAddress, 2 * kMiB);
  EXPECT_EQ(GetSchemePartition(ctx, kImageTypeEmuIIHardDiskImage, 1, h.addressScheme, nullptr, &e), -1); // Emulator II image
}

} // namespace
} // namespace qorv
