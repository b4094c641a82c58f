#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "media/hfe_memory.h"
#include "platform/testing/faults.h"
#include "samplers/akai/akai_copy.h"
#include "samplers/akai/akai_volume_builder.h"
#include "samplers/akai/akai_writing.h"

namespace qorv::testing {
namespace {

using plat::testing::FaultCall;

// How a failing step is armed: the nth call of a kind fails with an error,
// or the nth write stops short and the device fails from then on.
struct FaultPoint {
  const char* label;
  FaultCall call;
  plat::DWORD error;
  bool torn = false;
  const char* where = "T:"; // the volume's drive, on which the operation writes only the changed volume
};

// The writes after a torn one that fail as well.
constexpr int kStillFailing = 20;

const FaultPoint kPoints[] = {
    {"write EIO", FaultCall::WriteFile, plat::ERROR_IO_DEVICE},
    {"write ENOSPC", FaultCall::WriteFile, plat::ERROR_DISK_FULL},
    {"torn write, then EIO", FaultCall::WriteFile, plat::ERROR_IO_DEVICE, true},
    {"fsync EIO", FaultCall::FlushFileBuffers, plat::ERROR_IO_DEVICE},
    {"fsync ENOSPC", FaultCall::FlushFileBuffers, plat::ERROR_DISK_FULL},
    {"close EIO", FaultCall::CloseHandle, plat::ERROR_IO_DEVICE, false, "T:\\*.tmp"},
    {"rename EIO", FaultCall::MoveFileExA, plat::ERROR_IO_DEVICE},
    {"rename ENOSPC", FaultCall::MoveFileExA, plat::ERROR_DISK_FULL},
};

class AkaiVolumeFaultTest : public FilesysTest {
protected:
  void TearDown() override {
    plat::testing::ResetFaults();
    FilesysTest::TearDown();
  }
  std::vector<std::uint8_t> Read(const std::string& file) {
    std::ifstream in(drive_->Host(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host(""))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  BankReadingContext Shown(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    return c;
  }
  static DiskIndexEntry Target(const std::string& name, std::uint32_t size) {
    DiskIndexEntry e;
    e.name = name;
    e.typeCode = 2;
    e.size = size;
    e.clusterCount = (size + 1023) / 1024;
    e.lastClusterBytes = size - (e.clusterCount - 1) * 1024;
    e.state = 0x81;
    return e;
  }
  static DiskIndexEntry Single(std::uint32_t size) {
    DiskIndexEntry e;
    e.typeCode = 2;
    e.clusterCount = 1;
    e.size = size;
    e.state = 0x80;
    return e;
  }

  // Runs the operation with each fault point armed at its 1st, 2nd, ...
  // call on the drive until the operation no longer reaches it: every
  // failure must leave the volume file byte-identical, name it and leave no
  // other file behind; the run that no fault reaches must succeed.
  void EveryFailureLeavesTheVolume(const LocationRecord& l, const std::string& file,
                                   const std::vector<std::uint8_t>& old, std::span<const FaultPoint> points,
                                   const std::function<ResultRecord(BankReadingContext& shown)>& operation,
                                   const std::function<void()>& checkDone) {
    const std::vector<std::string> names = Names();
    int failures = 0;
    for (const FaultPoint& p : points) {
      SCOPED_TRACE(p.label);
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 60);
        WriteBytes(file, old);
        BankReadingContext shown = Shown(l);
        if (p.torn) {
          plat::testing::ShortenNthWrite(p.where, nth, 100);
          for (int k = 1; k <= kStillFailing; ++k) plat::testing::FailNthCall(FaultCall::WriteFile, p.where, nth + k, p.error);
        } else {
          plat::testing::FailNthCall(p.call, p.where, nth, p.error);
        }
        const ResultRecord r = operation(shown);
        FreeBankReadingContext(ctx, &shown);
        // A torn write arms two faults; it was reached when the short one fired.
        const std::size_t armed = p.torn ? 1 + kStillFailing : 1;
        const bool fired = plat::testing::PendingFaults() < armed;
        plat::testing::ResetFaults();
        EXPECT_EQ(Names(), names) << "no temporary file left";
        if (!fired) {
          ASSERT_TRUE(r.ok()) << r.text;
          checkDone();
          break;
        }
        ++failures;
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.text.find(file), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find(".tmp"), std::string::npos) << r.text;
        ASSERT_TRUE(Read(file) == old) << "the old volume is byte-identical: " << r.text;
      }
    }
    EXPECT_GE(failures, static_cast<int>(points.size()));
  }
};

TEST_F(AkaiVolumeFaultTest, CopyInAndDeletionOnPlainAndHxcImagesChangeTheWholeVolumeOrNothing) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "KEEP", 's', 3000, {4, 6, 8}).File(1, "GONE", 's', 2048, {5, 7});
  struct Medium {
    const char* file;
    ImageType type;
    std::span<const FaultPoint> points;
  };
  // Every step of the replacement on the plain image; on the HxC image, whose
  // tracks are changed in memory as well, a write, a torn write and the rename.
  const FaultPoint hxc[] = {kPoints[0], kPoints[2], kPoints[6]};
  for (const Medium& m : {Medium{"vol.img", kImageTypeAkaiFloppyImage, kPoints}, Medium{"vol.hfe", kImageTypeAkaiHxcImage, hxc}}) {
    SCOPED_TRACE(m.file);
    std::vector<std::uint8_t> old = b.bytes;
    if (m.type == kImageTypeAkaiHxcImage) {
      ASSERT_TRUE(EncodeHfeImageBytes(ctx, m.type, -1, b.bytes, &old).ok());
    }
    WriteBytes(m.file, old);
    WriteBytes("new.s", std::vector<std::uint8_t>(5000, 0x5A));
    const LocationRecord l = FileLocation(m.file, m.type);
    const LocationRecord source = FileLocation("new.s", kImageTypeAkaiSample);

    EveryFailureLeavesTheVolume(
        l, m.file, old, m.points,
        [&](BankReadingContext& shown) {
          DiskIndexEntryList targets{Target("NEW", 5000)};
          return CopyFilesToAkaiVolume(ctx, source, {Single(5000)}, {source}, l, &targets, {}, {.targetShown = &shown});
        },
        [&] {
          BankReadingContext now = Shown(l);
          EXPECT_EQ(now.entries.size(), 3u) << "the new file is listed";
          FreeBankReadingContext(ctx, &now);
        });

    EveryFailureLeavesTheVolume(
        l, m.file, old, m.points,
        [&](BankReadingContext& shown) {
          DiskIndexEntryList gone;
          for (const DiskIndexEntry& e : shown.entries)
            if (e.name.rfind("GONE", 0) == 0) gone.push_back(e);
          EXPECT_EQ(gone.size(), 1u);
          return DeleteAkaiVolumeFiles(ctx, gone, &shown);
        },
        [&] {
          BankReadingContext now = Shown(l);
          ASSERT_EQ(now.entries.size(), 1u) << "the deleted file is gone";
          EXPECT_EQ(now.entries[0].name, "KEEP        ");
          FreeBankReadingContext(ctx, &now);
        });
  }
}

} // namespace
} // namespace qorv::testing
