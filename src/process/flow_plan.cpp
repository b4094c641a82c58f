/*
 * Works out the route an item takes from its source image type to its target, as an array of
 * stages that each read one image type and produce another. FlowPlanner does this in a fixed
 * order: it checks the two ends, divides a translation into passes around a conversion stage,
 * chains each pass backwards through intermediate types, then marks sides, part counts, merge and
 * split points and copy functions, later steps reading what earlier ones stored. Stages behind a
 * conversion get their part counts afterwards, from PrepareTargetParts. MakeInternalFileName
 * stands apart and builds numbered file names from a template record.
 */
#include "process/flow_plan.h"

#include <algorithm>
#include <optional>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "files/unique_names.h"
#include "media/hfe_geometry.h"
#include "platform/console.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "process/step_family_traits.h"

namespace qorv {

namespace {

// The search in PlanBankImageTypes covers the image types 0 to 69 inclusive. A bank image type
// with a higher number is not found by it, so this limit has to grow along with the catalogue.
constexpr int kPlanLastScannedType = 69;

// Severity F marks the failures raised here. The number tells which check failed, so a new check
// needs a number of its own to stay recognisable.
ResultRecord PlanFailure(std::int32_t code, std::string text) { return MakeResult(code, 'F', std::move(text)); }

// The index of a sampler type among the type's listed ones, or -1.
int PlanSamplerSlot(const ImageTypeInfo& info, SamplerType samplerType) {
  // The second bound keeps the index below the slot count even if the type claims more entries. If
  // a sampler type is listed twice, the first slot wins.
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return i;
  return -1;
}

bool PlanListsSampler(const ImageTypeInfo& info, SamplerType samplerType) { return PlanSamplerSlot(info, samplerType) >= 0; }

bool PlanIsMultiPart(const ImageTypeInfo& info, SamplerType samplerType) {
  // The slot found in SamplerTypes also indexes MultiDiskBanks, so the two arrays must stay
  // parallel. A sampler type that is not listed counts as not multi-part instead of failing;
  // MarkSides therefore tests the listing itself first.
  const int slot = PlanSamplerSlot(info, samplerType);
  return slot >= 0 && info.MultiDiskBanks[static_cast<std::size_t>(slot)] == 1;
}

// The multi-part flag and kind word of a stage side as its image type holds
// the sampler type's banks.
void SetMultiPartSide(const ImageTypeInfo& info, SamplerType samplerType, std::int32_t* multi, std::int32_t* kind) {
  *multi = PlanIsMultiPart(info, samplerType) ? 1 : 0;
  *kind = *multi == 1 ? info.MultiDiskPart : 0;
}

// The kind of medium a stage side reads or writes: the object kinds 1..4,
// an HxC image counting as a floppy image, anything else 0.
int PlanMediumClass(int objectKind) {
  // The medium class is the object kind itself, so this range test relies on the kinds from
  // kKindFloppyImage to kKindHardDisk staying consecutive.
  if (objectKind >= kKindFloppyImage && objectKind <= kKindHardDisk) return objectKind;
  return objectKind == kKindHxcImage ? kKindFloppyImage : 0;
}

// One side-to-side hop the planner chains: from what it reads to what it
// produces.
struct PlanHop {
  ImageType sourceImageType{};
  SamplerType sourceSamplerType{};
  ImageType targetImageType{};
  SamplerType targetSamplerType{};
  // Links made by PlanChainPass leave both flags at 0. The conversion hop of PlanPasses sets them,
  // and LayOut copies them into the stage.
  int isConversion = 0;
  int familyCopy = 0;
};

// Chains one pass backwards from its target: link 0 produces the pass's
// target, every further link produces what the one before reads, until an
// affiliation is the pass's source. The links come back source first.
ResultRecord PlanChainPass(CallContext& ctx, const ImageTypeLookup& lookup, const PlanHop& pass,
                          std::vector<PlanHop>* links) {
  // Example: the pass goes from type 10 to type 30. Type 30 is affiliated with 20 (priority 2) and
  // 25 (priority 1) but not with 10, so 25 is chosen and the link 25 to 30 stored. Type 25 is
  // affiliated with 10, which ends the chain with the link 10 to 25. Reversed, the result is 10 to
  // 25, then 25 to 30.
  std::vector<PlanHop> chain;
  ImageType produced = pass.targetImageType;
  SamplerType producedSampler = pass.targetSamplerType;
  for (;;) {
    // A chain may not grow past the stages a flow holds; this also ends a
    // cycle of affiliations that never reaches the source.
    if (static_cast<int>(chain.size()) >= kMaxFlowStages)
      return PlanFailure(1508, Format("Inconsistency error. The copy/conversion flow to image type %d needs more than %d "
                                "steps. QORV can not continue.",
                                pass.targetImageType.value(), kMaxFlowStages));
    ImageTypeInfo info;
    int present = 0;
    ResultRecord r = lookup(ctx, produced, info, present);
    if (!r.ok()) return r;
    if (present == 0)
      return PlanFailure(1467, Format("Intermediate image type %d is not supported. QORV can not continue.", produced.value()));
    // Each link reads the pass's source sampler type, and so does what an intermediate type holds.
    // Within a pass, only the link producing the final target can therefore name another sampler
    // type.
    PlanHop link{.sourceSamplerType = pass.sourceSamplerType,
                 .targetImageType = produced,
                 .targetSamplerType = producedSampler};
    bool ends = false;
    // A direct affiliation with the source ends the chain before any intermediate type is weighed,
    // whatever the priorities say. The source type must also list the sampler type; if it does
    // not, the search goes on with the intermediates below.
    for (int i = 0; i < info.ExchangeCount && !ends; ++i) {
      const ImageType affiliated{info.ExchangeTypes[static_cast<std::size_t>(i)]};
      if (affiliated != pass.sourceImageType) continue;
      ImageTypeInfo from;
      r = lookup(ctx, affiliated, from, present);
      if (!r.ok()) return r;
      if (present == 0)
        return PlanFailure(1469, Format("Temporary image type %d is not supported. QORV can not continue.", affiliated.value()));
      ends = PlanListsSampler(from, pass.sourceSamplerType);
    }
    if (ends) {
      link.sourceImageType = pass.sourceImageType;
      chain.push_back(link);
      break;
    }
    ImageType chosen = kImageTypeNotChosen;
    int chosenRank = 0;
    for (int i = 0; i < info.ExchangeCount; ++i) {
      const ImageType affiliated{info.ExchangeTypes[static_cast<std::size_t>(i)]};
      ImageTypeInfo from;
      r = lookup(ctx, affiliated, from, present);
      if (!r.ok()) return r;
      if (present == 0)
        return PlanFailure(1468, Format("Temporary image type %d is not supported. QORV can not continue.", affiliated.value()));
      // A priority of -1 bars a type from serving as an intermediate, and a type affiliated with
      // itself would add a hop that gets no nearer to the source.
      if (!PlanListsSampler(from, pass.sourceSamplerType) || from.IntermediatePriority == -1 || affiliated == produced)
        continue;
      // The lowest priority number wins, and among equal ones the first listed. The rank is
      // compared only once a type is chosen, so its starting value of 0 does not shut out
      // candidates.
      if (chosen == kImageTypeNotChosen || from.IntermediatePriority < chosenRank) {
        chosen = affiliated;
        chosenRank = from.IntermediatePriority;
      }
    }
    if (chosen == kImageTypeNotChosen)
      return PlanFailure(1555, Format("No image type exists which can be used to generate intermediary image type %d. "
                                "QORV can not continue.",
                                produced.value()));
    link.sourceImageType = chosen;
    chain.push_back(link);
    // The next round has to produce what this link reads, which holds the source's sampler type
    // even if the pass's target holds another.
    produced = chosen;
    producedSampler = pass.sourceSamplerType;
  }
  links->assign(chain.rbegin(), chain.rend());
  return InitResultRecord();
}

// Finds the bank image types of the two families: the lowest-numbered image
// types that are one-bank files of them (a later match of one side replaces
// an earlier one until both are known).
ResultRecord PlanBankImageTypes(CallContext& ctx, const ImageTypeLookup& lookup, const FlowSpec& itemPlan,
                                bool sourceSingle, bool targetSingle, ImageType* sourceBank, ImageType* targetBank) {
  *sourceBank = sourceSingle ? itemPlan.sourceImageType : kImageTypeNotChosen;
  *targetBank = targetSingle ? itemPlan.targetImageType : kImageTypeNotChosen;
  // A side that already is a bank image starts out filled and is not overwritten below, so the
  // scan then ends as soon as the other side is found.
  const auto missing = [&] { return *sourceBank == kImageTypeNotChosen || *targetBank == kImageTypeNotChosen; };
  for (int t = 0; t <= kPlanLastScannedType && missing(); ++t) {
    ImageTypeInfo info;
    int present = 0;
    // A number whose lookup fails or finds nothing is passed over without an error. If a side is
    // still open after the scan, failure 1466 reports it.
    if (!lookup(ctx, ImageType{t}, info, present).ok() || present == 0 || info.BankFileTarget != 1) continue;
    for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i) {
      const int listed = info.SamplerTypes[static_cast<std::size_t>(i)];
      // Example: the source family matches at types 4 and 9, the target family at 12 alone. The
      // source bank is first 4, then 9, and the scan stops after 12 with 9 and 12.
      if (!sourceSingle && listed == itemPlan.sourceSamplerType) *sourceBank = ImageType{t};
      if (!targetSingle && listed == itemPlan.targetSamplerType) *targetBank = ImageType{t};
    }
  }
  if (missing())
    return PlanFailure(1466, Format("No bank image type can be found for source sampler type %d and/or target sampler "
                              "type %d. QORV can not continue.",
                              itemPlan.sourceSamplerType.value(), itemPlan.targetSamplerType.value()));
  return InitResultRecord();
}

// The cases are tested in order and the first that fits wins, so moving one changes the function
// of stages that fit several. The stage's selection and both medium classes must be filled in
// before the call, as SetUpStage does. When no function is found, *function is left unwritten.
ResultRecord PlanCopyFunction(CallContext& ctx, const FlowStage& stage, CopyFunction* function) {
  const auto fail = [&] {
    return PlanFailure(1477, Format("Inconsistency error. No copy/conversion function exists for sampler type %d/%d. "
                              "QORV can not continue.",
                              stage.sourceSamplerType.value(), stage.sourceImageType.value()));
  };
  const SamplerType source = stage.sourceSamplerType;
  // A conversion carried by the family's own copy skips this case and is matched against the copy
  // functions further down.
  if (stage.isConversion == 1 && stage.familyCopy == 0) {
    const std::optional<CopyFunction> conversion = GetSamplerTypeTraits(source).conversionCopyFunction;
    if (!conversion) return fail();
    *function = *conversion;
    return InitResultRecord();
  }
  // Two different types also count as the same image when GetHfeImageType answers with the target
  // type for this pair.
  const bool sameImage =
      stage.sourceImageType == stage.targetImageType ||
      GetHfeImageType(ctx, 0, -1, -1, stage.sourceImageType, stage.targetImageType) == stage.targetImageType;
  // Selection 0 or 1 rules out the whole-image copy even between equal types, so such a stage
  // falls through to the cases below. Other values, -1 among them, allow it.
  if (stage.familyCopy == 0 && sameImage && stage.selection != 0 && stage.selection != 1) {
    *function = CopyFunction::kWholeImageCopy;
    return InitResultRecord();
  }
  // One floppy side is enough for this case. Each side is judged by its own sampler type's traits,
  // so a source family that skips the floppy copy does not stop a target family that uses it.
  const auto floppySide = [](int mediumClass, SamplerType samplerType) {
    return (mediumClass == kKindFloppyImage || mediumClass == kKindFloppyDisk) &&
           !StepFamilyTraitsOf(samplerType).skipsFloppyMediumCopy;
  };
  if (floppySide(stage.sourceMediumClass, stage.sourceSamplerType) ||
      floppySide(stage.targetMediumClass, stage.targetSamplerType)) {
    *function = CopyFunction::kFloppyMediumCopy;
    return InitResultRecord();
  }
  const SamplerTypeTraits& traits = GetSamplerTypeTraits(source);
  if (traits.familyCopyFunction) {
    *function = *traits.familyCopyFunction;
    return InitResultRecord();
  }
  // A family without one common function lists a function for each source image type instead. The
  // target type matters here only for the choice between the two functions of the matching entry.
  for (const ImageCopyFunction& copy : traits.familyImageCopies)
    if (copy.imageType == stage.sourceImageType) {
      *function = IsEmuIIHardDiskType(stage.targetImageType) ? copy.functionOntoEmuIIHardDisk : copy.function;
      return InitResultRecord();
    }
  return fail();
}

// Selected numbers are copied as they stand and count is then ignored. Otherwise a count of 3
// gives 1, 2, 3, and a count of 0 leaves the list empty.
void PlanPartNumbers(std::vector<std::int32_t>& numbers, int count, const std::vector<std::int32_t>* selected) {
  numbers.clear();
  if (selected != nullptr) {
    numbers = *selected;
    return;
  }
  for (int i = 1; i <= count; ++i) numbers.push_back(i);
}

// One plan of BuildProcessFlowOn, made in the numbered steps below.
class FlowPlanner {
public:
  FlowPlanner(CallContext& ctx, const ImageTypeLookup& lookup, const FlowSpec& itemPlan, int handOff,
              int selectedCount, const std::vector<std::int32_t>* selectedParts)
      : ctx_(ctx), lookup_(lookup), plan_(itemPlan), handOff_(handOff), selectedCount_(selectedCount),
        selectedParts_(selectedParts) {}

