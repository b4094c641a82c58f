#include "process/process_records.h"

namespace qorv {

// ---- ScreenCopy --------------------------------------------------------------

ScreenCopy::ScreenCopy(const ScreenCopy& other) {
  CallContext ctx;
  CopyFrom(ctx, other.screen_);
}

ScreenCopy& ScreenCopy::operator=(const ScreenCopy& other) {
  if (this != &other) {
    CallContext ctx;
    CopyFrom(ctx, other.screen_);
  }
  return *this;
}

ScreenCopy& ScreenCopy::operator=(ScreenCopy&& other) noexcept {
  if (this != &other) {
    reset();
    screen_ = other.screen_;
    other.screen_ = nullptr;
  }
  return *this;
}

void ScreenCopy::CopyFrom(CallContext& ctx, const EventObject* screen) {
  // The copy is made before the old one goes, so it may come from it.
  EventObject* copy = CopyEventObject(ctx, screen);
  reset();
  screen_ = copy;
}

void ScreenCopy::reset() {
  if (screen_ == nullptr) return;
  CallContext ctx;
  FreeEventObjectChain(ctx, screen_);
  screen_ = nullptr;
}

// ---- Requests and flows ----------------------------------------------------

ProcessRequest NewProcessRequest(CallContext&) { return ProcessRequest{}; }

void FreeProcessRequest(CallContext& ctx, ProcessRequest& request) {
  FreeFlowStageArray(ctx, request.stages, 1);
  FreeProcessFlow(ctx, request.flow);
}

ProcessRequest CopyProcessRequest(CallContext& ctx, const ProcessRequest& request) {
  ProcessRequest copy;
  copy.stages = CopyFlowStageArray(ctx, request.stages);
  copy.flow = CopyProcessFlow(ctx, request.flow.get());
  return copy;
}

void FreeRequestList(CallContext& ctx, RequestList& list) {
  for (ProcessRequest& request : list) FreeProcessRequest(ctx, request);
  list.clear();
}

RequestList CopyRequestList(CallContext& ctx, const RequestList& list) {
  RequestList copy;
  copy.reserve(list.size());
  for (const ProcessRequest& request : list) copy.push_back(CopyProcessRequest(ctx, request));
  return copy;
}

std::unique_ptr<ProcessFlow> NewProcessFlow(CallContext& ctx) {
  auto flow = std::make_unique<ProcessFlow>();
  InitProcessFlow(ctx, flow.get());
  return flow;
}

void InitProcessFlow(CallContext& ctx, ProcessFlow* flow) {
  if (flow == nullptr) return;
  *flow = ProcessFlow{};
  InitFlowRunState(ctx, &flow->runState);
}

void InitFlowRunState(CallContext& ctx, FlowRunState* state) {
  if (state == nullptr) return;
  *state = FlowRunState{};
  InitFileNameRecord(ctx, &state->reportName);
}

void FreeProcessFlow(CallContext& ctx, std::unique_ptr<ProcessFlow>& flow) {
  if (flow == nullptr) return;
  FreeProcessStep(ctx, flow->step);
  FreeStepList(ctx, flow->steps);
  flow->eventObject.reset();
  flow.reset();
}

std::unique_ptr<ProcessFlow> CopyProcessFlow(CallContext& ctx, const ProcessFlow* flow) {
  if (flow == nullptr) return nullptr;
  auto copy = std::make_unique<ProcessFlow>();
  copy->itemNumber = flow->itemNumber;
  copy->hasConversion = flow->hasConversion;
  copy->reportKind = flow->reportKind;
  copy->conversionKind = flow->conversionKind;
  if (flow->step) copy->step = CopyProcessStep(ctx, *flow->step);
  copy->steps = CopyStepList(ctx, flow->steps);
  copy->runState = flow->runState;
  copy->eventObject.CopyFrom(ctx, flow->eventObject.get());
  return copy;
}

ProcessStep NewProcessStep(CallContext& ctx) {
  ProcessStep step;
  InitProcessStep(ctx, &step);
  return step;
}

void InitProcessStep(CallContext&, ProcessStep* step) {
  if (step != nullptr) *step = ProcessStep{};
}

void FreeProcessStep(CallContext&, std::optional<ProcessStep>& step) { step.reset(); }

ProcessStep CopyProcessStep(CallContext& ctx, const ProcessStep& step) {
  ProcessStep copy = step;
  copy.locations = CopyLocationList(ctx, step.locations);
  // The actions belong to the step's locations; without a count there are none.
  if (step.locationCount < 1) copy.osActions.clear();
  return copy;
}

void FreeStepList(CallContext&, std::vector<ProcessStep>& steps) { steps.clear(); }

std::vector<ProcessStep> CopyStepList(CallContext& ctx, const std::vector<ProcessStep>& steps) {
  std::vector<ProcessStep> copy;
  copy.reserve(steps.size());
  for (const ProcessStep& step : steps) copy.push_back(CopyProcessStep(ctx, step));
  return copy;
}

// ---- Stages ------------------------------------------------------------------

void InitFlowStage(CallContext&, FlowStage* stage) {
  if (stage != nullptr) *stage = FlowStage{};
}

FlowStageArray NewFlowStageArray(CallContext& ctx, int count) {
  FlowStageArray stages(static_cast<std::size_t>(count > 0 ? count : 0));
  for (FlowStage& stage : stages) InitFlowStage(ctx, &stage);
  return stages;
}

void FreeFlowStageArray(CallContext&, FlowStageArray& stages, int freeArray) {
  for (FlowStage& stage : stages) stage.parts.clear();
  if (freeArray == 1) stages.clear();
}

FlowStageArray CopyFlowStageArray(CallContext&, const FlowStageArray& stages) { return stages; }

// ---- The executor's working records ------------------------------------------

std::unique_ptr<SourceBankContext> NewSourceBankContext(CallContext& ctx) {
  auto context = std::make_unique<SourceBankContext>();
  InitSourceBankContext(ctx, context.get());
  return context;
}

void InitSourceBankContext(CallContext& ctx, SourceBankContext* context) {
  if (context == nullptr) return;
  *context = SourceBankContext{};
  InitFileNameRecord(ctx, &context->intermediateName);
}

void FreeSourceBankContext(CallContext&, std::unique_ptr<SourceBankContext>& context) { context.reset(); }

std::unique_ptr<ItemStepContext> NewItemStepContext(CallContext& ctx) {
  auto context = std::make_unique<ItemStepContext>();
  InitItemStepContext(ctx, context.get());
  return context;
}

void InitItemStepContext(CallContext& ctx, ItemStepContext* context) {
  if (context == nullptr) return;
  *context = ItemStepContext{};
  InitFileNameRecord(ctx, &context->intermediateName);
  InitLocation(ctx, &context->chosenLocation);
}

void FreeItemStepContext(CallContext&, std::unique_ptr<ItemStepContext>& context) { context.reset(); }

} // namespace qorv
