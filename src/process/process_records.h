// The records that carry one selected item's copy, conversion, unload or
// generation through the process engine: what its flow must achieve
// (FlowSpec), the planned stages with their parts, the item's request and its
// running state with the steps it produced, and the executor's two working
// records for the source check and the item step of one image. Nothing here
// is ever written to a file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/copy_functions.h"
#include "catalogue/sampler_type_names.h"
#include "records/construction_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/os_info.h"
#include "process/item_names.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_object.h"

namespace qorv {

// What one item's flow must achieve; given to BuildProcessFlow and dropped
// by the caller right after.
struct FlowSpec {
  SamplerType sourceSamplerType{};   // kSamplerConstruction for a bank under construction
  ImageType sourceImageType{};
  SamplerType targetSamplerType{};
  ImageType targetImageType{};
  std::int32_t translate = 0;  // 1: through a bank image type of each family with one conversion stage
  std::int32_t familyCopy = 0; // 1: the family's own copy carries the conversion stage out
  std::int32_t partCount = 1;  // parts (disks) the source bank occupies
  std::int32_t autoTargetChoice = 0;  // 0 marks the last stage's part chooseTarget
  std::int32_t autoPartialFiles = 0;  // 0 marks a multi-part first stage's part confirmParts
  std::int32_t presetSelection = -1;  // -1 whole bank, -2 not applicable, else the half or preset
  std::int32_t selectionMode = 0;     // 0..3
  std::int32_t constructionSubtype = 0; // only for a kSamplerConstruction source
  std::int32_t halfTarget = 0;          // 1: one half of an Emulator I bank (kImageTypeEmuIHalfBank)
};

// One part (disk) of a stage, with a source half and a target half. A part
// that the planner makes has every count -2 (not set yet).
struct FlowPart {
  std::int32_t partIndex = 0;
  std::int32_t sourceMulti = 0;     // the source image type holds the bank in several parts
  std::int32_t sourcePartKind = 0;  // the source image type's multi-part kind word when multi
  std::int32_t sourcePartCount = -2;
  std::int32_t sourcePartTotal = -2;
  std::int32_t partsSelected = 0;   // only the parts the user chose are handled
  std::int32_t confirmParts = 0;
  std::int32_t merged = 0;
  std::vector<std::int32_t> sourceParts; // 1-based part numbers
  std::int32_t targetMulti = 0;
  std::int32_t targetPartKind = 0;
  std::int32_t targetPartCount = -2;
  std::int32_t targetPartTotal = -2;
  std::int32_t chooseTarget = 0;
  std::int32_t split = 0;
  std::vector<std::int32_t> targetParts;
  std::int32_t selectionValue = 0; // value of the matching affiliation of the target image type
  std::int32_t mergePoint = 0;     // the parts of a multi-part source are joined here
  std::int32_t splitPoint = 0;     // a bank is divided into the parts of a multi-part target here
};

// One stage of an item's plan, from one image type to another. Its parts are
// a vector; their number is the stage's part count.
struct FlowStage {
  std::int32_t stageIndex = 0;
  std::int32_t isFirst = 0;
  std::int32_t lastKind = 0; // 0 not the last; 1 the last; 2 the last, its result handed to the caller
  std::vector<FlowPart> parts;
  ImageType sourceImageType{};
  SamplerType sourceSamplerType{};
  std::int32_t sourceMediumClass = 0; // 1 floppy or HxC image, 2 hard-disk image, 3 floppy disk, 4 hard disk, else 0
  std::int32_t selection = -1;
  std::int32_t constructionSubtype = 999;
  std::int32_t constructionTarget = 999;
  ImageType targetImageType{};
  SamplerType targetSamplerType{};
  std::int32_t targetMediumClass = 0;
  std::int32_t selectionOption = -1; // 0 or 1 from the selection mode, or -1
  std::int32_t targetBankLevel = 0;  // the target image type holds full banks
  std::int32_t isConversion = 0;     // the conversion stage between two families
  std::int32_t familyCopy = 0;
  CopyFunction copyFunction = CopyFunction::kEmaxFamilyCopy;
};

using FlowStageArray = std::vector<FlowStage>;

// A step of a flow: the source read (the flow's main step) or one target
// produced, with the locations of its images and what happened to the
// operating system on each.
struct ProcessStep {
  std::int32_t state = 1;
  ImageType imageType = kImageTypeEmaxIEmx;
  std::int32_t mediumClass = 0;
  SamplerType samplerType = kSamplerEmaxI;
  std::int32_t constructionSubtype = 999;
  std::int32_t constructionTarget = 999;
  std::int32_t number = -1;
  std::string name; // at most 267 characters
  std::int32_t partDesignation = -1;
  std::int32_t locationCount = 0; // entries of osActions
  LocationList locations;
  std::vector<OsInfo> osList;
  // Per target image: 0 nothing to do or kept, 1 replaced or saved, 2 and 3
  // the same under the second answer of the operating-system preference,
  // -1 not set.
  std::vector<std::int32_t> osActions;
};

// An owned copy of one screen (a report page), freed with it.
class ScreenCopy {
public:
  ScreenCopy() = default;
  explicit ScreenCopy(EventObject* adopted) : screen_(adopted) {}
  ScreenCopy(const ScreenCopy& other);
  ScreenCopy& operator=(const ScreenCopy& other);
  ScreenCopy(ScreenCopy&& other) noexcept : screen_(other.screen_) { other.screen_ = nullptr; }
  ScreenCopy& operator=(ScreenCopy&& other) noexcept;
  ~ScreenCopy() { reset(); }