  ResultRecord Run();
  FlowStageArray& planned() { return planned_; }

private:
  ResultRecord ReadEnds();
  ResultRecord CheckSelectedParts();
  ResultRecord PlanPasses();
  ResultRecord LayOut();
  ResultRecord MarkSides();
  void CountParts();
  void MarkMergeAndSplit();
  ResultRecord SetUpStage(int s);
  ResultRecord ApplySelection(FlowStage& stage, int s, const ImageTypeInfo& target);

  CallContext& ctx_;
  // The lookup, the plan and the context are held by reference, so the planner must not outlive
  // the arguments it was made from. BuildProcessFlowOn keeps it within one call.
  const ImageTypeLookup& lookup_;
  const FlowSpec& plan_;
  const int handOff_;
  // -1 stands for no selection. CheckSelectedParts may turn a given count into -1, so later steps
  // must read this member and not the caller's argument.
  int selectedCount_;
  const std::vector<std::int32_t>* selectedParts_;
  // Null means that the parts are numbered from 1 on instead of being taken from the caller's
  // list.
  const std::vector<std::int32_t>* chosenParts_ = nullptr;
  ImageTypeInfo sourceInfo_, targetInfo_;
  // An end that already is a bank image needs no pass on its side of the conversion. Without a
  // translation neither flag decides anything.
  bool sourceSingle_ = false, targetSingle_ = false;
  std::vector<PlanHop> passes_;
  PlanHop conversion_;
  bool hasConversionStage_ = false;
  FlowStageArray planned_;
  int n_ = 0;
  // Stage indexes. The first two are the lowest and highest stage of the bank window and stay -1
  // if there is none, which keeps both loops of MarkMergeAndSplit from running.
  int mergeLimit_ = -1, splitStart_ = -1, conversionIndex_ = 0;
  bool mergeSet_ = false, splitSet_ = false;
  // 0 means the selection is still to be applied, 1 that there is none or a stage has applied it,
  // 2 that it waits for a stage whose target holds half banks, and 3 that such a stage has been
  // reached.
  int selectionState_ = 0;
};

// The order matters. CountParts clears the multi-part flags of a source with a single part, so it
// has to run before MarkMergeAndSplit, or a one-disk bank would be given a merge point. The stages
// are then set up from the source on, because selectionState_ carries over from one stage to the
// next.
ResultRecord FlowPlanner::Run() {
  ResultRecord r = ReadEnds();
  if (r.ok()) r = CheckSelectedParts();
  if (r.ok()) r = PlanPasses();
  if (r.ok()) r = LayOut();
  if (r.ok()) r = MarkSides();
  if (!r.ok()) return r;
  CountParts();
  MarkMergeAndSplit();

  // 10. How far the selection of a preset or half is still to be applied.
  selectionState_ = plan_.presetSelection == -1 ? 1 : plan_.halfTarget == 1 ? 2 : 0;
  if (ctx_.debugLevel >= 3)
    plat::ConsoleWrite(Format("* MultiMergFlag=%d, MultiSplitFlag=%d, SinglePresetHandled=%d\n", mergeSet_ ? 1 : 0,
                              splitSet_ ? 1 : 0, selectionState_));

  // 11. Medium classes, confirmations, selection handling and copy functions.
  for (int s = 0; s < n_; ++s) {
    r = SetUpStage(s);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// 1 and 2. The two ends, whether each already is a bank image, and the
// source holding the item's sampler type.
ResultRecord FlowPlanner::ReadEnds() {
  int present = 0;
  ResultRecord r = lookup_(ctx_, plan_.sourceImageType, sourceInfo_, present);
  if (!r.ok()) return r;
  if (present == 0)
    return PlanFailure(1465, Format("Image type %d is not supported. QORV can not continue.", plan_.sourceImageType.value()));
  r = lookup_(ctx_, plan_.targetImageType, targetInfo_, present);
  if (!r.ok()) return r;
  if (present == 0)
    return PlanFailure(1465, Format("Image type %d is not supported. QORV can not continue.", plan_.targetImageType.value()));
  // Example: presetSelection 1 with halfTarget 0 judges the source by SingleBankHalf, while
  // presetSelection -1 judges it by SingleBankWhole. The target is judged by SingleBankWhole in
  // both cases.
  const bool halfSelected = (plan_.presetSelection == 0 || plan_.presetSelection == 1) && plan_.halfTarget == 0;
  sourceSingle_ = (halfSelected ? sourceInfo_.SingleBankHalf : sourceInfo_.SingleBankWhole) == 1;
  // A translation always writes its own bank image and inserts it into the
  // target, unless the family's copy carries the conversion.
  targetSingle_ = targetInfo_.SingleBankWhole == 1 && !(plan_.translate == 1 && plan_.familyCopy == 0);

  if (!PlanListsSampler(sourceInfo_, plan_.sourceSamplerType))
    return PlanFailure(1588, Format("Inconsistency error. Sampler type %d not supported by image type %d. QORV can not "
                                    "continue.",
                                    plan_.sourceSamplerType.value(), plan_.sourceImageType.value()));
  return r;
}

// 3. Selected parts: only for a copy of a multi-part source into a bank image.
ResultRecord FlowPlanner::CheckSelectedParts() {
  // Selecting as many parts as the bank has counts as no selection: 5 of 5 becomes -1, and the
  // parts are later numbered 1 to 5 without a look at the caller's list. This comes first so that
  // such a call is not held to the conditions below.
  if (selectedCount_ != -1 && selectedCount_ == plan_.partCount) selectedCount_ = -1;
  if (selectedCount_ != -1 && (!PlanIsMultiPart(sourceInfo_, plan_.sourceSamplerType) || plan_.translate != 0 ||
                               targetInfo_.BankFileTarget != 1))
    return PlanFailure(1589, "Inconsistency error. Merging of specifically selected parts of a multi-image source is not "
                             "possible. QORV can not continue.");
  if (selectedCount_ == 0 || (selectedCount_ != -1 && selectedParts_ == nullptr))
    return PlanFailure(1590, "Inconsistency error. A multi part source image must consist of at least one part. QORV "
                             "can not continue.");
  chosenParts_ = selectedCount_ != -1 ? selectedParts_ : nullptr;
  return InitResultRecord();
}

// 4. The passes and the conversion stage between them.
ResultRecord FlowPlanner::PlanPasses() {
  // Without a translation one pass spans the whole way, and PlanChainPass finds whatever
  // intermediate types it needs.
  if (plan_.translate == 0) {
    passes_.push_back(PlanHop{.sourceImageType = plan_.sourceImageType,
                              .sourceSamplerType = plan_.sourceSamplerType,
                              .targetImageType = plan_.targetImageType,
                              .targetSamplerType = plan_.targetSamplerType});
    return InitResultRecord();
  }
  ImageType sourceBank = kImageTypeNotChosen, targetBank = kImageTypeNotChosen;
  ResultRecord r = PlanBankImageTypes(ctx_, lookup_, plan_, sourceSingle_, targetSingle_, &sourceBank, &targetBank);
  if (!r.ok()) return r;
  // There are none, one or two passes here, the source's always before the target's, and LayOut
  // relies on that order. Both keep one sampler type from end to end; the change of sampler type
  // is left to the conversion between them.
  if (!sourceSingle_)
    passes_.push_back(PlanHop{.sourceImageType = plan_.sourceImageType,
                              .sourceSamplerType = plan_.sourceSamplerType,
                              .targetImageType = sourceBank,
                              .targetSamplerType = plan_.sourceSamplerType});
  if (!targetSingle_)
    passes_.push_back(PlanHop{.sourceImageType = targetBank,
                              .sourceSamplerType = plan_.targetSamplerType,
                              .targetImageType = plan_.targetImageType,
                              .targetSamplerType = plan_.targetSamplerType});
  // The family copy is dropped when both sampler types are equal, so PlanCopyFunction then takes
  // the source type's conversion function.
  conversion_ = PlanHop{.sourceImageType = sourceBank,
                        .sourceSamplerType = plan_.sourceSamplerType,
                        .targetImageType = targetBank,
                        .targetSamplerType = plan_.targetSamplerType,
                        .isConversion = plan_.translate,
                        .familyCopy = plan_.sourceSamplerType == plan_.targetSamplerType ? 0 : plan_.familyCopy};
  hasConversionStage_ = true;
  return r;
}

// 5 and 6. Chain every pass and lay the flow out from the source on.
ResultRecord FlowPlanner::LayOut() {
  std::vector<PlanHop> flow;
  if (passes_.empty()) flow.push_back(conversion_);
  // The conversion goes before a lone target pass, after a lone source pass, or between the two.
  // Example: a source pass of two links and a target pass of one give link, link, conversion,
  // link, which makes four stages.
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    std::vector<PlanHop> links;
    ResultRecord r = PlanChainPass(ctx_, lookup_, passes_[i], &links);
    if (!r.ok()) return r;
    if (hasConversionStage_ && passes_.size() == 1 && sourceSingle_) flow.push_back(conversion_);
    flow.insert(flow.end(), links.begin(), links.end());
    if (hasConversionStage_ && ((passes_.size() == 2 && i == 0) || (passes_.size() == 1 && !sourceSingle_)))
      flow.push_back(conversion_);
  }
  // PlanChainPass holds each pass to the limit by itself, but two passes and the conversion can
  // exceed it together.
  if (static_cast<int>(flow.size()) > kMaxFlowStages)
    return PlanFailure(1508, Format("Inconsistency error. The copy/conversion flow to image type %d needs more than %d "
                                    "steps. QORV can not continue.",
                                    plan_.targetImageType.value(), kMaxFlowStages));

  n_ = static_cast<int>(flow.size());
  planned_.assign(static_cast<std::size_t>(n_), FlowStage{});
  for (int s = 0; s < n_; ++s) {
    FlowStage& stage = planned_[static_cast<std::size_t>(s)];
    const PlanHop& hop = flow[static_cast<std::size_t>(s)];
    stage.sourceImageType = hop.sourceImageType;
    stage.sourceSamplerType = hop.sourceSamplerType;
    stage.targetImageType = hop.targetImageType;
    stage.targetSamplerType = hop.targetSamplerType;
    stage.isConversion = hop.isConversion;
    stage.familyCopy = hop.familyCopy;
  }
  return InitResultRecord();
}

// 7. Positions, one part per stage, the multi-part sides and the bank window.
ResultRecord FlowPlanner::MarkSides() {
  const int n = n_;
  int present = 0;
  for (int s = n - 1; s >= 0; --s) {
    FlowStage& stage = planned_[static_cast<std::size_t>(s)];
    stage.stageIndex = s;
    stage.isFirst = s == 0 ? 1 : 0;
    // The last stage gets 2 when its result is handed off and 1 otherwise; the stages before it
    // get 0. ApplySelection tests for the 1.
    stage.lastKind = s == n - 1 ? (handOff_ == 1 ? 2 : 1) : 0;
    stage.parts.assign(1, FlowPart{});
    FlowPart& part = stage.parts[0];
    ImageTypeInfo side[2];
    const ImageType types[2] = {stage.sourceImageType, stage.targetImageType};
    const SamplerType samplers[2] = {stage.sourceSamplerType, stage.targetSamplerType};
    for (int k = 0; k < 2; ++k) {
      ResultRecord r = lookup_(ctx_, types[k], side[k], present);
      if (!r.ok()) return r;
      if (present == 0)
        return PlanFailure(1469, Format("Intermediate image type %d (%d) is not supported. QORV can not continue.",
                                        types[k].value(), k));
      if (!PlanListsSampler(side[k], samplers[k]))
        return PlanFailure(1470, Format("Sampler type %d not supported by intermediate image type %d (%d). QORV can "
                                        "not continue.",
                                        samplers[k].value(), types[k].value(), k));
      if (k == 0) SetMultiPartSide(side[k], samplers[k], &part.sourceMulti, &part.sourcePartKind);
      else SetMultiPartSide(side[k], samplers[k], &part.targetMulti, &part.targetPartKind);
    }
    // Kept in the stage because PrepareTargetParts reads it there and looks up the source types
    // alone.
    stage.targetBankLevel = side[1].FullBanks;
    // A stage belongs to the bank window if it produces full banks, or if it reads them and writes
    // a multi-part target.
    if (side[1].FullBanks == 1 || (side[0].FullBanks == 1 && part.targetMulti == 1)) {
      mergeLimit_ = s; // walking down, the last one set is the lowest
      splitStart_ = std::max(splitStart_, s);
    }
  }
  // Without a conversion the last stage stands in, so CountParts then covers the whole flow.
  conversionIndex_ = n - 1;
  for (int s = 0; s < n; ++s)
    if (planned_[static_cast<std::size_t>(s)].isConversion == 1) {
      conversionIndex_ = s;
      break;
    }
  return InitResultRecord();
}

// 8. Part counts up to the conversion stage.
void FlowPlanner::CountParts() {
  const int count = selectedCount_ != -1 ? selectedCount_ : plan_.partCount;
  const bool selected = selectedCount_ != -1;
  for (int s = conversionIndex_; s >= 0; --s) {
    FlowPart& part = planned_[static_cast<std::size_t>(s)].parts[0];
    // The total stays that of the whole bank while the count follows the selection. With part 3 of
    // 5 selected, the total is 5, the count 1 and the list holds just 3.
    part.sourcePartTotal = plan_.partCount;
    part.sourcePartCount = count;
    part.partsSelected = selected ? 1 : 0;
    // A bank of one part is treated as an ordinary file. A single selected part keeps its
    // multi-part flags, since it still comes from a larger bank.
    if (count < 2 && !selected) {
      part.sourceMulti = 0;
      part.sourcePartKind = 0;
    } else {
      PlanPartNumbers(part.sourceParts, count, chosenParts_);
    }
    // The target side of a conversion with stages behind it is left alone here, because the
    // converted bank may have another number of parts. PrepareTargetParts is given that number for
    // the stages after it.
    if (s != conversionIndex_ || conversionIndex_ == n_ - 1) {
      part.targetPartTotal = plan_.partCount;
      part.targetPartCount = count;
      if (count < 2 && !selected) {
        part.targetMulti = 0;
        part.targetPartKind = 0;
      } else {
        PlanPartNumbers(part.targetParts, count, chosenParts_);
      }
    }
  }
}

// 9. Where a multi-part source is joined and a bank is divided again.
void FlowPlanner::MarkMergeAndSplit() {
  const int n = n_;
  // Example with four stages: multi to multi, multi to bank, bank to multi, multi to multi, where
  // only the bank in the middle holds full banks. The window is stages 1 and 2, so the merge
  // search starts at 1 and the split search at 2. Stage 1 becomes the merge point and stages 0 and
  // 1 are merged; stage 2 becomes the split point and stages 2 and 3 are split.
  for (int s = mergeLimit_; s >= 0 && !mergeSet_; --s) {
    const FlowPart& part = planned_[static_cast<std::size_t>(s)].parts[0];
    if (part.sourceMulti != 1 || part.targetMulti == 1) continue;
    planned_[static_cast<std::size_t>(s)].parts[0].mergePoint = 1;
    for (int t = s; t >= 0; --t) {
      FlowPart& below = planned_[static_cast<std::size_t>(t)].parts[0];
      if (below.sourceMulti == 1) below.merged = 1;
    }
    mergeSet_ = true;
  }
  // The mirror image of the merge search: it climbs from the top of the window and stops at the
  // first stage that turns one file into several. The guard on s covers a flow without a window.
  for (int s = splitStart_; s >= 0 && s < n && !splitSet_; ++s) {
    const FlowPart& part = planned_[static_cast<std::size_t>(s)].parts[0];
    if (part.targetMulti != 1 || part.sourceMulti == 1) continue;
    planned_[static_cast<std::size_t>(s)].parts[0].splitPoint = 1;
    for (int t = s; t < n; ++t) {
      FlowPart& above = planned_[static_cast<std::size_t>(t)].parts[0];
      if (above.targetMulti == 1) above.split = 1;
    }
    splitSet_ = true;
  }
}

// 11 for one stage.
ResultRecord FlowPlanner::SetUpStage(int s) {
  FlowStage& stage = planned_[static_cast<std::size_t>(s)];
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx_, stage.sourceImageType, kind);
  if (!r.ok()) return r;
  stage.sourceMediumClass = PlanMediumClass(kind);
  r = GetImageTypeObjectKind(ctx_, stage.targetImageType, kind);
  if (!r.ok()) return r;
  stage.targetMediumClass = PlanMediumClass(kind);
  // Only the first stage reads the user's own source, so the parts are confirmed there, and only
  // if there are several. Likewise the target is chosen at the last stage, unless the result is
  // handed off.
  if (s == 0 && plan_.autoPartialFiles == 0 && stage.parts[0].sourceMulti == 1) stage.parts[0].confirmParts = 1;
  if (s == n_ - 1 && plan_.autoTargetChoice == 0 && handOff_ == 0) stage.parts[0].chooseTarget = 1;

  ImageTypeInfo target;
  int present = 0;
  r = lookup_(ctx_, stage.targetImageType, target, present);
  if (!r.ok()) return r;
  if (present == 0)
    return PlanFailure(1505, Format("Intermediate image type %d is not supported. QORV can not continue.",
                                    stage.targetImageType.value()));
  // A selection meant for a half target stays out of the earlier stages, which carry whole banks,
  // until a stage produces a type that holds half banks.
  if (selectionState_ == 2 && target.HalfBanks == 1 && target.WholeHalfBank == 0) selectionState_ = 3;
  r = ApplySelection(stage, s, target);
  if (!r.ok()) return r;

  // This has to follow both the medium classes and ApplySelection, since the choice of function
  // depends on them.
  r = PlanCopyFunction(ctx_, stage, &stage.copyFunction);
  if (!r.ok()) return r;
  // The construction target is the sampler type at the end of the whole plan, which may differ
  // from this stage's own target.
  if (stage.sourceSamplerType == kSamplerConstruction) {
    stage.constructionSubtype = plan_.constructionSubtype;
    stage.constructionTarget = plan_.targetSamplerType;
  } else {
    stage.constructionSubtype = 999;
    stage.constructionTarget = 999;
  }
  return r;
}

// The stage's preset or half selection, until a stage has applied it.
ResultRecord FlowPlanner::ApplySelection(FlowStage& stage, int s, const ImageTypeInfo& target) {
  for (FlowPart& part : stage.parts) part.selectionValue = 0;
  // Both fields are set to -1 for a stage with nothing to apply: before a half target is reached,
  // and after an earlier stage has made the selection.
  if (selectionState_ == 1 || selectionState_ == 2) {
    stage.selection = -1;
    stage.selectionOption = -1;
    return InitResultRecord();
  }
  stage.selection = plan_.presetSelection;
  // State 1 has already caught a presetSelection of -1, so at this point only -2 gives 0.
  const int exists = stage.selection != -1 && stage.selection != -2 ? 1 : 0;
  switch (plan_.selectionMode) {
  case 0: stage.selectionOption = 0; break;
  case 1: stage.selectionOption = 1; break;
  case 2: stage.selectionOption = exists == 1 ? stage.selection : 0; break;
  // This mode turns the number round: selection 0 gives option 1, and any other selection gives
  // option 0.
  case 3: stage.selectionOption = stage.selection == 0 ? 1 : 0; break;
  default: break;
  }
  bool listed = false;
  int match = -1;
  for (int i = 0; i < target.ExchangeCount; ++i) {
    if (target.ExchangeTypes[static_cast<std::size_t>(i)] != stage.sourceImageType) continue;
    listed = true;
    // The source type may be listed more than once with different half flags. The first entry
    // whose flag agrees with the selection counts; being listed at all is enough to avoid failure
    // 1506.
    if (match == -1 && target.ExchangeHalfFlags[static_cast<std::size_t>(i)] == exists) match = i;
  }
  if (!listed)
    return PlanFailure(1506, Format("Intermediate source image type %d is not supported by intermediate "
                                    "copy/conversion step. QORV can not continue.",
                                    stage.sourceImageType.value()));
  if (match != -1) {
    // From here on the later stages get -1, so the selection is not applied twice. Without a match
    // the state stays as it is and the next stage tries again.
    selectionState_ = 1;
    if (target.WholeHalfBank == 0) stage.selectionOption = -1;
    // The step flag reaches a part only where a target is to be chosen, so chooseTarget must be
    // set before this method runs, as SetUpStage does.
    if (s == n_ - 1 && stage.lastKind == 1)
      for (FlowPart& part : stage.parts)
        if (part.chooseTarget == 1) part.selectionValue = target.ExchangeStepFlags[static_cast<std::size_t>(match)];
  }
  return InitResultRecord();
}

} // namespace

