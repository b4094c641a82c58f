/*
 * Divides an item's progress range into a tree in two passes: weights are summed from the
 * sub-steps up to the stages, then positions are handed out from the root down in proportion to
 * them. PlanItemProgress drives both passes, first for the whole flow with estimated counts, later
 * for the stages behind the conversion with their real parts, which must fit into the room those
 * stages already have. FindProgressNode reads the finished tree by index. The remaining functions
 * set up the records of the operating-system sub-steps, make name suffixes and estimate the number
 * of target banks.
 */
#include "process/progress_plan.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/step_family_traits.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

// Gives the children their positions inside the node in order, each by its
// fraction; the last one takes what is left.
void PlaceProgressChildren(ProgressPlanNode& node) {
  // With a sum of 0 every fraction is 0, so the last child gets the node's whole range and the
  // others size 0.
  double sum = 0.0;
  for (const ProgressPlanNode& child : node.children) sum += child.weight;
  double before = 0.0;
  std::int32_t position = node.start;
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    ProgressPlanNode& child = node.children[i];
    child.fraction = sum > 0.0 ? child.weight / sum : 0.0;
    before += child.fraction;
    // Ends come from the running total, so rounding losses do not add up, and the last child
    // closes any gap. Three equal weights in a size of 100 end at 33, 66 and 100, giving sizes 33,
    // 33 and 34.
    const std::int32_t end = i + 1 == node.children.size()
                                 ? node.start + node.size
                                 : node.start + static_cast<std::int32_t>(std::floor(node.size * before));
    child.start = position;
    child.size = std::max(end - position, 0);
    position = child.start + child.size;
    // The child's own start and size must be set before this call, which divides them among its
    // children.
    PlaceProgressChildren(child);
  }
}

double SumProgressWeights(const ProgressPlanNode& node) {
  double sum = 0.0;
  for (const ProgressPlanNode& child : node.children) sum += child.weight;
  return sum;
}

struct ProgressInputs {
  int conversionIndex = -1;
  int bankCount = 1;
  int imagesPerTargetPart = 1;
  int runMode = 0;
  int readsSource = 1;
};

// The five sub-steps of one image of the stage.
ResultRecord PlanProgressImage(CallContext& ctx, const FlowStage& stage, const ProgressInputs& in,
                               ProgressPlanNode* image) {
  // Any other medium class weighs 0, so that sub-step takes no room on the bar.
  const auto mediumWeight = [](int mediumClass) {
    return mediumClass == kKindFloppyDisk ? 6.0 : mediumClass == kKindHardDisk ? 3.0 : 0.0;
  };
  const bool copyOrGeneration = in.runMode == 0 || in.runMode == 2;
  double conversion = 1.0;
  // A family copy keeps the base weight 1. Processing weights of 50 and 25 would make a conversion
  // 1 + 1.0 + 0.5 = 2.5.
  if (stage.isConversion == 1 && stage.familyCopy == 0) {
    SamplerTypeInfo target, source;
    ResultRecord r = GetSamplerTypeInfo(ctx, stage.targetSamplerType, -1, &target);
    if (!r.ok()) return r;
    r = GetSamplerTypeInfo(ctx, stage.sourceSamplerType, -1, &source);
    if (!r.ok()) return r;
    conversion += 0.02 * target.ProcessingWeight + 0.02 * source.ProcessingWeight;
  }
  // The order must match the kSubStep constants, because the weights are stored by position. A
  // first stage that copies from floppy to hard disk, reads its source and has lastKind 1 weighs
  // 0.5 + 6 + 1 + 3 + 1.5 = 12.
  const double weights[kImageSubSteps] = {
      stage.isFirst == 1 && copyOrGeneration && in.readsSource == 1 ? 0.5 : 0.0,
      mediumWeight(stage.sourceMediumClass),
      conversion,
      mediumWeight(stage.targetMediumClass),
      stage.lastKind == 1 && copyOrGeneration ? conversion / 2.0 + 1.0 : 0.0,
  };
  image->children = NewProgressPlanNodes(ctx, kImageSubSteps);
  for (int i = 0; i < kImageSubSteps; ++i) image->children[static_cast<std::size_t>(i)].weight = weights[i];
  image->weight = SumProgressWeights(*image);
  return InitResultRecord();
}

// The images of one part: its source parts when they are read one by one,
// its target parts when it writes them one by one, else one.
ResultRecord CountProgressImages(CallContext& ctx, const FlowStage& stage, const FlowPart& part,
                                 const ProgressInputs& in, int* images) {
  *images = 1;
  // When both sides are multi-part, the source count wins.
  if (part.sourceMulti == 1 && part.sourcePartCount >= 1) {
    *images = part.sourcePartCount;
  } else if (part.targetMulti == 1 && part.targetPartCount >= 1) {
    *images = part.targetPartCount;
  } else if (part.targetMulti == 1 || part.sourceMulti == 1) {
    // Reached when a multi-part side has no usable part count. The lookup only makes sure that the
    // image type is known; the number comes from imagesPerTargetPart.
    ImageTypeInfo info;
    int present = 0;
    ResultRecord r = GetImageTypeInfo(ctx, stage.targetImageType, info, present);
    if (!r.ok()) return r;
    if (present == 0)
      return MakeResult(1534, 'F',
                        Format("Internal error. No sampler information found for image type %d. QORV can not "
                               "continue.",
                               stage.targetImageType.value()));
    *images = std::max(in.imagesPerTargetPart, 1);
  }
  return InitResultRecord();
}

