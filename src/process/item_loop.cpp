/*
 * Walks the selected lines of a source screen and copies, converts or generates a bank for each.
 * ProcessItem takes an item through fixed steps: identify, choose types, plan, execute, claim
 * further parts, decide. A failure sets the item's state, and the later steps then do only what
 * the report and the cancel question need. What items share lives in SelectedItemsLoop: the target
 * table, the counters, the progress position and the measured source disk. In a floppy series the
 * walk moves on to the overview of each new disk. Begin copies the run's inputs, and Finish writes
 * the results back.
 */
#include "process/item_loop.h"

#include "screen/console_writer.h"

#include <algorithm>

#include "base/format.h"
#include "base/progress_sink.h"
#include "base/service_registry.h"
#include "browse/bank_overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/construction_file.h"
#include "internal/target_validation.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "media/medium_handle.h"
#include "media/open_location.h"
#include "media/location_text.h"
#include "process/flow_executor.h"
#include "process/flow_plan.h"
#include "process/item_cancel.h"
#include "records/construction_record.h"
#include "records/emu3/emu3_view_data.h"
#include "records/sf2/sf2_records.h"
#include "records/target_choice.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr int kLoopSoundFontList = kScreenSoundFontFileOverview; // the SoundFont 2 file overview
// Differs from both 0 and 1, so Run passes over such a line while Finish can still find it and
// restore its selection.
constexpr int kLineTaken = 3; // a line processed as a further part of an earlier item
// What a run without a target reads as one.
const TargetChoice kNoTarget{};

// Severity 'F' makes DecideAfter show the result even when the run handles problems automatically.
ResultRecord ItemFault(int code, const char* what, int number, int owner) {
  return MakeResult(code, 'F',
                    Format("Inconsistency problem. %s information about selected item %d of type %d can not be found "
                           "in the internal memory. QORV can not continue.",
                           what, number, owner));
}

// The record layout decides, not the sampler type itself, so any type whose banks are stored in
// this layout counts.
bool LoopIsEiiiItem(SamplerType samplerType) {
  return ConversionSourceTraitsOf(samplerType).record == SourceBankRecord::kEiiiBank;
}

// Measures the source medium of a hard-disk run and reads its index once:
// its size, formatted size and sector size identify it for every item.
ResultRecord OpenRunSourceMedium(CallContext& ctx, const LocationRecord& location, OpenSourceMedium* out) {
  *out = OpenSourceMedium{};
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  std::uint64_t size = 0;
  std::uint32_t sectorSize = 0;
  plat::DiskGeometry geometry;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  // Object kind 4 is a physical drive; only then is the disk geometry asked for and passed on to
  // the index reader.
  const bool physical = kind == 4;
  r = OpenLocationWithMessages(ctx, 0, plat::INVALID_HANDLE_VALUE, &medium, location, &size, &sectorSize,
                               physical ? &geometry : nullptr, nullptr);
  if (!r.ok()) return r;
  // Despite their names, handle and handleHigh carry the medium's size, split into 32-bit halves.
  // A size of 5,000,000,000 bytes gives handleHigh 1 and handle 705,032,704.
  out->handle = static_cast<std::int32_t>(size & 0xFFFFFFFFu);
  out->handleHigh = static_cast<std::int32_t>(size >> 32);
  out->opened = 1;
  // This field holds the sector size in bytes.
  out->further = static_cast<std::int32_t>(sectorSize);
  DiskIndexData index;
  r = ReadDiskIndexData(ctx, location, &index, &size, physical ? &geometry : nullptr);
  if (!r.ok()) return r;
  // The formatted size comes from the index, not from the medium, and may therefore differ from
  // the size stored above. It is split into halves in the same way.
  const std::uint64_t formatted = ComputeByteAddress(ctx, index);
  out->addressLow = static_cast<std::int32_t>(formatted & 0xFFFFFFFFu);
  out->addressHigh = static_cast<std::int32_t>(formatted >> 32);
  // Set last, so a failed index read leaves opened at 1 and indexRead unset. The caller must go by
  // the returned result.
  out->indexRead = 1;
  return r;
}

// One selected item on its way through the loop.
struct LoopItem {
  ProcessRequest request;
  // Points at the object that request.flow owns and is set once in StartItem, before any other
  // step uses it.
  ProcessFlow* flow = nullptr; // into request
  // 0 keeps a failure silent, 1 has DecideAfter show it, 2 means the execution has already shown a
  // result.
  int showMode = 0;
  ResultRecord result = InitResultRecord();
  // 1 while the item is good, 0 cancelled, 2 failed. The steps test it before they rely on what an
  // earlier step found.
  int state = 1;
  int objectKind = 0;
  const LocationList* locations = nullptr;
  LocationRecord location;
  SamplerType samplerType = kSamplerNotChosen;
  ProcessStep mainStep;
  std::optional<BankRecord> bank;
  const Sf2FileInfo* soundFont = nullptr;
  std::unique_ptr<ConstructionRecord> construction;
  std::optional<EiiiBank> eiiiAddress;
  // The bank's locations before rebinding, needed to put them back when the run stops at this
  // item.
  LocationList keptLocations;
  int rebound = 0;
  std::string name;
  // What the item's flow must achieve: its source and target types are
  // chosen first, the rest when the item is planned.
  FlowSpec plan;
  int subtype = 0;
  // Stays valid because the table gets its full size in Begin and is not resized while items run.
  // Null when the item has no target sampler type within the table.
  TargetImageSpec* targetSpec = nullptr; // into the run's table of target images
  // A working copy: the execution may change it, and ProcessItem stores it in the table only after
  // success.
  LocationRecord targetLocation;
  // -1 also stands for an item without an entry in the run's list of parts.
  int entryPart = -1;
  FlowStageArray stages;
  ItemTexts texts;
  LocationList parts;
  int partsProcessed = 0;
};