  // Keeps a detached copy of the screen (none for null).
  void CopyFrom(CallContext& ctx, const EventObject* screen);
  void reset();
  EventObject* get() const { return screen_; }
  explicit operator bool() const { return screen_ != nullptr; }

private:
  EventObject* screen_ = nullptr;
};

// The executor's state at the end of an item; also its working record.
struct FlowRunState {
  std::int32_t state = 0;  // 1 the item succeeded
  std::int32_t index = -1; // the final status: 1 success, 2 failure, 0 cancelled
  std::int32_t counter = 0; // 1 when the failure was not shown yet, or the status is 0
  ResultRecord result;
  FileNameRecord reportName;
  std::int32_t trailing = 0;
};

// The running state of one item.
struct ProcessFlow {
  std::int32_t itemNumber = 0;
  std::int32_t hasConversion = 0; // some stage of the item is a conversion stage
  std::int32_t reportKind = 0;    // that stage's family-copy flag: 1 the family's own conversion
  std::int32_t conversionKind = 0; // the Akai runs: 2 Emax banks, 3 WAV files
  std::optional<ProcessStep> step; // the main step: the source that was read
  std::vector<ProcessStep> steps;  // one per target produced
  FlowRunState runState;
  ScreenCopy eventObject; // the report screen of the item's translating conversion stage
};

// One selected item: its planned stages and its running state.
struct ProcessRequest {
  FlowStageArray stages;
  std::unique_ptr<ProcessFlow> flow;
};

// The items of one process run.
using RequestList = std::vector<ProcessRequest>;

// The executor's record for checking and reading the source of one image.
// The check leaves in the phase results what the copy function of the stage
// needs (the phases of GetCopyFunctionPhases); everything else is input.
struct SourceBankContext {
  std::int32_t stageIndex = 0, partIndex = 0, imageIndex = 0;
  std::int32_t isFirst = 0, lastKind = 0;
  std::int32_t hasConversion = 0, conversionFamilyCopy = 0;
  std::int32_t splitFollows = 0, mergeKind = 0;
  std::int32_t conversionStageIndex = -1;
  std::int32_t errorAutomation = 0;
  std::int32_t extensionVariant = -1;
  FileNameRecord intermediateName;
  FlowStage* stage = nullptr; // into the request; never freed here
  FlowPart* part = nullptr;
  // The item's source objects, borrowed from the executor's caller.
  const LocationRecord* itemLocation = nullptr;
  const BankRecord* itemBank = nullptr;
  const EiiiBank* itemEiiiBank = nullptr;
  const Sf2FileInfo* itemSoundFont = nullptr;
  const ConstructionRecord* itemConstruction = nullptr;
  const ScreenBuffer* itemBuffer = nullptr;
  std::int32_t extraBufferSize = 0;
  std::optional<BankRecord> referenceBank; // the selected bank, then the previous image's
  // What the previous image of the part read.
  std::vector<std::uint8_t> prevData;
  std::optional<BankRecord> prevBank;
  std::optional<LocationRecord> prevLocation;
  std::optional<BankHeader> prevHeader;
  std::optional<EiiiBankLayout> prevLayout;
  std::optional<EiiiBank> prevEiiiBank;
  std::optional<Sf2FileInfo> prevSf2Data;
  std::optional<Sf2Bank> prevSf2Bank;
  std::unique_ptr<InternalBank> prevInternalBank;
  std::int32_t itemNumber = 0, itemCount = 0;
  std::string partTargetName; // the part's remembered target name as a numbered target name
  std::int32_t hasPartTargetName = 0;
  std::string sourceNameText, sourceShortName;
  // Results of the check.
  std::int32_t listSortOrder = 0; // a list sort order settled by a file or drive choice, 0 none
  std::optional<FileNameRecord> sourceName; // phase 0: names the source and its image type
  std::vector<std::uint8_t> sourceData;     // phase 1
  std::optional<BankHeader> sourceHeader;   // phase 2
  std::optional<BankRecord> sourceBank;     // phase 3
  std::optional<EiiiBankLayout> sourceEiiiLayout; // phase 4
  std::optional<EiiiBank> sourceEiiiBank;         // phase 5
  std::optional<Sf2FileInfo> sourceSf2Data;       // phase 6
  std::optional<Sf2Bank> sourceSf2Bank;           // phase 7
  std::unique_ptr<InternalBank> sourceInternalBank; // phase 9
};

// The seven values of a source medium that the run measured once: they
// identify the medium when a later step checks that it was not swapped.
struct OpenSourceMedium {
  std::int32_t handle = 0;     // medium size, low word
  std::int32_t handleHigh = 0; // medium size, high word
  std::int32_t opened = 0;     // 1: the size is known
  std::int32_t addressLow = 0; // formatted size (end of the cluster area), low word
  std::int32_t addressHigh = 0;
  std::int32_t indexRead = 0;  // 1: the formatted size is known
  std::int32_t further = 0;    // sector size
};

// A buffer of the item step: a leading number and a text (for a SoundFont 2
// target the name that a whole-image copy gives the target).
struct TargetNameBuffer {
  std::int32_t number = 0;
  std::string text;
};

// The executor's record for one item step: choosing and preparing the target
// of one image.
struct ItemStepScreens;

struct ItemStepContext {
  const ItemStepScreens* screens = nullptr; // the target choice's screens; null: the real ones
  std::int32_t stageIndex = 0, partIndex = 0, imageIndex = 0;
  std::int32_t lastKind = 0;
  std::int32_t hasConversion = 0, conversionFamilyCopy = 0, bankLevelTarget = 0;
  std::int32_t splitFollows = 0, mergeKind = 0, errorAutomation = 0;
  std::int32_t extensionVariant = -1;
  std::int32_t targetCategory = -1, memoryVariant = -1;
  std::int32_t selectionOption = -1; // result: replaces the stage's selection option
  std::string nameText; // at most 263 characters: the name the target is named after
  FileNameRecord intermediateName;
  LocationRecord* targetLocation = nullptr; // the executor's caller's; receives the choice
  FlowStage* stage = nullptr;
  FlowPart* part = nullptr;
  FlowStageArray* stages = nullptr;
  // What the source check of the image read.
  const BankRecord* checkedBank = nullptr;
  const BankHeader* checkedHeader = nullptr;
  const Sf2FileInfo* checkedSf2Data = nullptr;
  // The item's source objects.
  const LocationRecord* itemLocation = nullptr;
  const BankRecord* itemBank = nullptr;
  const Sf2FileInfo* itemSoundFont = nullptr;
  const ConstructionRecord* itemConstruction = nullptr;
  // What the item step of the previous image of the part made.
  std::optional<BankRecord> prevTargetBank;
  std::optional<FileNameRecord> prevTargetName;
  std::optional<BankHeader> prevTargetHeader;
  std::optional<LocationRecord> prevTargetLocation;
  TargetNameBuffer prevTargetExtra;
  std::int32_t prevNumbering = 0;
  std::int32_t itemNumber = 0, itemCount = 0;
  const LocationList* selectedLocations = nullptr;
  const ItemNameList* selectedNames = nullptr;
  OpenSourceMedium openSource;
  std::string partTargetName; // the part's remembered target name
  std::int32_t hasPartTargetName = 0;
  std::string laterImagesName; // the name reported for later images
  std::int32_t hasLaterImagesName = 0;
  // The marks of the floppies the run wrote (process/target_disk_mark), or null.
  const std::vector<std::uint64_t>* writtenDisks = nullptr;
  // Results of the step.
  LocationRecord chosenLocation;
  std::optional<FileNameRecord> targetName;
  std::optional<BankRecord> targetBank;
  std::optional<BankHeader> targetHeader;
  std::vector<std::uint8_t> targetData;
  TargetNameBuffer targetExtra;
  std::vector<std::uint8_t> targetExtra2;
  std::int32_t numbering = 0;
  std::string reportedPartName; // a target name for the part
  std::int32_t hasReportedPartName = 0;
  std::string reportedLaterName; // a target name for the later images
  std::int32_t hasReportedLaterName = 0;
  std::uint64_t chosenDiskMark = 0; // the mark of the floppy chosen, as it was when it was chosen
};

// ---- Requests and flows ----------------------------------------------------

ProcessRequest NewProcessRequest(CallContext& ctx);
void FreeProcessRequest(CallContext& ctx, ProcessRequest& request);
ProcessRequest CopyProcessRequest(CallContext& ctx, const ProcessRequest& request);
void FreeRequestList(CallContext& ctx, RequestList& list);
RequestList CopyRequestList(CallContext& ctx, const RequestList& list);

std::unique_ptr<ProcessFlow> NewProcessFlow(CallContext& ctx);
void InitProcessFlow(CallContext& ctx, ProcessFlow* flow);
void InitFlowRunState(CallContext& ctx, FlowRunState* state);
// Frees everything the flow owns and the flow; null does nothing.
void FreeProcessFlow(CallContext& ctx, std::unique_ptr<ProcessFlow>& flow);
// A deep copy (null for null), the report screen copied too.
std::unique_ptr<ProcessFlow> CopyProcessFlow(CallContext& ctx, const ProcessFlow* flow);

ProcessStep NewProcessStep(CallContext& ctx);
void InitProcessStep(CallContext& ctx, ProcessStep* step);
void FreeProcessStep(CallContext& ctx, std::optional<ProcessStep>& step);
// A deep copy; the operating-system actions only when locationCount is at
// least 1.
ProcessStep CopyProcessStep(CallContext& ctx, const ProcessStep& step);
void FreeStepList(CallContext& ctx, std::vector<ProcessStep>& steps);
std::vector<ProcessStep> CopyStepList(CallContext& ctx, const std::vector<ProcessStep>& steps);

// ---- Stages ------------------------------------------------------------------

void InitFlowStage(CallContext& ctx, FlowStage* stage);
FlowStageArray NewFlowStageArray(CallContext& ctx, int count);
// Frees the parts of every stage with their number arrays; the stages
// themselves go too only with freeArray 1.
void FreeFlowStageArray(CallContext& ctx, FlowStageArray& stages, int freeArray);
FlowStageArray CopyFlowStageArray(CallContext& ctx, const FlowStageArray& stages);

// ---- The executor's working records ------------------------------------------

std::unique_ptr<SourceBankContext> NewSourceBankContext(CallContext& ctx);
void InitSourceBankContext(CallContext& ctx, SourceBankContext* context);
// Frees every phase result and the carried data, then the record.
void FreeSourceBankContext(CallContext& ctx, std::unique_ptr<SourceBankContext>& context);

std::unique_ptr<ItemStepContext> NewItemStepContext(CallContext& ctx);
void InitItemStepContext(CallContext& ctx, ItemStepContext* context);
void FreeItemStepContext(CallContext& ctx, std::unique_ptr<ItemStepContext>& context);

} // namespace qorv