// Replaces the node's children and sets its weight, but gives no positions: the caller must run
// PlaceProgressChildren afterwards.
ResultRecord PlanProgressStage(CallContext& ctx, const FlowStage& stage, int stageIndex, int mode,
                               const ProgressInputs& in, ProgressPlanNode* node) {
  // Before the banks are known, a stage after the conversion gets one part
  // per bank the conversion is expected to make.
  const bool estimated = mode == 0 && in.conversionIndex >= 0 && stageIndex > in.conversionIndex;
  const std::size_t partNodes = estimated ? static_cast<std::size_t>(std::max(in.bankCount, 1)) : stage.parts.size();
  node->children = NewProgressPlanNodes(ctx, static_cast<int>(partNodes));
  for (std::size_t p = 0; p < partNodes && !stage.parts.empty(); ++p) {
    // An estimated stage can have more nodes than known parts, and the last known part then serves
    // as the pattern. With one part and a bankCount of 4, all four nodes are planned from
    // parts[0].
    const FlowPart& part = stage.parts[std::min(p, stage.parts.size() - 1)];
    int images = 1;
    ResultRecord r = CountProgressImages(ctx, stage, part, in, &images);
    if (!r.ok()) return r;
    ProgressPlanNode& partNode = node->children[p];
    partNode.children = NewProgressPlanNodes(ctx, std::max(images, 1));
    for (ProgressPlanNode& image : partNode.children) {
      r = PlanProgressImage(ctx, stage, in, &image);
      if (!r.ok()) return r;
    }
    // Seven images of weight 12 make 84 and are cut to 72, so one long part cannot crowd out its
    // siblings.
    partNode.weight = std::min(SumProgressWeights(partNode), kPartWeightCap);
  }
  // Three parts at their cap just reach the stage cap of 216; a fourth adds nothing.
  node->weight = std::min(SumProgressWeights(*node), kStageWeightCap);
  return InitResultRecord();
}

} // namespace

void InitProgressPlanNode(ProgressPlanNode* node) {
  if (node != nullptr) *node = ProgressPlanNode{};
}

// A negative count is raised to 0 before the cast, which would otherwise turn it into a huge size.
std::vector<ProgressPlanNode> NewProgressPlanNodes(CallContext&, int count) {
  return std::vector<ProgressPlanNode>(static_cast<std::size_t>(std::max(count, 0)));
}

// Nodes own their children by value, so clearing this list releases all deeper levels. The node's
// own weight and position stay.
void FreeProgressPlan(CallContext&, ProgressPlanNode* node) {
  if (node != nullptr) node->children.clear();
}

std::vector<ProgressPlanNode> CopyProgressPlan(CallContext&, const std::vector<ProgressPlanNode>& nodes) {
  return nodes;
}

ResultRecord PlanItemProgress(CallContext& ctx, int mode, const FlowStageArray& stages, ProgressPlanNode* root,
                              const ProgressPart& progress, int bankCount, int imagesPerTargetPart, int runMode,
                              int readsSource) {
  if (root == nullptr) return InitResultRecord();
  ProgressInputs in;
  in.bankCount = bankCount;
  in.imagesPerTargetPart = imagesPerTargetPart;
  in.runMode = runMode;
  in.readsSource = readsSource;
  // Only the first real conversion counts. Without one the index stays -1 and no stage is
  // estimated.
  for (std::size_t s = 0; s < stages.size(); ++s)
    if (stages[s].isConversion == 1 && stages[s].familyCopy == 0) {
      in.conversionIndex = static_cast<int>(s);
      break;
    }
  const int n = static_cast<int>(stages.size());
  if (mode == 1) {
    // Nothing follows the conversion stage, or the plan is not this flow's.
    if (in.conversionIndex < 0 || in.conversionIndex >= n - 1 || static_cast<int>(root->children.size()) != n)
      return InitResultRecord();
    for (int s = in.conversionIndex + 1; s < n; ++s) {
      ProgressPlanNode& node = root->children[static_cast<std::size_t>(s)];
      // PlanProgressStage overwrites the weight but leaves start, size and fraction alone, so only
      // the weight has to be saved.
      const double kept = node.weight;
      ResultRecord r = PlanProgressStage(ctx, stages[static_cast<std::size_t>(s)], s, 1, in, &node);
      if (!r.ok()) return r;
      node.weight = kept; // the stage keeps its place on the bar
      PlaceProgressChildren(node);
    }
    return InitResultRecord();
  }
  InitProgressPlanNode(root);
  root->start = progress.progressStart;
  root->size = std::max(progress.progressShare, 0);
  root->children = NewProgressPlanNodes(ctx, static_cast<int>(stages.size()));
  for (int s = 0; s < n; ++s) {
    ResultRecord r = PlanProgressStage(ctx, stages[static_cast<std::size_t>(s)], s, 0, in,
                                       &root->children[static_cast<std::size_t>(s)]);
    if (!r.ok()) return r;
  }
  root->weight = SumProgressWeights(*root);
  root->fraction = 1.0;
  // Placing waits until all stages are weighed, since each fraction needs the sum over its
  // siblings.
  PlaceProgressChildren(*root);
  return InitResultRecord();
}