// The item's texts for the question after it, cleared first so that they
// never name an earlier item.
void ComposeItemTexts(CallContext& ctx, const LoopItem& item, int conversion, int generation, ItemTexts* t) {
  const LocationRecord& location = item.location;
  const int objectKind = item.objectKind, subtype = item.subtype;
  const TargetImageSpec* target = item.targetSpec;
  const SamplerType targetSamplerType = item.plan.targetSamplerType;
  const ImageType targetImageType = item.plan.targetImageType;
  constexpr int kPlaceWidth = 264;
  *t = ItemTexts{};
  t->conversionWording = conversion;
  t->bankName = FitTextToWidth(ctx, item.name, 16, 1, 0);
  (void)GetSamplerTypeName(ctx, item.samplerType,
                           {.wording = kLongCapitalsWording},
                           nullptr, &t->sourceSamplerName, nullptr).ok();
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 0, 1, location, &text);
  // A generation item of a subtype other than 0 or 1 gets no source place, and the question then
  // ends that line after the label.
  if (generation) {
    (void)GetConstructionFileTypeName(ctx, subtype, 1, 1, 1, 1, &t->sourceLabel).ok();
    if (subtype == 0) t->sourcePlace = FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
    else if (subtype == 1) t->sourcePlace = "in memory";
  } else {
    (void)GetImageTypeLabel(ctx, location.imageType, 1, 0, 0, 1, 0, 0, t->sourceLabel).ok();
    // Kinds 3 and 4 are drives, so their place reads "in drive ..." and the word "file" is left
    // out.
    const bool disk = objectKind == 3 || objectKind == 4;
    t->sourceFileSuffix = disk ? "" : " file";
    t->sourcePlace = disk ? Format("in drive %s", text.name.c_str()) : FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
  }
  // A type that several family members share is named for the family.
  ImageTypeInfo info;
  // The variant stays 0, which is the plain sampler name, unless the image type is known, uses
  // family naming and serves more than one sampler type.
  int present = 0;
  int variant = 0;
  if (GetImageTypeInfo(ctx, targetImageType, info, present).ok() && present == 1 && info.FamilyNaming == 1 &&
      info.SamplerTypeCount > 1)
    variant = info.FamilyVariant;
  (void)GetSamplerTypeName(ctx, targetSamplerType,
                           {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                        .keepPunctuation = kKeepPunctuation, .familyVariant = variant}},
                           nullptr, &t->targetSamplerName, nullptr)
      .ok();
  (void)GetImageTypeLabel(ctx, targetImageType, 1, 0, 0, 1, 0, 0, t->targetLabel).ok();
  int kind = 0;
  // If the kind can not be found, the file suffix and the place stay empty and the question falls
  // back to its wording without a place.
  if (GetImageTypeObjectKind(ctx, targetImageType, kind).ok()) {
    const bool targetDisk = kind == 3 || kind == 4;
    t->targetFileSuffix = targetDisk ? "" : " file";
    // Only a disk or a disk image is a place of its own; files go into a folder.
    if (target != nullptr && (targetDisk || kind == 2) && !target->location.fullPath.empty() &&
        target->location.fullPath != "-") {
      DescribeLocationWithArticle(ctx, 0, 1, target->location, &text);
      t->targetPlace = targetDisk ? Format("in drive %s", text.name.c_str())
                                  : FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
    }
  }
}

// Where the run stands: cancelled, going on, stopped after an error; the
// common label could not be made (shown, then stopped, at the end). The
// caller gets the value as its state.
enum class LoopState {
  // The values 0 to 2 match those of an item's state and are cast directly, so the two must be
  // kept in step.
  kCancelled = 0,
  kGoingOn = 1,
  kStopped = 2,
  // Set in Begin, which keeps the walk from starting. Finish turns it into kStopped before Run
  // reports the state.
  kLabelFailed = 3,
};

// One run of ProcessSelectedItems over the lines of its source screen.
class SelectedItemsLoop {
public:
  // Mode 1 is a generation run. The run record and the progress settings are held by reference and
  // must outlive the loop. The loop's progress level lies one below its parent's, so parent level
  // 0 gives level 1.
  SelectedItemsLoop(CallContext& ctx, EventObject* current, int* depth, int mode, ProcessRunRecord& run,
                    const ItemLoopProgress& progress)
      : ctx_(ctx), current_(current), depth_(depth), run_(run), target_(run.target != nullptr ? *run.target : kNoTarget),
        generation_(mode == 1), progress_(progress),
        progressOn_(progress.show), level_(progress.parentLevel + 1),
        executor_(ItemFlowExecutorOf(ctx)) {}

