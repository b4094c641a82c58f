/*
 * Drives ChooseHardDiskAcceptance with scripted keys, then checks what the console shows and what
 * PrefTables() holds. The question number selects one of four tables, and the partition type
 * selects the entry inside it. Run replaces the key queue before each call and keeps the returned
 * event object in current, so a test can still check it afterwards. An unknown partition type
 * leaves by exception instead of returning, so that test cleans up by hand.
 */
#include "prefscreens/hard_disk_acceptance.h"

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class HardDiskAcceptanceTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(int type, int question, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    current = ChooseHardDiskAcceptance(ctx, menu, &depth, type, question, &status);
    return status;
  }
  EventObject* current = nullptr;
};

TEST_F(HardDiskAcceptanceTest, DefaultsPerQuestion) {
  const struct {
    int question;
    const char* marked;
  } cases[] = {{0, "Yes. Accept Disks/Images with Room for at least one Enabled Device"},
               {1, "Display the SCSI ID# of the SCSI2SD Device"},
               {2, "Yes. Accept Devices with a Size smaller than the Configured Size"},
               {3, "   (unless the Setting on an individual Configuration is more strict)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(0, c.question, "\x1b"), FlowOutcome::Cancelled);
    ExpectBack(current);
    EXPECT_EQ(MarkedRows(), 1) << c.question << console.Dump();
    // Question 3 is left out here because its "Yes" options are told apart by the notes under
    // them. It comes last in the table, so its screen is still on the console for the row check
    // after the loop.
    if (c.question != 3) {
      EXPECT_TRUE(Marked(c.marked)) << c.question << console.Dump();
    }
  }
  // Question 3: the first "Yes" (line 3) is marked, the second is not.
  const int first = RowOf("   (and ignore the Setting defined on an individual Configuration)");
  const auto lines = console.Lines();
  ASSERT_GE(first, 0) << console.Dump();
  EXPECT_NE(lines[static_cast<std::size_t>(first + 1)].find("X"), std::string::npos) << console.Dump();
}

TEST_F(HardDiskAcceptanceTest, IdentifierTexts) {
  Run(0, 1, "\x1b");
  EXPECT_TRUE(Shows("Display the SCSI ID# of the SCSI2SD Device")) << console.Dump();
  EXPECT_TRUE(Shows("Display the Device No of the SCSI2SD Device"));
  EXPECT_TRUE(Shows("WHICH SCSI2SD DEVICE IDENTIFIER SHOULD BE DISPLAYED IN QORV ?"));
}

TEST_F(HardDiskAcceptanceTest, LogicalSizeLinesStoreTheirValues) {
  // The values do not follow the option order: key 1 stores 1, key 2 stores 0 and key 3 stores 2.
  EXPECT_EQ(Run(0, 3, "3\r"), FlowOutcome::Done); // the option on line 5
  EXPECT_EQ(PrefTables().PartitionSizeCheckA[0], 2);
  EXPECT_EQ(Run(0, 3, "2\r"), FlowOutcome::Done); // line 3
  EXPECT_EQ(PrefTables().PartitionSizeCheckA[0], 0);
  EXPECT_EQ(Run(0, 3, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().PartitionSizeCheckA[0], 1);
}

TEST_F(HardDiskAcceptanceTest, OnlyTheGivenTypesEntryOfTheQuestionChanges) {
  EXPECT_EQ(Run(0, 0, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().PartitionRoomCheck[0], 0);
  // Entry 0 was just set to 0, so the loop starts at 1 and expects the other types to keep 1.
  for (int t = 1; t < kPartitionTableSize; ++t) EXPECT_EQ(PrefTables().PartitionRoomCheck[t], 1);
  EXPECT_EQ(PrefTables().PartitionIdKind[0], 0);
  EXPECT_EQ(PrefTables().PartitionSizeCheckB[0], 1);
  EXPECT_EQ(PrefTables().PartitionSizeCheckA[0], 0);
  EXPECT_EQ(Run(0, 1, "2\r"), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().PartitionIdKind[0], 1);
  EXPECT_EQ(PrefTables().PartitionRoomCheck[0], 0);
}

TEST_F(HardDiskAcceptanceTest, AnUnknownPartitionTypeIsFatal) {
  keys.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_THROW(ChooseHardDiskAcceptance(ctx, menu, &depth, 1, 0, &status), plat::ProcessExit);
  EXPECT_TRUE(Shows("Errorcode 2202")) << console.Dump();
  // The exception skipped the normal return, so a child may still hang on the menu. It is freed
  // here, and the pointer is cleared so that it does not dangle.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
}

} // namespace
} // namespace qorv
