#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "browse/file_overview.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

constexpr std::uint32_t kMiB = 2048; // sectors of 512 bytes

class FileOverviewPartitions : public DriveTest {
protected:
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

TEST_F(FileOverviewPartitions, ThePartitionLabelStandsInColumnZero) {
  PartitionProfile p = SaveProfile({{kMiB, kMiB, 3}, {2 * kMiB, kMiB, 4}});
  p.minPhysicalSize = 1;
  p.requiredEnabled = 1;
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  ASSERT_TRUE(drive_->MakeHostFolder("cards"));
  // A card image with the profile's two partitions of 1 MiB.
  WriteSparse("cards/CARD.IMG", 4u << 20);
  WriteSparse("cards/PLAIN.EZ2", 1u << 20);
  // A plain Emax II disk with one bank, beside the card.
  HardDiskImageBuilder disk;
  disk.dataSector = 32; // the signature area ends before the data
  disk.totalSectors = 32 + 16 * 128;
  disk.AddEntry(120, "EMAX2 Software", {1}, 1000);
  disk.AddEntry(3, "Strings", {2}, 28672);
  std::vector<std::uint8_t> image = disk.Build();
  std::vector<std::uint8_t> bank(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, 1, bank).ok());
  std::copy(bank.begin(), bank.end(), image.begin() + disk.DataStart() + disk.ClusterSize());
  WriteBytes("cards/DISK.EZ2", image);
  int depth = 0;
  ObjectLists lists;
  lists.locations.Set(LocationList{});
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 67, &lists);
  FileOverviewRequest q;
  q.imageType = kImageTypeEmaxIIHardDiskImage;
  const std::string folder = drive_->Win("cards");
  q.folder = folder.c_str();
  q.invalidWarnings = 0;
  q.partitioned = 1;
  q.useProfile = 1;
  q.profileIndex = 1;
  q.keepPartitions = 1;
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  // The card's two partitions stay (nothing of an E-mu disk is on them), the
  // plain disk stays without a label; the image that is no valid disk is dropped.
  ASSERT_EQ(screen->lineCount, 3);
  EXPECT_EQ(screen->columnCount, 6); // and the date, time and size of the image
  EXPECT_EQ(screen->lines[0].columns[0], "SCSIID#3");
  EXPECT_EQ(screen->lines[1].columns[0], "SCSIID#4");
  EXPECT_EQ(screen->lines[0].columns[1], "NOT EMU");
  EXPECT_EQ(screen->lines[0].columns[2], "1.0MB, ??%");
  // The plain disk: no label, its family and size with the share in use.
  EXPECT_EQ(screen->lines[2].columns[0], "");
  EXPECT_EQ(screen->lines[2].columns[1], "EMAX-II");
  EXPECT_EQ(screen->lines[2].columns[2], "1.0MB, 13%");
  ASSERT_EQ(screen->source.locations->size(), 3u);
  EXPECT_EQ((*screen->source.locations)[2].name, "DISK.EZ2");
  EXPECT_EQ((*screen->source.locations)[1].addressScheme.partitionNumber, 2);
  PopEventObject(ctx, screen, &depth);
}

TEST_F(FileOverviewPartitions, APartitionedImageCountsItsPartitionsAndNamesTheFirst) {
  PartitionProfile p = SaveProfile({{kMiB, 2 * kMiB, 3}, {3 * kMiB, kMiB, 4}});
  p.minPhysicalSize = 1;
  p.requiredEnabled = 1;
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  ASSERT_TRUE(drive_->MakeHostFolder("cards"));
  // A card whose first partition holds an Emulator III disk.
  HardDiskImageBuilder disk;
  disk.signature = "EMU3";
  disk.dataSector = 32;
  disk.totalSectors = 32 + 16 * 128;
  disk.AddEntry(3, "Strings", {5}, 20000);
  std::vector<std::uint8_t> card(5u << 20, 0);
  const std::vector<std::uint8_t> image = disk.Build();
  ASSERT_LE(image.size(), std::size_t{2} << 20);
  std::copy(image.begin(), image.end(), card.begin() + 512 * kMiB);
  WriteBytes("cards/CARD.IMG", card);
  int depth = 0;
  ObjectLists lists;
  lists.locations.Set(LocationList{});
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 67, &lists);
  FileOverviewRequest q;
  q.imageType = kImageTypePartitionedHardDiskImage;
  const std::string folder = drive_->Win("cards");
  q.folder = folder.c_str();
  q.invalidWarnings = 0;
  q.partitionImageType = kImageTypeEmuIIIHardDiskImage;
  q.partitioned = 1;
  q.useProfile = 1;
  q.profileIndex = 1;
  q.keepPartitions = 1;
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 1);
  EXPECT_EQ(screen->lines[0].columns[0], "#Device:2");
  EXPECT_EQ(screen->lines[0].columns[1], "#EMU:1");
  // The first partition by its SCSI id and a name of its family, within the
  // column's ten characters.
  const std::string& first = screen->lines[0].columns[2];
  EXPECT_EQ(first.substr(0, 3), "#3:");
  EXPECT_NE(first, "#3:NOT EMU");
  EXPECT_LE(first.size(), 10u) << first;
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv::testing