  EventObject* Run(int* outState, int* outSort);

private:
  void Fail(LoopItem& item, ResultRecord why);
  void Begin();
  void ProcessItem(ScreenLine& line);
  void StartItem(LoopItem& item, const ScreenLine& line);
  void IdentifyConstruction(LoopItem& item, const ScreenLine& line);
  void IdentifySoundFont(LoopItem& item, const ScreenLine& line);
  void IdentifyBank(LoopItem& item, const ScreenLine& line);
  void ChooseTypes(LoopItem& item);
  void PlanItem(LoopItem& item);
  void OpenSourceOnce(LoopItem& item);
  void ExecuteItem(LoopItem& item);
  void TakeFurtherParts(LoopItem& item);
  void DecideAfter(LoopItem& item);
  bool InsertNextDisk();
  void Finish();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  ProcessRunRecord& run_;
  const TargetChoice& target_;
  const bool generation_;
  const ItemLoopProgress& progress_;
  const int progressOn_, level_;
  const ItemFlowExecutor& executor_;
  LoopState state_ = LoopState::kGoingOn;
  ResultRecord labelResult_ = InitResultRecord();
  // All three start at the number of selected items. A line taken as a further part lowers count_
  // and remaining_; a new floppy raises count_ and selectedTotal_. remaining_ still includes the
  // current item until its bookkeeping is done.
  int count_ = 0, selectedTotal_ = 0, remaining_ = 0;
  // itemIndex_ counts selected items, not screen lines, and indexes itemParts_. processed_ counts
  // items and taken lines, while processedWithRelated_ counts the parts that were read.
  int itemIndex_ = 0, handled_ = 0, processed_ = 0, processedWithRelated_ = 0, sortFlag_ = 0;
  // Progress in units of one item or taken line; it starts again at 0 with each new floppy.
  double done_ = 0;
  // A copy, because entries of lines taken as further parts are erased from it.
  std::vector<std::int32_t> itemParts_;
  SourceSamplerTable table_{};
  // Carries what one item settles about its target over to the next, and goes back to the caller
  // as updatedSpecs.
  RunTargetSpecs targets_;
  std::string commonLabel_;
  int diskOpened_ = 0;
  OpenSourceMedium runMedium_; // the source disk of a hard-disk run, measured once
  EventObject* sourceScreen_ = nullptr;
  EventObject* seriesScreen_ = nullptr; // the bank overview of the disk in a floppy series
  std::size_t lineIndex_ = 0;
  // Stands in when the source screen has no locations, so that an item's locations pointer is not
  // null.
  const LocationList noLocations_;
  std::vector<std::uint64_t> writtenDisks_; // the floppies the run wrote, by their marks
};

EventObject* SelectedItemsLoop::Run(int* outState, int* outSort) {
  if (outState != nullptr) *outState = 1;
  Begin();
  // The screen and its line count are read anew on each pass, since InsertNextDisk can replace the
  // screen.
  while (sourceScreen_ != nullptr && lineIndex_ < sourceScreen_->lines.size() && state_ == LoopState::kGoingOn) {
    ScreenLine& line = sourceScreen_->lines[lineIndex_];
    if (line.selected == 1) ProcessItem(line);
    // In a floppy series one selected line is processed per disk; after it the next disk is asked
    // for. Lines that are not selected are stepped over as usual.
    if (run_.commonImageTypeFlag == 1 && line.selected != 0 && state_ == LoopState::kGoingOn) {
      // The index is not advanced here: InsertNextDisk has set it to 0 for the new screen, and
      // line still refers to the old one.
      if (InsertNextDisk()) continue;
      break;
    }
    ++lineIndex_;
  }
  Finish();
  if (outState != nullptr) *outState = static_cast<int>(state_);
  if (outSort != nullptr) *outSort = sortFlag_;
  return current_;
}

void SelectedItemsLoop::Fail(LoopItem& item, ResultRecord why) {
  item.state = 2;
  item.result = std::move(why);
}

void SelectedItemsLoop::Begin() {
  count_ = selectedTotal_ = remaining_ = run_.selectedCount;
  itemParts_ = run_.itemParts;
  if (run_.typeTable) table_ = *run_.typeTable;
  else table_.fill(kUnsetSourceSamplerRow);
  targets_ = run_.targetSpecs;
  // ChooseTypes indexes this table by sampler type up to kRunSamplerTypes, so a shorter table is
  // filled up first.
  if (targets_.size() < static_cast<std::size_t>(kRunSamplerTypes)) {
    targets_.resize(static_cast<std::size_t>(kRunSamplerTypes));
    // The start comes from the caller's table, as targets_ already has its full size. With 10
    // entries given, 10 and up are initialised and 0 to 9 keep their values.
    for (int t = static_cast<int>(run_.targetSpecs.size()); t < kRunSamplerTypes; ++t)
      InitTargetImageSpec(ctx_, SamplerType{t}, &targets_[static_cast<std::size_t>(t)]);
  }
  // The label is needed for the prompt between two floppies, so a failure is noted before any item
  // is touched.
  if (run_.commonImageTypeFlag == 1) {
    labelResult_ = GetImageTypeLabel(ctx_, run_.commonImageType, 1, 1, 1, 1, 1, 1, commonLabel_);
    if (!labelResult_.ok()) state_ = LoopState::kLabelFailed;
  }
  if (progressOn_ == 1) {
    BeginProgressLevel(ctx_, progress_.heading, progress_.line1, progress_.line2, progress_.style, level_);
    ShowProgressLevel(ctx_, level_);
    // The step runs from 0 to the number of selected items, which is the scale that done_ is
    // counted on.
    BeginProgressStep(ctx_, level_, 0, selectedTotal_, progress_.share);
  }
  run_.requests.clear();
  sourceScreen_ = run_.sourceScreen;
}

