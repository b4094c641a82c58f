/*
 * Checks how an item's conversion is laid out on the progress bar, along with the small helpers
 * that name selections, estimate target units and create OS contexts. A plan is a tree: the root
 * holds stages, a stage its parts, a part its images and an image its weighted sub-steps. Weights
 * add up from the sub-steps, subject to caps, and the item's share is divided by them into start
 * and size. The tests build stages with MakeStage, plan them into a root and read nodes back by
 * index or through FindProgressNode. Planning again from a later stage reuses the same root, so
 * the first plan has to exist by then.
 */
#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/progress_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv {
namespace {

// Builds a stage with one default part. In these tests a medium class of 3 gives its side a weight
// of 6, while class 0 adds nothing, so a first stage with both classes 0 weighs just 0.5 + 1.0.
FlowStage MakeStage(int sourceClass, int targetClass, int isFirst, int lastKind) {
  FlowStage stage;
  stage.isFirst = isFirst;
  stage.lastKind = lastKind;
  stage.sourceMediumClass = sourceClass;
  stage.targetMediumClass = targetClass;
  stage.sourceImageType = kImageTypeEmaxFloppyDisk;
  stage.targetImageType = kImageTypeEmaxFloppyDisk;
  stage.parts.assign(1, FlowPart{});
  return stage;
}

// Keeps the order of the children, so a comparison checks each sub-step's place as well as its
// weight.
std::vector<double> SubStepWeights(const ProgressPlanNode& image) {
  std::vector<double> weights;
  for (const ProgressPlanNode& step : image.children) weights.push_back(step.weight);
  return weights;
}

class ProgressPlanTest : public ::testing::Test {
protected:
  CallContext ctx{.services = &ProgramServices()};
};

TEST_F(ProgressPlanTest, OneFloppyDiskToAnother) {
  const FlowStageArray stages{MakeStage(3, 3, 1, 1)};
  ProgressPlanNode root;
  ASSERT_TRUE(PlanItemProgress(ctx, 0, stages, &root, {.progressShare = 1000, .progressStart = 100}, 1, 1, 0, 1).ok());
  // A sub-step index of -1 asks for the image node itself; 0 and up pick one of its sub-steps.
  const ProgressPlanNode* image = FindProgressNode(root, 0, 0, 0, -1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(SubStepWeights(*image), (std::vector<double>{0.5, 6.0, 1.0, 6.0, 1.5}));
  EXPECT_DOUBLE_EQ(image->weight, 15.0);
  // The sub-steps share the item's range in their order, the last one up to
  // its end.
  int position = 100;
  // Each step must start where the one before it ended, which rules out gaps and overlaps; the
  // walk goes from 100 to 100 + 1000.
  for (int k = 0; k < kImageSubSteps; ++k) {
    const ProgressPlanNode* step = FindProgressNode(root, 0, 0, 0, k);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->start, position) << k;
    position += step->size;
  }
  EXPECT_EQ(position, 1100);
  // The medium's weight is 6 of 15, so it gets 6 / 15 * 1000 = 400 of the share.
  EXPECT_EQ(FindProgressNode(root, 0, 0, 0, kSubStepSourceMedium)->size, 400);
  EXPECT_EQ(FindProgressNode(root, 1, 0, 0, 0), nullptr);

  // A flow whose result goes to its caller neither reads first nor writes last.
  ASSERT_TRUE(PlanItemProgress(ctx, 0, stages, &root, {.progressShare = 1000}, 1, 1, 1, 1).ok());
  // Only the second to last argument differs from the first plan, 1 instead of 0. It takes away
  // the 0.5 at the start and the 1.5 at the end, leaving 13.
  EXPECT_EQ(SubStepWeights(*FindProgressNode(root, 0, 0, 0, -1)), (std::vector<double>{0.0, 6.0, 1.0, 6.0, 0.0}));
}

TEST_F(ProgressPlanTest, PartsAndStagesAreCapped) {
  // Ten disks of 13 each in a part, four such parts in a stage.
  FlowStage stage = MakeStage(3, 3, 0, 0);
  stage.parts[0].sourceMulti = 1;
  stage.parts[0].sourcePartCount = 10;
  // The first part is copied with its ten disks, so it has to be set up before the resize.
  stage.parts.resize(4, stage.parts[0]);
  const FlowStageArray stages{MakeStage(0, 0, 1, 0), stage};
  ProgressPlanNode root;
  ASSERT_TRUE(PlanItemProgress(ctx, 0, stages, &root, {.progressShare = 100000}, 1, 1, 0, 1).ok());
  const ProgressPlanNode& capped = root.children[1];
  ASSERT_EQ(capped.children.size(), 4u);
  ASSERT_EQ(capped.children[0].children.size(), 10u);
  // Uncapped, the part would weigh 10 * 13 = 130.
  EXPECT_DOUBLE_EQ(capped.children[0].weight, kPartWeightCap);
  EXPECT_DOUBLE_EQ(capped.weight, kStageWeightCap);
  // The first stage weighs 0.5 + 1.0 against the capped 216.
  EXPECT_NEAR(root.children[0].fraction, 1.5 / 217.5, 1e-12);
}

TEST_F(ProgressPlanTest, StagesAfterTheConversionFollowTheBanks) {
  FlowStage conversion = MakeStage(0, 0, 1, 0);
  conversion.isConversion = 1;
  conversion.sourceSamplerType = kSamplerEmaxI;
  conversion.targetSamplerType = kSamplerSoundFont;
  FlowStage insertion = MakeStage(0, 1, 0, 1);
  // With the target's part count still unknown, the planner has to work from the expected numbers
  // passed to it, here 3 banks and 2 images each.
  insertion.parts[0].targetMulti = 1; // a multi-part target not planned yet
  insertion.targetImageType = kImageTypeEmaxIIFloppyImage;
  const FlowStageArray stages{conversion, insertion};
  ProgressPlanNode root;
  ASSERT_TRUE(PlanItemProgress(ctx, 0, stages, &root, {.progressShare = 1000}, 3, 2, 0, 1).ok());
  // The conversion weighs 1 + 2% of the weights of SoundFont 2 (100) and the Emax-I (40).
  EXPECT_DOUBLE_EQ(root.children[0].children[0].children[0].children[kSubStepConversion].weight, 3.8);
  ASSERT_EQ(root.children[1].children.size(), 3u) << "one part per expected bank";
  EXPECT_EQ(root.children[1].children[0].children.size(), 2u) << "images per target part";

  // Once the banks are known the later stage is planned by its real parts
  // within its place on the bar.
  FlowStageArray known = stages;
  known[1].parts.resize(2, known[1].parts[0]);
  known[1].parts[0].targetPartCount = 1;
  known[1].parts[1].targetPartCount = 4;
  // Taken before the second call, which rewrites this stage's children in the same tree.
  const int start = root.children[1].start, size = root.children[1].size;
  ASSERT_TRUE(PlanItemProgress(ctx, 1, known, &root, {.progressShare = 1000}, 3, 2, 0, 1).ok());
  ASSERT_EQ(root.children[1].children.size(), 2u);
  EXPECT_EQ(root.children[1].children[1].children.size(), 4u);
  EXPECT_EQ(root.children[1].start, start);
  EXPECT_EQ(root.children[1].size, size);
  // The last part must end exactly where the stage does, whatever rounding the shares of the parts
  // before it had.
  EXPECT_EQ(root.children[1].children[1].start + root.children[1].children[1].size, start + size);
}

// Without a known sampler for the image type a multi-part target cannot be planned, so the call
// returns a fatal result that names the type's number.
TEST_F(ProgressPlanTest, AMultiPartTargetOfAnUnknownTypeIsFatal) {
  FlowStage stage = MakeStage(0, 0, 1, 1);
  stage.targetImageType = ImageType{8}; // an unassigned image type
  stage.parts[0].targetMulti = 1;
  ProgressPlanNode root;
  const ResultRecord r = PlanItemProgress(ctx, 0, FlowStageArray{stage}, &root, {.progressShare = 1000}, 1, 1, 0, 1);
  EXPECT_EQ(r.code, 1534);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. No sampler information found for image type 8. QORV can not continue.");
}

// Numbers up to 99 are padded to two digits after "_P". Longer ones keep to four characters: 123
// gives up the underscore, 12345 also the P and its last digit. For the Emulator I, 0 means "_L"
// and the other numbers tried give "_U".
TEST_F(ProgressPlanTest, SelectionSuffixes) {
  struct Case {
    int number;
    SamplerType samplerType;
    std::string suffix;
  } cases[] = {{5, kSamplerEmaxI, "_P05"}, {0, kSamplerEmulatorIII, "_P00"}, {99, kSamplerEmaxII, "_P99"},
               {123, kSamplerEmaxI, "P123"}, {12345, kSamplerEmaxI, "1234"}, {0, kSamplerEmulatorI, "_L"},
               {1, kSamplerEmulatorI, "_U"}, {7, kSamplerEmulatorI, "_U"}};
  for (const Case& c : cases) {
    std::string out;
    MakeSelectionSuffix(ctx, c.number, c.samplerType, &out);
    EXPECT_EQ(out, c.suffix) << c.number;
  }
}

TEST_F(ProgressPlanTest, TargetUnits) {
  BankRecord bank;
  bank.presetCount = 5;
  Sf2FileInfo soundFont;
  soundFont.header.presetCount = 3;
  // A case passes a bank, a SoundFont or neither. Presets multiply the units only where the target
  // bank holds a single preset: 5 presets give 5 units, and kind 3 doubles them to 10. With no
  // record to count from, the item is one unit.
  struct Case {
    const char* what;
    SamplerType source;
    SamplerType target;
    int kind;
    const BankRecord* bank;
    const Sf2FileInfo* soundFont;
    int units;
  } cases[] = {
      {"WAV files", kSamplerWav, kSamplerEmulatorI, 0, &bank, nullptr, 1},
      {"a construction", kSamplerConstruction, kSamplerEmulatorI, 0, &bank, nullptr, 1},
      {"to SoundFont 2", kSamplerEmaxI, kSamplerSoundFont, 0, &bank, nullptr, 1},
      {"five presets to one-preset banks", kSamplerEmaxI, kSamplerEmulatorI, 0, &bank, nullptr, 5},
      {"and both halves", kSamplerEmaxI, kSamplerEmulatorI, 3, &bank, nullptr, 10},
      {"five presets fit one bank", kSamplerEmaxI, kSamplerEmulatorIII, 0, &bank, nullptr, 1},
      {"a SoundFont's presets", kSamplerSoundFont, kSamplerEmulatorI, 0, nullptr, &soundFont, 3},
      {"an Emulator I bank", kSamplerEmulatorI, kSamplerEmulatorI, 0, &bank, nullptr, 1},
      {"no bank record: the item", kSamplerEmaxI, kSamplerEmulatorI, 0, nullptr, nullptr, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimateTargetUnits(ctx, c.source, c.target, c.kind, 1, c.bank, c.soundFont), c.units) << c.what;
}

// The numbers start at -1 rather than 0, so an unset one differs from a real 0. Both free
// functions null the caller's pointer.
TEST_F(ProgressPlanTest, FreshOsContexts) {
  std::unique_ptr<TargetOsContext> target = NewTargetOsContext(ctx);
  EXPECT_EQ(target->physicalConfig, -1);
  EXPECT_EQ(target->osSaved, 0);
  std::unique_ptr<OsTransferContext> transfer = NewOsTransferContext(ctx);
  EXPECT_EQ(transfer->specOs.number, -1);
  EXPECT_EQ(transfer->heldOs.number, -1);
  FreeTargetOsContext(ctx, target);
  FreeOsTransferContext(ctx, transfer);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(transfer, nullptr);
}

} // namespace
} // namespace qorv
