#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank_record.h"
#include "browse/file_overview.h"
#include "drives/drive_fixture.h"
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
  int depth = 0;
  ObjectLists lists;
  lists.locations.Set(LocationList{});
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 67, &lists);
  FileOverviewRequest q;
  q.imageType = 4;
  const std::string folder = drive_->Win("cards");
  q.folder = folder.c_str();
  q.invalidWarnings = 0;
  q.partitioned = 1;
  q.useProfile = 1;
  q.profileIndex = 1;
  q.keepPartitions = 1;
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  // The card's two partitions stay (nothing of an E-mu disk is on them); the
  // plain image that is no valid disk is dropped.
  ASSERT_EQ(screen->lineCount, 2);
  EXPECT_EQ(screen->columnCount, 6); // and the date, time and size of the image
  EXPECT_EQ(screen->lines[0].columns[0], "SCSIID#3");
  EXPECT_EQ(screen->lines[1].columns[0], "SCSIID#4");
  EXPECT_EQ(screen->lines[0].columns[1], "NOT EMU");
  EXPECT_EQ(screen->lines[0].columns[2], "1.0MB, ??%");
  ASSERT_EQ(screen->source.locations->size(), 2u);
  EXPECT_EQ((*screen->source.locations)[1].addressScheme.partitionNumber, 2);
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv::testing