// The order of the calls matters. The types need the identified item, the plan needs the types,
// and DecideAfter needs the counters that TakeFurtherParts has corrected.
void SelectedItemsLoop::ProcessItem(ScreenLine& line) {
  LoopItem item;
  StartItem(item, line);
  if (item.state == 1 && generation_) IdentifyConstruction(item, line);
  else if (item.state == 1 && line.ownerType == kLoopSoundFontList) IdentifySoundFont(item, line);
  else if (item.state == 1) IdentifyBank(item, line);
  item.name = StripCharacter(ctx_, item.name, ' ', 1);
  item.mainStep.name = item.name;
  item.mainStep.samplerType = item.samplerType;
  // Called after a failure too: this step and the next then leave out what needs a good item, but
  // still fill the flow and the texts of the question.
  ChooseTypes(item);
  PlanItem(item);
  // Copied only now, because ChooseTypes still changes the image type and the construction fields
  // of the step.
  item.flow->step = item.mainStep;
  OpenSourceOnce(item);
  if (item.state != 1) {
    // Setup failure.
    item.flow->runState.state = 0;
    // The counter is 1 when the failure is to be shown, and the index tells a cancelled item (0)
    // from a failed one (2).
    item.flow->runState.counter = item.showMode != 0 ? 1 : 0;
    item.flow->runState.index = item.state == 0 ? 0 : 2;
    item.flow->runState.result = item.result;
  }
  // Also called for a failed item, which is not executed but still moves the progress on and
  // stores its stages.
  ExecuteItem(item);
  // After success: the target the execution settled holds for the next items.
  if (item.state == 1 && item.targetSpec != nullptr) item.targetSpec->location = item.targetLocation;
  ++processedWithRelated_;
  ++processed_;
  TakeFurtherParts(item);
  DecideAfter(item);
  // Bookkeeping.
  if (run_.commonImageTypeFlag != 1) {
    // Done after DecideAfter, which compares remaining_ with 1 because the current item is still
    // counted there. In a floppy series neither number moves.
    --remaining_;
    ++itemIndex_;
  }
  ++handled_;
  if (progressOn_ == 1) AdvanceProgress(ctx_, 0, level_, 0, done_);
  if (item.construction != nullptr) FreeConstructionRecord(ctx_, item.construction.get());
  // Comes last, since the steps above still reach the flow through the item.
  run_.requests.push_back(std::move(item.request));
}

// Where the item is and of which sampler.
void SelectedItemsLoop::StartItem(LoopItem& item, const ScreenLine& line) {
  item.request = NewProcessRequest(ctx_);
  item.request.flow = NewProcessFlow(ctx_);
  item.flow = item.request.flow.get();
  item.flow->itemNumber = line.number;
  item.flow->hasConversion = generation_ ? 1 : 0;
  // With automatic problem handling, ordinary failures are kept from the screen.
  item.showMode = run_.autoProblems == 0 ? 1 : 0;

  const ImageType ownerImageType = GetScreenImageType(ctx_, line.ownerType);
  ResultRecord k = GetImageTypeObjectKind(ctx_, ownerImageType, item.objectKind);
  if (!k.ok()) Fail(item, k);
  item.locations = sourceScreen_->source.locations ? &*sourceScreen_->source.locations : &noLocations_;
  const int wantedLocation = item.objectKind == 2 || item.objectKind == 4 ? 1 : line.number;
  const LocationRecord* location = GetNthLocation(*item.locations, wantedLocation);
  // The state is tested first so that an earlier failure keeps its own result.
  if (item.state == 1 && location == nullptr) Fail(item, ItemFault(1472, "Image", line.number, line.ownerType));
  // An empty record replaces a missing location, so the later steps can read it without a null
  // test.
  item.location = location != nullptr ? *location : LocationRecord{};
  if (item.state == 1) {
    ResultRecord s = GetImageTypeSamplerType(ctx_, ownerImageType, item.samplerType);
    if (!s.ok()) Fail(item, s);
  }
  item.mainStep = NewProcessStep(ctx_);
  item.mainStep.state = 2;
  item.mainStep.imageType = item.location.imageType;
  item.mainStep.mediumClass = item.objectKind;
  item.mainStep.samplerType = item.samplerType;
  item.mainStep.locationCount = 1;
  item.mainStep.locations.assign(1, item.location);
}

void SelectedItemsLoop::IdentifyConstruction(LoopItem& item, const ScreenLine& line) {
  ScreenContextSet* contexts = sourceScreen_->source.contexts ? &*sourceScreen_->source.contexts : nullptr;
  item.samplerType = kSamplerConstruction;
  const ConstructionRecord* entry = nullptr;
  if (contexts != nullptr && contexts->internalBank) {
    const auto& records = contexts->internalBank->records;
    if (line.number >= 1 && static_cast<std::size_t>(line.number) <= records.size())
      entry = records[static_cast<std::size_t>(line.number - 1)].get();
    else Fail(item, ItemFault(1542, "File", line.number, line.ownerType));
  } else {
    Fail(item, ItemFault(1542, "File", line.number, line.ownerType));
  }
  // The reason code is 0 for an empty entry, otherwise the version that was refused, such as 2.
  if (item.state == 1 && (entry == nullptr || entry->header.version > 1)) {
    Fail(item, MakeResult(1543, 'E',
                          Format("The currently selected item is invalid (reasoncode %d). Generation to a sampler "
                                 "sound bank is not possible.",
                                 entry == nullptr ? 0 : entry->header.version)));
  } else if (item.state == 1) {
    item.construction = NewConstructionRecord(ctx_);
    // The entry on the screen serves only for the checks; the item works with its own record, read
    // from the file and released at the end of ProcessItem.
    ResultRecord c = ReadConstructionFile(ctx_, item.location, item.construction.get());
    // Without a bank the name stays empty, and the cancel question then speaks of "the bank".
    if (!c.ok()) Fail(item, c);
    else if (item.construction->bank != nullptr) item.name = item.construction->bank->name;
  }
}