// The same plan as BuildProcessFlowOn makes, with GetImageTypeInfo as the source of the image type
// data.
ResultRecord BuildProcessFlow(CallContext& ctx, const FlowSpec& itemPlan, int mode, int handOff, int selectedCount,
                              const std::vector<std::int32_t>* selectedParts, int* stageCount,
                              FlowStageArray* stages) {
  return BuildProcessFlowOn(ctx, GetImageTypeInfo, itemPlan, mode, handOff, selectedCount, selectedParts, stageCount,
                            stages);
}

// Mode 1 hands out the stages; any other mode gives the stage count alone. Both outputs may be
// null. On failure the count is 0 and *stages keeps what it held before.
ResultRecord BuildProcessFlowOn(CallContext& ctx, const ImageTypeLookup& lookup, const FlowSpec& itemPlan, int mode,
                                int handOff, int selectedCount, const std::vector<std::int32_t>* selectedParts,
                                int* stageCount, FlowStageArray* stages) {
  if (stageCount != nullptr) *stageCount = 0;
  FlowPlanner planner(ctx, lookup, itemPlan, handOff, selectedCount, selectedParts);
  const ResultRecord r = planner.Run();
  if (!r.ok()) return r;
  // 12. The plan.
  FlowStageArray& planned = planner.planned();
  if (stageCount != nullptr) *stageCount = static_cast<int>(planned.size());
  // The caller receives a copy of its own, so the copy must be made before the planner's array is
  // freed on the next line.
  if (mode == 1 && stages != nullptr) *stages = CopyFlowStageArray(ctx, planned);
  FreeFlowStageArray(ctx, planned, 1);
  return InitResultRecord();
}

