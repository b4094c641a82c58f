/*
 * Checks who owns what in the records a run passes around: the starting values of new records,
 * deep copies that outlive their original, and frees that release owned parts and leave borrowed
 * ones alone. CountEventObjects, taken before and after, shows that the screens pushed or copied
 * in between are gone again. Pointers such as a request's source bank are borrowed from the test,
 * while screens, locations and names held by value belong to the record.
 */
#include "process/process_records.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/image_types.h"
#include "process/copy_function_requests.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

class ProcessRecordsTest : public ::testing::Test {
protected:
  FlowStageArray TwoStages() {
    FlowStageArray stages = NewFlowStageArray(ctx, 2);
    for (FlowStage& stage : stages) {
      FlowPart part;
      part.sourceParts = {1, 2, 3};
      part.targetParts = {4};
      stage.parts = {part, part};
    }
    return stages;
  }
  CallContext ctx;
};

TEST_F(ProcessRecordsTest, ACopiedRequestOwnsEverythingItHolds) {
  const std::size_t screensBefore = CountEventObjects();
  ProcessRequest request = NewProcessRequest(ctx);
  EXPECT_TRUE(request.stages.empty());
  EXPECT_EQ(request.flow, nullptr);
  request.stages = TwoStages();
  request.flow = NewProcessFlow(ctx);
  EXPECT_EQ(request.flow->runState.index, -1);
  ProcessStep step = NewProcessStep(ctx);
  step.name = "PIANO";
  step.locations.push_back(NewLocation(ctx));
  // The count is set along with the location because copying a step drops its osActions when
  // locationCount is 0.
  step.locationCount = 1;
  step.osActions = {2};
  request.flow->step = step;
  request.flow->steps = {step, step};
  int depth = 0;
  EventObject* report = PushEventObject(ctx, nullptr, &depth, 113);
  SetScreenLine(*report, 1, "  has been translated to 1 SOUNDFONT2 banks.");
  // The flow takes its own copy of the screen, so the original can be popped at once. From here
  // until the lists are freed, the screen count is raised by the copies alone.
  request.flow->eventObject.CopyFrom(ctx, report);
  PopEventObject(ctx, report, &depth);

  RequestList list;
  list.push_back(std::move(request));
  RequestList copy = CopyRequestList(ctx, list);
  // Freeing the original first gives the checks below their meaning: whatever the copy still
  // shared with it would be gone or dangling by now.
  FreeRequestList(ctx, list);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(copy.size(), 1u);
  const ProcessRequest& kept = copy[0];
  ASSERT_EQ(kept.stages.size(), 2u);
  EXPECT_EQ(kept.stages[1].parts[1].sourceParts, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_NE(kept.flow, nullptr);
  ASSERT_TRUE(kept.flow->step);
  EXPECT_EQ(kept.flow->step->name, "PIANO");
  EXPECT_EQ(kept.flow->steps.size(), 2u);
  ASSERT_TRUE(kept.flow->eventObject);
  EXPECT_EQ(GetScreenLine(*kept.flow->eventObject.get(), 1)->text, "  has been translated to 1 SOUNDFONT2 banks.");
  FreeRequestList(ctx, copy);
  EXPECT_EQ(CountEventObjects(), screensBefore);

  // Empty ones.
  EXPECT_TRUE(CopyRequestList(ctx, RequestList{}).empty());
  // Null is a valid input here: copying gives null back, and freeing an empty pointer does
  // nothing.
  EXPECT_EQ(CopyProcessFlow(ctx, nullptr), nullptr);
  std::unique_ptr<ProcessFlow> none;
  FreeProcessFlow(ctx, none);
  EXPECT_TRUE(CopyFlowStageArray(ctx, FlowStageArray{}).empty());
}

TEST_F(ProcessRecordsTest, FreeingTheStagesOnlyOrTheArrayToo) {
  FlowStageArray stages = TwoStages();
  // With a last argument of 0 the parts are released but both stages stay in the array; with 1 the
  // array is emptied too.
  FreeFlowStageArray(ctx, stages, 0);
  ASSERT_EQ(stages.size(), 2u) << "the planner keeps its local array";
  EXPECT_TRUE(stages[0].parts.empty());
  FreeFlowStageArray(ctx, stages, 1);
  EXPECT_TRUE(stages.empty());
}

TEST_F(ProcessRecordsTest, AStepWithoutLocationsHasNoActions) {
  ProcessStep step = NewProcessStep(ctx);
  EXPECT_EQ(step.state, 1);
  EXPECT_EQ(step.constructionSubtype, 999);
  EXPECT_EQ(step.constructionTarget, 999);
  EXPECT_EQ(step.number, -1);
  EXPECT_EQ(step.partDesignation, -1);
  step.osActions = {1, 2};
  // The count decides, not the vector: `locations` is empty for both copies, yet the actions are
  // dropped at count 0 and kept as {1, 2} at count 2.
  EXPECT_TRUE(CopyProcessStep(ctx, step).osActions.empty());
  step.locationCount = 2;
  EXPECT_EQ(CopyProcessStep(ctx, step).osActions, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ProcessRecordsTest, FreshWorkingRecords) {
  std::unique_ptr<SourceBankContext> source = NewSourceBankContext(ctx);
  EXPECT_EQ(source->conversionStageIndex, -1);
  EXPECT_EQ(source->extensionVariant, -1);
  EXPECT_FALSE(source->sourceName);
  EXPECT_EQ(source->stage, nullptr);
  source->sourceBank = BankRecord{};
  // The context owns this internal bank, unlike the copy and conversion requests below, which take
  // a bare pointer to one. Freeing the context also resets the caller's pointer to null.
  source->sourceInternalBank = NewInternalBank(ctx);
  FreeSourceBankContext(ctx, source);
  EXPECT_EQ(source, nullptr);
  std::unique_ptr<ItemStepContext> item = NewItemStepContext(ctx);
  EXPECT_EQ(item->selectionOption, -1);
  EXPECT_FALSE(item->targetName);
  FreeItemStepContext(ctx, item);
  EXPECT_EQ(item, nullptr);
}

TEST_F(ProcessRecordsTest, AFreshCopyFunctionRequest) {
  std::unique_ptr<CopyFunctionRequest> request = NewCopyFunctionRequest(ctx);
  EXPECT_EQ(request->settings.constructionSubtype, 999);
  EXPECT_EQ(request->settings.targetImageType, kImageTypeNotChosen);
  EXPECT_EQ(request->settings.eiKindChange, -1);
  EXPECT_EQ(request->kindChange, -1);
  EXPECT_EQ(request->settings.reportOption, 1);
  EXPECT_EQ(request->sourceSelection, -1);
  EXPECT_EQ(request->targetSelection, -1);
  EXPECT_EQ(request->intermediateNumber, -1);
  EXPECT_EQ(request->sourceName, nullptr);
  EXPECT_FALSE(request->reportScreen);
  EXPECT_EQ(request->bankCount, 0);
  EXPECT_TRUE(request->bankLocations.empty());
  EXPECT_TRUE(request->bankNames.empty());
  EXPECT_TRUE(request->producedLocations.empty());
  EXPECT_EQ(request->nameProduced, 0);
  FreeCopyFunctionRequest(ctx, request);
  EXPECT_EQ(request, nullptr);
  FreeCopyFunctionRequest(ctx, request); // nothing left to free
}

TEST_F(ProcessRecordsTest, FreeingAFilledRequestLeavesWhatItBorrowed) {
  const std::size_t screensBefore = CountEventObjects();
  BankRecord bank;
  bank.name = "PIANO";
  FileNameRecord name;
  InitFileNameRecord(ctx, &name);
  name.baseName = "PIANO";
  std::vector<std::uint8_t> data(64, 7);
  std::unique_ptr<InternalBank> internal = NewInternalBank(ctx);
  std::unique_ptr<CopyFunctionRequest> request = NewCopyFunctionRequest(ctx);
  // These five pointers refer to objects that belong to the test. The free must drop the pointers
  // and leave the objects, which is why their contents are read again afterwards. Source and
  // target name share one record, so releasing it through either would touch both.
  request->sourceBank = &bank;
  request->sourceName = &name;
  request->targetName = &name;
  request->sourceData = &data;
  request->sourceInternalBank = internal.get();
  int depth = 0;
  EventObject* report = PushEventObject(ctx, nullptr, &depth, 113);
  request->reportScreen.CopyFrom(ctx, report);
  PopEventObject(ctx, report, &depth);
  request->bankCount = 2;
  request->bankLocations = {NewLocation(ctx), NewLocation(ctx)};
  request->bankNumbers = {1, 2};
  request->bankNames = {"A", "B"};
  request->producedLocations = {NewLocation(ctx)};
  FreeCopyFunctionRequest(ctx, request);
  EXPECT_EQ(CountEventObjects(), screensBefore);
  EXPECT_EQ(bank.name, "PIANO");
  EXPECT_EQ(name.baseName, "PIANO");
  EXPECT_EQ(data.size(), 64u);
  EXPECT_EQ(internal->name, "BANK 0");

  // The deeper requests.
  std::unique_ptr<ConversionRequest> conversion = NewConversionRequest(ctx);
  EXPECT_EQ(conversion->intermediateNumber, -1);
  EXPECT_EQ(conversion->settings.eiKindChange, -1);
  EXPECT_EQ(conversion->settings.constructionSubtype, 999);
  conversion->sourceBank = &bank;
  conversion->sourceInternalBank = internal.get();
  conversion->targetName = &name;
  FreeConversionRequest(ctx, conversion);
  std::unique_ptr<GenerationRequest> generation = NewGenerationRequest(ctx);
  EXPECT_EQ(generation->constructionSubtype, 999);
  EXPECT_EQ(generation->eiKindChange, -1);
  EXPECT_EQ(generation->internalBank, nullptr);
  generation->sourceInternalBank = internal.get();
  FreeGenerationRequest(ctx, generation); // a failed generation: nothing of its own
  generation = NewGenerationRequest(ctx);
  // Of its two bank pointers the generation request owns internalBank and borrows
  // sourceInternalBank. The name check at the end shows that the borrowed bank outlived the
  // requests that pointed to it.
  generation->internalBank = NewInternalBank(ctx);
  generation->wavFiles.resize(2);
  FreeGenerationRequest(ctx, generation);
  EXPECT_EQ(internal->name, "BANK 0");
}

} // namespace
} // namespace qorv