void SelectedItemsLoop::IdentifySoundFont(LoopItem& item, const ScreenLine& line) {
  ScreenContextSet* contexts = sourceScreen_->source.contexts ? &*sourceScreen_->source.contexts : nullptr;
  item.samplerType = kSamplerSoundFont;
  int found = 0;
  if (contexts != nullptr && contexts->sf2File)
    item.soundFont = GetNthSf2FileInfo(ctx_, contexts->sf2File->files, line.number, &found);
  if (item.soundFont == nullptr) Fail(item, ItemFault(1473, "Bank", line.number, line.ownerType));
  else item.name = item.soundFont->header.name;
}

void SelectedItemsLoop::IdentifyBank(LoopItem& item, const ScreenLine& line) {
  ScreenContextSet* contexts = sourceScreen_->source.contexts ? &*sourceScreen_->source.contexts : nullptr;
  const BankListNode* node =
      sourceScreen_->source.banks ? GetNthBank(*sourceScreen_->source.banks, line.number) : nullptr;
  if (node == nullptr) {
    Fail(item, ItemFault(1464, "Bank", line.number, line.ownerType));
    return;
  }
  BankRecord record = NewBankRecord(ctx_);
  // Only the header part is taken from the list node; the rest of the record stays as
  // NewBankRecord made it.
  static_cast<BankHeader&>(record) = *node;
  // Must come before the rebinding, which can change the record's locations.
  item.keptLocations = record.locations;
  ResultRecord b = RebindBankLocation(ctx_, 0, record, LocationList{}, &item.rebound);
  // The item is still filled in after this failure, so that the report and the question can name
  // the bank.
  if (!b.ok()) Fail(item, b);
  item.samplerType = SamplerTypeOfCode(ctx_, record.samplerCode);
  if (item.state == 1 && LoopIsEiiiItem(item.samplerType)) {
    int found = 0;
    const EiiiBankLayout* layout =
        contexts != nullptr && contexts->emu3Catalogue
            ? GetNthEiiiListNode(ctx_, contexts->emu3Catalogue->layouts, line.number, &found)
            : nullptr;
    // Banks of this layout can not be read without their address, so a missing catalogue and a
    // missing entry both end the item.
    if (layout == nullptr || found == 0) {
      Fail(item, ItemFault(1471, "Bank address", line.number, line.ownerType));
    } else {
      item.eiiiAddress = NewEiiiBank(ctx_);
      item.eiiiAddress->layout = *layout;
    }
  }
  item.name = record.name;
  // A bank number has meaning only where one image holds several banks; otherwise it is -1.
  item.mainStep.number = item.objectKind == 2 || item.objectKind == 4 ? record.bankNumber : -1;
  // The record is moved away here, so its name and number have to be read before.
  item.bank = std::move(record);
}

// The item's target and source types.
void SelectedItemsLoop::ChooseTypes(LoopItem& item) {
  item.plan.targetImageType = target_.imageType;
  if (item.state == 1) {
    if (generation_) {
      // In a generation run a state of 1 means that IdentifyConstruction has created the record,
      // so no null test is needed.
      item.plan.targetSamplerType = item.construction->header.targetSamplerType;
      // The range is checked before the type serves as an index; outside it the run's own target
      // image type stays in force.
      if (item.plan.targetSamplerType >= 0 && item.plan.targetSamplerType < kRunSamplerTypes) {
        // The construction's own settings, not the run's defaults, make
        // the generated bank's format.
        SamplerFormat& format = targets_[static_cast<std::size_t>(item.plan.targetSamplerType)].format;
        const auto& settings = item.construction->header.settings;
        // The image type comes from the run's target table, while the sample rates, memory option
        // and sample handling below come from the construction.
        item.plan.targetImageType = format.imageType;
        format.minSampleRate = settings[1];
        format.maxSampleRate = settings[7];
        format.memoryOption = GetSubtypeForMemorySize(ctx_, item.plan.targetSamplerType, settings[0]);
        format.chorusToDetunedVoices = settings[8];
        format.stereoSampleHandling = GetConstructionModePart(ctx_, 1, settings[5]);
        format.cleared = 0;
      }
      // A negative setting counts as subtype 0.
      item.subtype = std::max(item.construction->header.settings[9], 0);
    } else {
      // A sampler type outside the table reads row 0, which keeps the index valid.
      const int row = item.samplerType >= 0 && item.samplerType < kRunSamplerTypes ? item.samplerType : SamplerType{0};
      item.plan.targetSamplerType = table_[static_cast<std::size_t>(row)].targetSamplerType;
      // The walk refused a row whose target has no member of an affiliation.
      item.plan.targetImageType = target_.ImageTypeFor(item.plan.targetSamplerType);
    }
  }
  item.plan.sourceImageType = item.location.imageType;
  // For disks and disk images the first location of the screen gives the type, not the line's own
  // location.
  if (item.state == 1 && (item.objectKind == 2 || item.objectKind == 3 || item.objectKind == 4) &&
      !item.locations->empty())
    item.plan.sourceImageType = item.locations->front().imageType;
  item.targetSpec = item.plan.targetSamplerType >= 0 && item.plan.targetSamplerType < kRunSamplerTypes
                          ? &targets_[static_cast<std::size_t>(item.plan.targetSamplerType)]
                          : nullptr;
  InitLocation(ctx_, &item.targetLocation);
  // Starts from where the last successful item of this sampler type went, so its choice carries
  // over.
  if (item.targetSpec != nullptr) item.targetLocation = item.targetSpec->location;
  if (item.state == 1) {
    ImageTypeInfo info;
    int present = 0;
    ResultRecord i = GetImageTypeInfo(ctx_, item.plan.sourceImageType, info, present);
    if (!i.ok() || present == 0)
      Fail(item, MakeResult(1463, 'F',
                            Format("Source image type %d not supported. QORV can not continue.",
                                   item.plan.sourceImageType.value())));
  }
  item.mainStep.imageType = item.plan.sourceImageType;
  // 999 marks an item that is not a construction.
  item.mainStep.constructionSubtype = item.samplerType == kSamplerConstruction ? item.subtype : 999;
  item.mainStep.constructionTarget = item.samplerType == kSamplerConstruction ? item.plan.targetSamplerType : kSamplerConstruction;
}

