// The progress plan of one item: its progress level divided in advance into
// a tree of stages, parts, images and the five sub-steps of an image, each
// weighted by the work it is expected to take. Also the working records of
// the two operating-system sub-steps, the name suffix of a selected preset or
// half, and the estimate of how many target banks an item makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "process/process_records.h"
#include "os/os_copy.h"
#include "records/os_info.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// The sub-steps of an image, in the executor's order.
inline constexpr int kSubStepReading = 0;
inline constexpr int kSubStepSourceMedium = 1;
inline constexpr int kSubStepConversion = 2;
inline constexpr int kSubStepTargetMedium = 3;
inline constexpr int kSubStepWriting = 4;
inline constexpr int kImageSubSteps = 5;

// A part weighs at most this much, a stage at most that.
inline constexpr double kPartWeightCap = 72.0;
inline constexpr double kStageWeightCap = 216.0;

// One node of the plan: the root is the item, its children the stages, then
// the parts, the images and the sub-steps. start and size are positions on
// the item's progress range.
struct ProgressPlanNode {
  std::int32_t start = 0;
  std::int32_t size = 1000;
  double weight = 0.0;   // the expected work before the siblings are weighed against each other
  double fraction = 1.0; // the node's share of its parent
  std::vector<ProgressPlanNode> children;
};

void InitProgressPlanNode(ProgressPlanNode* node);
// count initialised nodes; none for a count below 1.
std::vector<ProgressPlanNode> NewProgressPlanNodes(CallContext& ctx, int count);
// Frees the node's children on every level.
void FreeProgressPlan(CallContext& ctx, ProgressPlanNode* node);
std::vector<ProgressPlanNode> CopyProgressPlan(CallContext& ctx, const std::vector<ProgressPlanNode>& nodes);

// Plans the item's progress range, the part's start .. start + share, into
// *root. Mode 0 makes a new plan, in which every stage after the
// conversion stage gets bankCount parts (the banks the conversion is expected
// to make) and a part with a multi-part target not planned yet
// imagesPerTargetPart images. Mode 1 re-plans the stages after the
// conversion stage with their real parts. runMode: 0 a copy or conversion
// run, 1 a flow whose result goes to its caller, 2 a generation; readsSource
// 1 when the first stage reads the source. A target image type without
// information is 1534 'F'.
ResultRecord PlanItemProgress(CallContext& ctx, int mode, const FlowStageArray& stages, ProgressPlanNode* root,
                              const ProgressPart& progress, int bankCount, int imagesPerTargetPart, int runMode,
                              int readsSource);

// The node of a sub-step of an image, or nullptr when the plan has none
// (progress off, or parts the plan does not know).
const ProgressPlanNode* FindProgressNode(const ProgressPlanNode& root, int stage, int part, int image, int subStep);

// What the target operating-system check of one image receives and returns.
struct TargetOsContext {
  std::int32_t stageIndex = 0, partIndex = 0, imageIndex = 0;
  std::int32_t lastKind = 0;
  std::int32_t errorAutomation = 0;
  std::int32_t reuseSourceOs = 0;
  std::int32_t osMode = 0;
  std::int32_t physicalConfig = -1; // the Emulator II hard-disk configuration the OS is written for
  std::int32_t transferUsed = 0;    // the transfer delivered an operating system
  const OsInfo* transferOs = nullptr;
  const FileNameRecord* targetName = nullptr; // the target the item step chose
  const FlowStage* stage = nullptr;
  const FlowPart* part = nullptr;
  std::int32_t itemNumber = 0, itemCount = 0;
  const OsCopyServices* osServices = nullptr; // null: the real readers and writers
  // Results.
  std::int32_t osSaved = 0; // an operating system was written onto the target
  std::string osNames;      // their names, at most 80 characters
  std::int32_t osKept = 0;  // the target kept the operating system it had
  std::int32_t canHold = 0; // the target image type can hold an operating system
};

// What the operating-system transfer of one image receives and returns.
struct OsTransferContext {
  std::int32_t stageIndex = 0, partIndex = 0, imageIndex = 0;
  std::int32_t isFirst = 0, lastKind = 0;
  std::int32_t errorAutomation = 0;
  std::int32_t reuseSourceOs = 0, osMode = 0, osStored = 0;
  OsInfo specOs; // the operating system chosen for the targets
  // What the transfers of earlier images handed on.
  std::int32_t heldFileToDelete = 0;
  std::int32_t heldKeep = 0;
  OsInfo heldOs;
  std::string heldOsText;
  const FlowStage* stage = nullptr;
  const FlowPart* part = nullptr;
  const FlowStage* lastStage = nullptr;
  const FileNameRecord* sourceName = nullptr;
  const FileNameRecord* targetName = nullptr;
  const std::string* osNoun = nullptr; // "OS" in flows
  std::int32_t itemNumber = 0, itemCount = 0;
  const OsCopyServices* osServices = nullptr; // null: the real readers and writers
  // Results.
  std::int32_t used = 0;         // an operating system goes to the target
  std::int32_t extractedNow = 0; // it was extracted from this image's source
  std::int32_t fileToDelete = 0; // it lies in a temporary file made by the flow
  std::optional<OsInfo> usedOs;
  std::int32_t keep = 0; // the temporary file stays
  std::int32_t fromSpec = 0;
  std::int32_t osHandled = 0; // the operating system of this target is dealt with
  std::string osText;
};

std::unique_ptr<TargetOsContext> NewTargetOsContext(CallContext& ctx);
void InitTargetOsContext(CallContext& ctx, TargetOsContext* context);
void FreeTargetOsContext(CallContext& ctx, std::unique_ptr<TargetOsContext>& context);
std::unique_ptr<OsTransferContext> NewOsTransferContext(CallContext& ctx);
void InitOsTransferContext(CallContext& ctx, OsTransferContext* context);
void FreeOsTransferContext(CallContext& ctx, std::unique_ptr<OsTransferContext>& context);

// The suffix of a selected half or preset: for the Emulator I "_L" (0) or
// "_U"; otherwise "_P" and two digits for 0..99, "P" and the number for three
// digits, else the first four digits.
void MakeSelectionSuffix(CallContext& ctx, std::int32_t number, SamplerType samplerType, std::string* out);

// The number of target banks an item is expected to make: 1 for a WAV or
// construction source and for a SoundFont 2 target; otherwise the source's
// presets (a SoundFont file's, one for an Emulator I source, the SP-12
// analysis', the bank's; itemCount without a record) spread over banks of as
// many presets as the target holds, doubled for an Emulator I target of
// kind 3. At least 1.
int EstimateTargetUnits(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType, int targetKind,
                        int itemCount, const BankRecord* bank, const Sf2FileInfo* soundFont);

} // namespace qorv