// A negative part, image or subStep skips its level, so stage 1, part 0, -1, -1 gives the part's
// node. Skipped levels belong at the end: an image index after a skipped part would pick one of
// the stage's parts. The pointer leads into the tree and dies when a new plan replaces those
// nodes.
const ProgressPlanNode* FindProgressNode(const ProgressPlanNode& root, int stage, int part, int image, int subStep) {
  const auto child = [](const ProgressPlanNode* node, int index) -> const ProgressPlanNode* {
    if (node == nullptr || index < 0 || static_cast<std::size_t>(index) >= node->children.size()) return nullptr;
    return &node->children[static_cast<std::size_t>(index)];
  };
  const ProgressPlanNode* node = child(&root, stage);
  if (part >= 0) node = child(node, part);
  if (image >= 0) node = child(node, image);
  if (subStep >= 0) node = child(node, subStep);
  return node;
}

std::unique_ptr<TargetOsContext> NewTargetOsContext(CallContext& ctx) {
  auto context = std::make_unique<TargetOsContext>();
  InitTargetOsContext(ctx, context.get());
  return context;
}

void InitTargetOsContext(CallContext&, TargetOsContext* context) {
  if (context != nullptr) *context = TargetOsContext{};
}

void FreeTargetOsContext(CallContext&, std::unique_ptr<TargetOsContext>& context) { context.reset(); }

std::unique_ptr<OsTransferContext> NewOsTransferContext(CallContext& ctx) {
  auto context = std::make_unique<OsTransferContext>();
  InitOsTransferContext(ctx, context.get());
  return context;
}

void InitOsTransferContext(CallContext& ctx, OsTransferContext* context) {
  if (context == nullptr) return;
  *context = OsTransferContext{};
  // The assignment above overwrites both records, so InitOsInfo has to follow it.
  InitOsInfo(ctx, &context->specOs);
  InitOsInfo(ctx, &context->heldOs);
}

void FreeOsTransferContext(CallContext&, std::unique_ptr<OsTransferContext>& context) { context.reset(); }

void MakeSelectionSuffix(CallContext&, std::int32_t number, SamplerType samplerType, std::string* out) {
  if (out == nullptr) return;
  if (StepFamilyTraitsOf(samplerType).twoSounds) {
    *out = number == 0 ? "_L" : "_U";
    return;
  }
  const std::string digits = Format("%d", number);
  // Counts what is left of four characters: 7 gives _P07, 42 gives _P42, 123 gives P123 and 12345
  // is cut to 1234. Longer numbers with the same first four digits therefore share a suffix.
  const int left = 4 - static_cast<int>(digits.size());
  if (left >= 2) *out = Format("_P%02d", number);
  else if (left == 1) *out = Format("P%d", number);
  else *out = digits.substr(0, 4);
}

int EstimateTargetUnits(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType, int targetKind,
                        int itemCount, const BankRecord* bank, const Sf2FileInfo* soundFont) {
  if (sourceSamplerType == kSamplerWav || sourceSamplerType == kSamplerConstruction ||
      targetSamplerType == kSamplerSoundFont)
    return 1;
  SamplerTypeInfo target;
  // This is only an estimate, so a failed lookup falls back to 1 instead of stopping the item.
  if (!GetSamplerTypeInfo(ctx, targetSamplerType, -1, &target).ok()) return 1;
  // At least 1, because it is the divisor below.
  const int perBank = std::max(target.MaxPresets, 1);
  int presets = std::max(itemCount, 1);
  const ConversionSourceTraits& source = ConversionSourceTraitsOf(sourceSamplerType);
  const SamplerFamily* family = FamilyOf(ctx, sourceSamplerType);
  if (source.record == SourceBankRecord::kSf2Bank) {
    if (soundFont != nullptr) presets = soundFont->header.presetCount;
  } else if (source.bankIsOnePreset) {
    presets = 1;
  } else if (family != nullptr && family->countSourcePresets != nullptr) {
    // The family's count is taken over only when it succeeds; otherwise the item count stands.
    int counted = presets;
    if (family->countSourcePresets(ctx, bank, targetSamplerType, &counted).ok()) presets = counted;
  } else if (bank != nullptr) {
    presets = bank->presetCount;
  }
  // Rounds up: 130 presets at 64 per bank give 193 / 64 = 3 banks. A count of 0 still gives 1.
  int units = std::max((presets + perBank - 1) / perBank, 1);
  if (StepFamilyTraitsOf(targetSamplerType).twoSounds && targetKind == 3) units *= 2;
  return units;
}

} // namespace qorv