// The item's stages and the texts of a later question.
void SelectedItemsLoop::PlanItem(LoopItem& item) {
  FlowSpec& plan = item.plan;
  const int row = item.samplerType >= 0 && item.samplerType < kRunSamplerTypes ? item.samplerType : SamplerType{0};
  // Past the end of the list the item has no part of its own, which is -1.
  item.entryPart = static_cast<std::size_t>(itemIndex_) < itemParts_.size()
                       ? itemParts_[static_cast<std::size_t>(itemIndex_)]
                       : -1;
  plan.sourceSamplerType = generation_ ? kSamplerConstruction : item.samplerType;
  plan.translate = generation_ ? 1 : table_[static_cast<std::size_t>(row)].convert;
  plan.familyCopy = generation_ ? 0 : table_[static_cast<std::size_t>(row)].conversionMethod;
  const bool soundFont = ConversionSourceTraitsOf(item.samplerType).record == SourceBankRecord::kSf2Bank;
  // A bank spread over three disks gives 3. A count of 0, a SoundFont and an item without a bank
  // record give 1.
  plan.partCount = soundFont || !item.bank ? 1 : std::max(item.bank->requiredDisks, 1);
  plan.autoTargetChoice = run_.autoTargetLocations;
  plan.autoPartialFiles = run_.autoPartialFiles;
  // The category counts from 1, with 0 for no choice: category 2 becomes 1, category 0 becomes -1.
  const int chosenSound = item.targetSpec != nullptr ? item.targetSpec->format.category - 1 : -1;
  if (generation_) {
    // A half bank needs a definite half, so a generation without a usable choice takes 0. Other
    // targets get -1.
    plan.presetSelection = IsHalfBankType(item.plan.targetImageType)
                               ? (chosenSound == 0 || chosenSound == 1 ? chosenSound : 0)
                               : -1;
    plan.halfTarget = IsHalfBankType(item.plan.targetImageType) ? 1 : 0;
    plan.selectionMode = 2;
    plan.constructionSubtype = item.subtype;
  } else if (IsHalfBankType(item.plan.sourceImageType)) {
    // A half bank as source gets -2 here, whatever part the run's list names.
    plan.presetSelection = -2;
    plan.selectionMode = table_[static_cast<std::size_t>(row)].keyboardHalf;
  } else {
    plan.presetSelection = item.entryPart;
    // The run's chosen half applies only to an item without its own part. With category 2, part -1
    // becomes 1, whereas part 3 stays 3 and halfTarget is not set here.
    if (IsHalfBankType(item.plan.targetImageType) && item.entryPart == -1) {
      plan.presetSelection = chosenSound;
      plan.halfTarget = 1;
    }
    plan.selectionMode = table_[static_cast<std::size_t>(row)].keyboardHalf;
  }
  int stageCount = 0;
  if (item.state == 1) {
    // The first pass has no stage array and the second one fills it, so a plan refused in the
    // first leaves the item's stages empty.
    ResultRecord p = BuildProcessFlow(ctx_, plan, 0, 0, -1, nullptr, &stageCount, nullptr);
    if (p.ok()) p = BuildProcessFlow(ctx_, plan, 1, 0, -1, nullptr, &stageCount, &item.stages);
    if (!p.ok()) Fail(item, p);
  }
  // Replaces the value StartItem set, now that the row of the source sampler is known.
  item.flow->hasConversion = plan.translate;
  item.flow->reportKind = plan.familyCopy;
  int conversion = 0;
  // An item that failed earlier has no stages, so its question says "copying".
  for (const FlowStage& stage : item.stages)
    if (stage.isConversion == 1) conversion = 1;
  ComposeItemTexts(ctx_, item, conversion, generation_ ? 1 : 0, &item.texts);
}

// The source disk of a hard-disk run is measured and its index read once.
void SelectedItemsLoop::OpenSourceOnce(LoopItem& item) {
  // One measurement serves the run because the items of such an image share location 1. After a
  // failure diskOpened_ stays 0, and a later item tries again.
  if (item.state == 1 && diskOpened_ == 0 && (item.objectKind == 2 || item.objectKind == 4)) {
    ResultRecord o = OpenRunSourceMedium(ctx_, item.location, &runMedium_);
    if (o.ok()) diskOpened_ = 1;
    else Fail(item, o);
  }
}