namespace {

// The multi-part sides of a stage's part as its two image types give them.
ResultRecord SetPlannedMultiSides(CallContext& ctx, const FlowStage& stage, FlowPart& part) {
  const ImageType types[2] = {stage.sourceImageType, stage.targetImageType};
  const SamplerType samplers[2] = {stage.sourceSamplerType, stage.targetSamplerType};
  for (int k = 0; k < 2; ++k) {
    ImageTypeInfo info;
    int present = 0;
    // This asks GetImageTypeInfo directly, so a lookup passed to BuildProcessFlowOn has no effect
    // on PrepareTargetParts.
    ResultRecord r = GetImageTypeInfo(ctx, types[k], info, present);
    if (!r.ok()) return r;
    if (present == 0)
      return PlanFailure(1564, Format("Intermediate image type %d is not supported. QORV can not continue.",
                                      types[k].value()));
    if (k == 0) SetMultiPartSide(info, samplers[k], &part.sourceMulti, &part.sourcePartKind);
    else SetMultiPartSide(info, samplers[k], &part.targetMulti, &part.targetPartKind);
  }
  return InitResultRecord();
}

} // namespace

// Completes a planned flow for one target bank once its number of parts is known: the stages
// behind the conversion get part partIndex, with counts, part lists and split flags. A negative
// partIndex changes nothing and succeeds. A failure in step 3 can leave the earlier stages already
// changed.
ResultRecord PrepareTargetParts(CallContext& ctx, FlowStageArray& stages, int partIndex, int targetPartCount) {
  const int n = static_cast<int>(stages.size());
  if (partIndex < 0) return InitResultRecord();
  // 1. The bank window and the conversion stage.
  int splitStart = -1;
  for (int s = n - 1; s >= 0; --s) {
    const FlowStage& stage = stages[static_cast<std::size_t>(s)];
    ImageTypeInfo info;
    int present = 0;
    ResultRecord r = GetImageTypeInfo(ctx, stage.sourceImageType, info, present);
    if (!r.ok()) return r;
    if (present == 0)
      return PlanFailure(1564, Format("Intermediate image type %d is not supported. QORV can not continue.",
                                stage.sourceImageType.value()));
    // One part with a multi-part target is enough, as the parts of a stage may differ once banks
    // with different part counts have been prepared.
    const bool multiTarget =
        std::any_of(stage.parts.begin(), stage.parts.end(), [](const FlowPart& p) { return p.targetMulti == 1; });
    if (stage.targetBankLevel == 1 || (info.FullBanks == 1 && multiTarget)) splitStart = std::max(splitStart, s);
  }
  int conversionIndex = n - 1;
  // Without a conversion the index stays at the last stage, and the loop of step 3 then has
  // nothing to do.
  for (int s = 0; s < n; ++s)
    if (stages[static_cast<std::size_t>(s)].isConversion == 1) {
      conversionIndex = s;
      break;
    }
  // 2. The conversion needs the whole bank in front of it.
  if (splitStart != -1 && splitStart < conversionIndex)
    return PlanFailure(1476, "Inconsistency error. The conversion step requires a full bank. QORV can't continue.");

  // 3. Part partIndex of every later stage.
  const auto numbers = [targetPartCount](std::vector<std::int32_t>& list) {
    list.clear();
    for (int i = 1; i <= targetPartCount; ++i) list.push_back(i);
  };
  for (int s = conversionIndex + 1; s < n; ++s) {
    FlowStage& stage = stages[static_cast<std::size_t>(s)];
    if (stage.parts.empty())
      return PlanFailure(1475, "Inconsistency error. A process step in a copy/conversion flow must have at least one "
                         "substep. QORV can't continue.");
    // Missing parts are cloned from the last one until the index exists: with one part present and
    // partIndex 2, parts 1 and 2 are added. The clone keeps the other settings of its model but
    // not the part lists. It is a separate object, so growing the vector cannot invalidate it.
    while (static_cast<int>(stage.parts.size()) <= partIndex) {
      FlowPart added = stage.parts.back();
      added.partIndex += 1;
      added.sourceParts.clear();
      added.targetParts.clear();
      stage.parts.push_back(std::move(added));
    }
    // Taken only after the vector has stopped growing, since push_back may move the parts and
    // leave an earlier reference dangling.
    FlowPart& part = stage.parts[static_cast<std::size_t>(partIndex)];
    part.sourcePartCount = part.sourcePartTotal = targetPartCount;
    part.targetPartCount = part.targetPartTotal = targetPartCount;
    part.partsSelected = 0;
    // A bank that fits one part is handled as a plain file on both sides, which also empties both
    // part lists below.
    if (targetPartCount < 2) {
      part.sourceMulti = part.sourcePartKind = 0;
      part.targetMulti = part.targetPartKind = 0;
    } else {
      // The sides as the stage's image types hold a bank: a part copied
      // from an earlier bank's may have lost them to that bank's one disk.
      ResultRecord r = SetPlannedMultiSides(ctx, stage, part);
      if (!r.ok()) return r;
    }
    if (part.sourceMulti == 1) numbers(part.sourceParts);
    else part.sourceParts.clear();
    if (part.targetMulti == 1) numbers(part.targetParts);
    else part.targetParts.clear();
    // With a single source file there are no parts to confirm, so a flag inherited from the cloned
    // part is cleared.
    if (part.sourceMulti != 1) part.confirmParts = 0;
  }

  // 4. The split flags of that part.
  if (splitStart == -1) return InitResultRecord();
  bool splitting = false;
  // Flags cloned from another part may not fit this one, so they are worked out anew from the
  // sides set in step 3. Stages without this part are skipped.
  for (int s = splitStart; s < n; ++s) {
    FlowStage& stage = stages[static_cast<std::size_t>(s)];
    if (static_cast<int>(stage.parts.size()) <= partIndex) continue;
    FlowPart& part = stage.parts[static_cast<std::size_t>(partIndex)];
    part.splitPoint = 0;
    if (!splitting && part.targetMulti == 1 && part.sourceMulti != 1) {
      splitting = true;
      part.splitPoint = 1;
    }
    // Stages before the split point get 0 even if their target is multi-part; from the split point
    // on, each multi-part target counts as split.
    part.split = splitting && part.targetMulti == 1 ? 1 : 0;
  }
  return InitResultRecord();
}

