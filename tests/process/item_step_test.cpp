#include "process/item_step.h"

#include <memory>
#include <string>

#include "internal/numbered_names.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "records/bank_record.h"
#include "records/sf2_records.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

constexpr int kStepEmaxIIFile = 37; // an Emax II bank file

class ItemStepTest : public flowtest::FlowTest {
protected:
  std::unique_ptr<plat::testing::TempDrive> drive;
  FlowStageArray stages;
  ItemStepContext context;
  LocationRecord source, runTarget;
  BankRecord bank;
  int depth = 0, redraw = -1, shown = -1, outcome = -1;
  ResultRecord result;

  void SetUp() override {
    FlowTest::SetUp();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive->MakeHostFolder("out"));
    InitLocation(ctx, &source);
    source.fullPath = drive->Win("strings.eb2");
    source.name = "strings.eb2";
    source.imageType = kStepEmaxIIFile;
    source.status = 1;
    bank = NewBankRecord(ctx);
    bank.name = "STRINGS";
    bank.bankNumber = 7;
    bank.samplerCode = kSamplerCodeEmaxII;
    bank.locations.push_back(source);
    InitLocation(ctx, &runTarget);
    runTarget.fullPath = drive->Win("out\\");
    runTarget.imageType = -2;
    runTarget.status = 1;
    FlowStage stage;
    stage.isFirst = 1;
    stage.lastKind = 1;
    stage.sourceImageType = kStepEmaxIIFile;
    stage.sourceSamplerType = 1;
    stage.targetImageType = kStepEmaxIIFile;
    stage.targetSamplerType = 1;
    stage.copyFunction = 0;
    stage.parts.push_back(FlowPart{});
    stages.push_back(stage);
    context.stages = &stages;
    context.stage = &stages[0];
    context.part = &stages[0].parts[0];
    context.lastKind = 1;
    context.itemLocation = &source;
    context.itemBank = &bank;
    context.checkedBank = &bank;
    context.targetLocation = &runTarget;
    context.nameText = "STRINGS";
    context.intermediateName.folder = drive->Win("");
    context.intermediateName.baseName = "work";
    context.itemNumber = 1;
    context.itemCount = 1;
  }
  void Step() {
    depth = 0;
    ExecuteItemStep(ctx, nullptr, &depth, context, 0, 0, 0, 0, 1, &redraw, &result, &shown, &outcome);
    EXPECT_EQ(depth, 0);
  }
};

TEST_F(ItemStepTest, MissingSourcesAreInternalFaults) {
  struct Case {
    int sourceSampler;
    bool location, bankGiven;
    int reason;
  } cases[] = {{1, false, true, 2}, {5, true, true, 3}, {999, true, true, 5}, {1, true, false, 4}};
  for (const Case& c : cases) {
    stages[0].sourceSamplerType = c.sourceSampler;
    context.itemLocation = c.location ? &source : nullptr;
    context.itemBank = c.bankGiven ? &bank : nullptr;
    keys.Clear();
    keys.Type(" ");
    try {
      Step();
    } catch (...) {
      // a fatal result ends the program on its screen
    }
    EXPECT_EQ(result.code, 1492) << c.reason;
    EXPECT_EQ(result.text, "Internal problem. Missing source information, reasoncode is " + std::to_string(c.reason) +
                               ". QORV can not continue.");
  }
}

TEST_F(ItemStepTest, AnEmaxCopyToAnIntermediateFileTakesTheFileAsItsOnlyLocation) {
  stages[0].lastKind = 0;
  context.lastKind = 0;
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(keys.Consumed(), 0u) << "no screen";
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->suffix, "_1_1_1");
  EXPECT_EQ(context.targetName->location.status, 1);
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->bankNumber, 0);
  EXPECT_EQ(context.targetBank->indexState, 0x81);
  ASSERT_EQ(context.targetBank->locations.size(), 1u);
  EXPECT_EQ(context.targetBank->locations[0].fullPath, context.targetName->location.fullPath);
  EXPECT_EQ(context.targetBank->name, "") << "an intermediate file has no name step";
}

TEST_F(ItemStepTest, AFamilyChangingStagesIntermediateFileCarriesOnlyTheStageNumber) {
  stages[0].lastKind = 0;
  stages[0].isConversion = 1;
  stages[0].familyCopy = 0;
  stages[0].copyFunction = 5;
  context.lastKind = 0;
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->suffix, "_1");
}

TEST_F(ItemStepTest, AFreeAutomaticNameNeedsNoScreen) {
  keys.Clear();
  Step();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(keys.Consumed(), 0u);
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->folder, drive->Win("out\\"));
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->bankNumber, 0);
  EXPECT_EQ(context.targetBank->indexState, 0x81);
  EXPECT_EQ(context.targetBank->locations.at(0).fullPath, context.targetName->location.fullPath);
  EXPECT_EQ(context.chosenLocation.fullPath, runTarget.fullPath);
}

TEST_F(ItemStepTest, ALaterSubPartOfAMergedSourceWritesToTheFirstOnesTarget) {
  stages[0].parts[0].mergePoint = 1;
  context.imageIndex = 1;
  FileNameRecord earlier;
  earlier.baseName = "EARLIER";
  context.prevTargetName = earlier;
  BankRecord earlierBank = bank;
  earlierBank.name = "EARLIER";
  context.prevTargetBank = earlierBank;
  context.itemLocation = &source;
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(keys.Consumed(), 0u);
  ASSERT_TRUE(context.targetName);
  EXPECT_EQ(context.targetName->baseName, "EARLIER");
  ASSERT_TRUE(context.targetBank);
  EXPECT_EQ(context.targetBank->name, "EARLIER");
}

TEST_F(ItemStepTest, ABankLocationWaitsForTheBankOverview) {
  stages[0].targetMediumClass = 2;
  context.errorAutomation = 1;
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 4991);
  EXPECT_EQ(shown, 0) << "an automated run records the failure without a screen";
}

TEST_F(ItemStepTest, TheNumberedNameComesBackFromItsParts) {
  std::string record;
  const std::string head = "PIANO", bank = "GRAND";
  MakeNumberedNameRecord(ctx, 7, &head, &bank, &record);
  ASSERT_EQ(record.size(), kNumberedNameSize);
  EXPECT_EQ(ComposeSettledBankName(ctx, 7, head, bank), record);
  EXPECT_EQ(ComposeSettledBankName(ctx, -1, head, "EDITED"), "EDITED");
  std::string out;
  const std::string none(kNumberedNameSize, 'x');
  EXPECT_EQ(MakeNumberedTargetName(ctx, 1, 0, 6, &none, &out), -1) << "260 characters that are no record";
}

TEST_F(ItemStepTest, NoFreeNameUnderTheProblemsFlagFailsInsteadOfOverwriting) {
  drive->WriteHostFile("out/strings.EM2", "taken");
  drive->WriteHostFile("out/strings_.EM2", "taken");
  for (int n = 1; n <= 1000; ++n) drive->WriteHostFile("out/strings_" + std::to_string(n) + ".EM2", "taken");
  context.errorAutomation = 1;
  keys.Clear();
  Step();
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 1580);
  EXPECT_EQ(result.severity, 'E');
  EXPECT_EQ(result.text, "It's not possible to determine a unique file name. You may have to clean up the destination "
                         "folder or change the folder in the Preferences menu.");
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(context.targetName);
  EXPECT_EQ(drive->ReadHostFile("out/strings.EM2"), "taken");
}

} // namespace
} // namespace qorv