void SelectedItemsLoop::ExecuteItem(LoopItem& item) {
  const double itemDone = done_ + 1;
  // Gives the executor a list with one initialised location to fill in.
  item.parts.assign(1, NewLocation(ctx_));
  if (item.state == 1) {
    // Holds mostly pointers into the item and the run, so it must not outlive this block.
    FlowExecution exec;
    exec.selectedLocations = &run_.sourceLocations;
    exec.selectedNames = &run_.itemNames;
    exec.sourceLocation = &item.location;
    exec.sourceBank = item.bank ? &*item.bank : nullptr;
    exec.sourceExtra = item.eiiiAddress ? &*item.eiiiAddress : nullptr;
    exec.sourceSoundFont = item.soundFont;
    exec.construction = item.construction.get();
    exec.sourceOther = &sourceScreen_->buffer;
    exec.target = run_.target;
    // The item's copy is handed over, not the table's, so a failed execution leaves the table's
    // location unchanged.
    exec.targetLocation = &item.targetLocation;
    exec.errorAutomation = run_.autoProblems;
    if (item.targetSpec != nullptr) exec.targetSpec = *item.targetSpec;
    exec.stages = &item.stages;
    exec.processedSources = &item.parts;
    exec.processedCount = &item.partsProcessed;
    // Taken lines count as well: if the first item took two further lines, the next one is number
    // 4.
    exec.itemNumber = processed_ + 1;
    exec.itemCount = selectedTotal_;
    exec.flow = item.flow;
    exec.noConversionReports = run_.preparation;
    exec.writtenDisks = &writtenDisks_;
    if (item.objectKind == 2 || item.objectKind == 4) exec.openSource = runMedium_;
    exec.progressOn = progressOn_;
    exec.progressLevel = level_;
    exec.progressStepBase = 0; // the item's own step follows the run's
    exec.progressStart = 0;
    exec.progressEnd = 1000;
    int execShown = 0, execStatus = 1, execSort = 0;
    exec.resultOut = &item.result;
    exec.shownOut = &execShown;
    exec.statusOut = &execStatus;
    exec.sortOrderOut = &execSort;
    current_ = executor_.ExecuteProcessFlow(ctx_, current_, depth_, exec);
    item.state = execStatus;
    // Prevents a second display in DecideAfter, except for a result of severity 'F'.
    if (execShown == 1) item.showMode = 2;
    // The first value other than 0 is kept for the rest of the run.
    if (sortFlag_ == 0) sortFlag_ = execSort;
  }
  if (progressOn_ == 1) AdvanceProgress(ctx_, 0, level_, 0, itemDone);
  done_ = itemDone;
  item.request.stages = CopyFlowStageArray(ctx_, item.stages);
}

// Later selected lines that the item read as further parts of itself are
// marked taken and counted with it.
void SelectedItemsLoop::TakeFurtherParts(LoopItem& item) {
  // Only an item with part -1 or -2 can claim other lines. On images of kind 2 and 4 the lines
  // share one location, so comparing locations would not tell them apart.
  if (item.partsProcessed <= 0 || (item.entryPart != -1 && item.entryPart != -2) || item.objectKind == 2 ||
      item.objectKind == 4)
    return;
  int taken = 0;
  std::vector<std::size_t> takenEntries;
  // Moves in step with the selected lines and so gives each one's position in itemParts_; lines
  // that are not selected do not advance it.
  std::size_t entry = static_cast<std::size_t>(itemIndex_) + 1;
  for (std::size_t next = lineIndex_ + 1; next < sourceScreen_->lines.size() && taken < item.partsProcessed;
       ++next) {
    ScreenLine& later = sourceScreen_->lines[next];
    if (later.selected != 1) continue;
    const LocationRecord* laterLocation = GetNthLocation(*item.locations, later.number);
    if (laterLocation == nullptr) {
      item.state = 2;
      item.result = ItemFault(1524, "Image", later.number, later.ownerType);
      break;
    }
    for (const LocationRecord& part : item.parts)
      if (CompareLocations(ctx_, part, *laterLocation, 0, 0, 1) == 1) {
        // Run processes only lines marked 1, so this one will not become an item of its own.
        later.selected = kLineTaken;
        takenEntries.push_back(entry);
        ++taken;
        break;
      }
    ++entry;
  }
  // Erased from the back so that the positions still to come stay right: for 2 and 4, removing 2
  // first would shift entry 4 to 3.
  for (auto e = takenEntries.rbegin(); e != takenEntries.rend(); ++e)
    if (*e < itemParts_.size()) itemParts_.erase(itemParts_.begin() + static_cast<std::ptrdiff_t>(*e));
  remaining_ -= taken;
  count_ -= taken;
  processed_ += taken;
  // The item itself was counted in ProcessItem. Three parts read add 2 here, even if only one of
  // them was a selected line.
  processedWithRelated_ += item.partsProcessed - 1;
  if (taken > 0) {
    done_ += taken;
    if (progressOn_ == 1) AdvanceProgress(ctx_, 0, level_, 0, done_);
  }
}