// Builds the name from a template by replacing its image type, device, extension and suffix while
// keeping its other parts. The result is written to out only after the steps have succeeded; a
// null out leaves just the checks.
ResultRecord MakeInternalFileName(CallContext& ctx, const InternalNameSuffix& numbers, int fatal, ImageType imageType,
                                  int extensionCode, int extensionVariant, FileNameRecord templ, FileNameRecord* out) {
  const int form = numbers.form, first = numbers.first, second = numbers.second, third = numbers.third;
  // With fatal set to 1, an error from a called function is raised to severity F and otherwise
  // keeps its own.
  const auto raise = [fatal](ResultRecord r) {
    if (fatal == 1 && !r.ok()) r.severity = 'F';
    return r;
  };
  FileNameRecord record = std::move(templ);
  record.numberPending = 0;
  record.numberLength = 0;
  record.location.imageType = imageType;
  record.location.device = GetDefaultDeviceRecord(imageType);

  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, imageType, extensionCode, extensionVariant, extension);
  if (!r.ok()) return raise(r);
  std::string suffix;
  switch (form) {
  // The numbers count from 0 and appear in the name from 1. With 0, 2 and 1, form 0 gives _1_3_2,
  // form 1 gives _1, and any other form gives _1_3.
  case 0: suffix = Format("_%d_%d_%d", first + 1, second + 1, third + 1); break;
  case 1: suffix = Format("_%d", first + 1); break;
  default: suffix = Format("_%d_%d", first + 1, second + 1); break;
  }

  // The room the folder, extension and suffix leave for the base name.
  FileNameRecord probe = record;
  // The check works on a copy with an empty base name, so the record itself is not touched by it.
  probe.baseName.clear();
  probe.extension = extension;
  probe.suffix = suffix;
  ComposeFileRecordNames(ctx, &probe);
  // A negative length means that folder, extension and suffix are too long even without a base
  // name. A length of exactly 0 still passes.
  if (GetFreeNameLength(ctx, probe) < 0)
    return MakeResult(kInternalNamesTooLong.code, fatal == 1 ? 'F' : 'E',
                      kInternalNamesTooLongText);

  r = SetFileNamePart(ctx, extension, kNamePartExtension, &record, nullptr);
  if (!r.ok()) return raise(r);
  r = SetFileNamePart(ctx, suffix, kNamePartSuffix, &record, nullptr);
  if (!r.ok()) return raise(r);
  if (out != nullptr) *out = std::move(record);
  return InitResultRecord();
}

} // namespace qorv