// Failure display and the decision whether the run goes on.
void SelectedItemsLoop::DecideAfter(LoopItem& item) {
  // Severity 'F' is shown in any case, also when problems are automated or the execution has shown
  // a result.
  if (item.state == 2 && (item.showMode == 1 || item.result.severity == 'F'))
    current_ = ShowResultScreen(ctx_, item.result, current_, 0, depth_);
  // A fatal result the run shows after its report ends the run here.
  const bool fatal = FatalResultKept();
  if (fatal) item.state = 2;
  // ESC pressed while the item ran asks whether the rest of the run goes on;
  // the item itself stays done.
  int decided = item.state;
  // The conditions are in this order so that the key is taken only after a good item with more to
  // follow.
  if (decided == 1 && (remaining_ > 1 || run_.commonImageTypeFlag == 1) && TakeEscapeKey()) decided = 0;
  // A fatal result skips the question, so the run can not be continued past it.
  if (!fatal && decided != 1 && (remaining_ > 1 || run_.commonImageTypeFlag == 1)) {
    CancelContext where;
    where.generation = generation_ ? 1 : 0;
    where.constructionSubtype = item.subtype;
    where.floppySeries = run_.commonImageTypeFlag;
    where.remainingAfter = remaining_ - 1;
    where.autoProblems = run_.autoProblems;
    // With five items selected and the first one failing, remaining_ is 5 and the question says 4
    // to go.
    current_ = DecideAfterItem(ctx_, current_, depth_, item.texts, where, &decided, &sortFlag_);
    // A failed item gets state 1 when the run goes on. Its own result has been recorded by then,
    // so only the course of the run changes.
    if (item.state != 1 || decided != 1) item.state = decided;
  }
  state_ = static_cast<LoopState>(item.state); // an item ends in one of the run's states
  // While the run goes on the new binding is left in place; only the item that ends the run is put
  // back.
  if (state_ != LoopState::kGoingOn && item.rebound == 1 && item.bank) {
    // Back to the locations the screen's record had; a failure here changes nothing on disk.
    (void)RebindBankLocation(ctx_, 1, *item.bank, item.keptLocations, nullptr).ok();
  }
}

// The next disk of a floppy series; true when one was put in and its
// overview became the source screen.
bool SelectedItemsLoop::InsertNextDisk() {
  // The overview of the previous disk goes before the next one opens. The caller's first screen is
  // not held in seriesScreen_ and is therefore not removed here.
  if (seriesScreen_ != nullptr) {
    current_ = PopEventObject(ctx_, seriesScreen_, depth_);
    seriesScreen_ = nullptr;
  }
  FlowOutcome status = FlowOutcome::Cancelled;
  int recorded = 0;
  // Kept to see whether the overview left a new screen behind; an unchanged pointer means there is
  // nothing to walk.
  EventObject* before = current_;
  // The prompt text is a temporary string that lives until this call has returned, so its pointer
  // must not be kept for longer.
  current_ = RunBankOverviewScreen(
      ctx_, current_, depth_,
      {.driveFlag = 1,
       .driveText = Format("PLEASE INSERT THE NEXT %s OR PRESS ESCAPE", commonLabel_.c_str()).c_str(),
       .listKind = 13},
      &status, &recorded);
  if (sortFlag_ == 0) sortFlag_ = recorded;
  state_ = static_cast<LoopState>(NumberOf(status)); // the overview's outcome: cancelled, going on, failed
  if (state_ != LoopState::kGoingOn || current_ == nullptr || current_ == before) return false;
  // Each disk counts as one more item, as Run processes one selected line per disk.
  ++count_;
  ++selectedTotal_;
  seriesScreen_ = current_;
  sourceScreen_ = current_;
  lineIndex_ = 0;
  // The scale starts afresh with a length of 1, because the first one covered only the items
  // selected at the start.
  if (progressOn_ == 1) {
    BeginProgressLevel(ctx_, progress_.heading, progress_.line1, progress_.line2, progress_.style, level_);
    ShowProgressLevel(ctx_, level_);
    BeginProgressStep(ctx_, level_, 0, 1, 1000);
  }
  done_ = 0;
  return true;
}

void SelectedItemsLoop::Finish() {
  if (seriesScreen_ != nullptr) current_ = PopEventObject(ctx_, seriesScreen_, depth_);
  // Works on the caller's screen, as sourceScreen_ may by now point at an overview that has been
  // popped.
  if (run_.sourceScreen != nullptr)
    for (ScreenLine& l : run_.sourceScreen->lines)
      if (l.selected == kLineTaken) l.selected = 1;
  // Shown only here, after the progress level and the screens of the run have been dealt with.
  if (state_ == LoopState::kLabelFailed) {
    state_ = LoopState::kStopped;
    current_ = ShowResultScreen(ctx_, labelResult_, current_, 0, depth_);
  }
  run_.processedWithRelated = processedWithRelated_;
  run_.processed = processed_;
  run_.selected = selectedTotal_;
  run_.count = count_;
  // The caller's targetSpecs are left as they were; the settled targets are returned separately.
  run_.updatedSpecs = targets_;
}

} // namespace

const ItemFlowExecutor& ItemFlowExecutorOf(const CallContext& ctx) {
  static const ItemFlowExecutor real{};
  // A registered service takes precedence over the built-in executor. The fallback is static, so
  // the returned reference stays valid after the call.
  const ItemFlowExecutor* executor = FindService<ItemFlowExecutor>(ctx);
  return executor != nullptr ? *executor : real;
}

EventObject* ProcessSelectedItems(CallContext& ctx, EventObject* current, int* depth, int mode,
                                  ProcessRunRecord& run, const ItemLoopProgress& progress, int* outState,
                                  int* outSort) {
  // A new object for each call, so no counters or targets carry over from one run to another
  // except through the run record.
  SelectedItemsLoop loop(ctx, current, depth, mode, run, progress);
  return loop.Run(outState, outSort);
}

} // namespace qorv
