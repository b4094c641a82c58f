/*
 * Takes the items selected on a list screen into a copy, a conversion, an extraction to WAV or
 * playing. One CopyConvertEntry object serves one call: Run reads a floppy disk first if one is
 * selected, finds the list, checks that its selected lines may go together and works out their
 * sampler type. Then a loop of three steps asks for the target sampler type, asks for the target
 * file or disk type and starts the run; each step sets step_ to the one that follows, which may be
 * an earlier one. The members state_ and r_ carry the outcome between the parts, and the checks
 * after a failure do nothing. At the end the screens pushed on the way are popped again, or the
 * user is led back to a list of the target type.
 */
#include "process/copy_convert_entry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/service_registry.h"
#include "browse/bank_overview_screen.h"
#include "browse/flow_calls.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "process/selection_checks.h"
#include "process/target_menus.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "records/sampler_family.h"
#include "records/target_choice.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The drive screens whose disk is read first, and the bank overviews of a
// floppy drive.
constexpr std::array<std::int32_t, 5> kDriveSearch{kScreenEmaxIFloppyDiskOverview, kScreenEmaxIFloppyDiskBankOverview,
                                                   kScreenAkaiFloppyDiskOverview, kScreenAkaiDiskVolumeOverview,
                                                   kScreenEmaxIIFloppyDiskBankOverview};
// Finding one of these lists among the screens sets sampleList_, whose one effect is in
// ChooseSourceSamplerType: samples of unrelated sampler types may then be extracted or played
// together.
constexpr std::array<std::int32_t, 16> kSampleLists{
    kScreenEmaxISampleOverview,       kScreenEmaxIUnstoredSample,         kScreenAkaiVolumeSampleFileOverview,
    kScreenEmulatorIIISampleOverview, kScreenEmulatorIIIPlainSampleOverview, kScreenSoundFontSampleOverview,
    kScreenEmulatorISampleOverview,   kScreenEmaxIISampleOverview,        kScreenEmaxIIUnstoredSample,
    kScreenEmulatorIIIXSampleOverview, kScreenEmulatorIIIXPlainSampleOverview, kScreenSp12SampleOverview,
    kScreenSp12RamSampleOverview,     kScreenEmulatorIISampleOverview,    kScreenEsiSampleOverview,
    kScreenEsiPlainSampleOverview};
// The Akai lists whose items go to WAV files or are played.
constexpr std::array<std::int32_t, 5> kAkaiItemLists{
    kScreenAkaiFloppyDiskImageFileOverview, kScreenAkaiDiskVolumeOverview, kScreenAkaiComputerSampleFileOverview,
    kScreenAkaiComputerFileOverview, kScreenAkaiHxcFloppyImageFileOverview};
// The Emulator I overviews a list of its sounds lies above.
constexpr std::array<std::int32_t, 3> kEmuIScreens{kScreenEmulatorIBankFileOverview,
                                                   kScreenEmulatorIFloppyDiskImageFileOverview,
                                                   kScreenEmulatorIHxcFloppyImageFileOverview};
constexpr int kSoundListType = kScreenEmulatorILowerUpperSoundOverview;
constexpr int kWarningScreenType = kPromptScreenType;

std::string UpperName(CallContext& ctx, SamplerType samplerType, int familyVariant) {
  std::string s;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, familyVariant, &s, &ok);
  return s;
}

// The image type of a selected line: the fixed one, or its owner's.
ImageType LineImageType(CallContext& ctx, const ScreenLine& line, int fixed, ImageType fixedType) {
  return fixed ? fixedType : GetScreenImageType(ctx, line.ownerType);
}

// Where the entry stands: backed out, going on, failed (the result is shown
// here), failed and already shown, no target type to offer. The caller gets
// the value as its status, failed and shown reported as failed.
enum class EntryState {
  kBackedOut = 0,
  kGoingOn = 1,
  // r_ must hold the result before this state is set, because Run shows r_ for it after the loop.
  // A check that has shown its own message sets kFailedShown instead, which keeps the message from
  // appearing twice.
  kFailed = 2,
  kFailedShown = 3,
  // Lives only between steps 2 and 1: ChooseTargetSampler replaces it on its next turn, with a new
  // choice in a conversion and with kBackedOut otherwise.
  kNoTargetType = 4,
};

// One pass of StartCopyConvert.
class CopyConvertEntry {
public:
  CopyConvertEntry(CallContext& ctx, EventObject* current, int* depth, BankActionMode mode, PortSettings* port)
      : ctx_(ctx), current_(current), depth_(depth), mode_(mode), port_(port), calls_(CopyConvertEntryCallsOf(ctx)) {}

  EventObject* Run(int* status);

private:
  void ReadDriveFirst();
  void FindLists();
  void CheckSoundList();
  void CheckOneSourceType();
  void CheckSourceLines();
  bool CountLine(const ScreenLine& line);
  void ChooseSourceSamplerType();
  void ChooseTargetSampler();
  void ChooseTargetType();
  void WarnNoTargetType();
  void RunChosen();
  void ReturnToTargetList();
  const SamplerFamily* OwnConversionFamily() const;
  bool CopiesOrConverts() const { return mode_ == BankActionMode::kCopy || mode_ == BankActionMode::kConvert; }
  bool ExtractsOrPlays() const { return mode_ == BankActionMode::kSamplesToWav || mode_ == BankActionMode::kPlay; }

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const BankActionMode mode_;
  PortSettings* port_;
  const CopyConvertEntryCalls& calls_;
  ResultRecord r_;
  EntryState state_ = EntryState::kGoingOn;
  // driveSource_ becomes 1 once a floppy disk was read here, and Run then lowers it to 0 if the
  // selected items do not share one image type. fixed_ 1 means that sourceImageType_ holds for all
  // lines and must not be overwritten by CountLine.
  int driveSource_ = 0, sampleList_ = 0, fixed_ = 0;
  ImageType sourceImageType_ = kImageTypeNone;
  // Indexed by sampler type, 0 to 29. A line normally adds one to its own type; after a disk was
  // read it adds one to each type its image type can hold.
  std::array<int, 30> counts_{};
  SamplerType sourceSamplerType_ = kSamplerNone;
  // Both tell that more than one sampler type was counted. familySource_ is set in every mode and
  // shapes the source's names; familyWide_ is set for a copy alone and widens the target menu to
  // the family.
  int familySource_ = 0, familyWide_ = 0;
  std::vector<int> exclusions_;
  // The sampler type whose target types the menu offers: the format chosen,
  // a copy's source type, WAV for samples; then what the menu took, with the
  // target it resolved, which the run borrows.
  SamplerType samplerType_ = kSamplerNone;
  TargetTypeMenuChoice chosen_;
  // Set from the common run's report flag alone. After a family's own conversion, an extraction or
  // playing it stays 0, so no return to a target list takes place.
  int produced_ = 0;
  std::string sourceName_, sourceLabel_;
  EventObject* drivePushed_ = nullptr; // the list that reading the disk pushed
  // Null until FindLists has run, and possibly after it failed. Code that follows the pointer must
  // first see state_ at kGoingOn.
  EventObject* list_ = nullptr;
  int step_ = 1;
};

EventObject* CopyConvertEntry::Run(int* status) {
  ReadDriveFirst();
  FindLists();
  // The sound list has to be dealt with before the next check, because that one already asks
  // LineImageType for the type fixed here.
  if (state_ == EntryState::kGoingOn && list_->type == kSoundListType) CheckSoundList();
  if (state_ == EntryState::kGoingOn && CopiesOrConverts()) CheckOneSourceType();
  if (state_ == EntryState::kGoingOn && driveSource_) {
    int same = 0;
    ImageType common = kNoCommonImageType;
    std::string label;
    r_ = GetCommonSelectionImageType(ctx_, *list_, &same, &common, &label);
    if (!r_.ok()) state_ = EntryState::kFailed;
    else driveSource_ = same;
  }
  CheckSourceLines();
  ChooseSourceSamplerType();

  // Samples have no target to choose, so both menus are skipped. This replaces the samplerType_
  // that ChooseSourceSamplerType has just set.
  if (ExtractsOrPlays()) {
    samplerType_ = kSamplerWav;
    step_ = 3;
  }
  // Has to follow the block above, which sets step_ to 3 without looking at state_; in the other
  // order a failed extraction would still start its run.
  if (state_ != EntryState::kGoingOn) step_ = 0;
  while (step_ >= 1 && step_ <= 3) {
    if (step_ == 1) ChooseTargetSampler();
    else if (step_ == 2) ChooseTargetType();
    else RunChosen();
  }

  if (state_ == EntryState::kFailed) current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  // The chain is searched for drivePushed_ before anything is popped. Without that, a list that
  // has already gone would never be met and the loop would pop every screen.
  if (drivePushed_ != nullptr) {
    // Pop what reading the disk pushed, whatever the selection turned out to be.
    for (EventObject* s = current_; s != nullptr; s = s->parent) {
      if (s != drivePushed_) continue;
      // Read before popping starts, since drivePushed_ itself is among the screens that go.
      EventObject* below = drivePushed_->parent;
      while (current_ != nullptr && current_ != below) current_ = PopEventObject(ctx_, current_, depth_);
      break;
    }
  } else if (CopiesOrConverts() && produced_ && chosen_.target.imageType != kImageTypeNone &&
             state_ != EntryState::kFailedShown) {
    ReturnToTargetList();
  }
  if (state_ == EntryState::kFailedShown) state_ = EntryState::kFailed;
  if (status != nullptr) *status = static_cast<int>(state_);
  return current_;
}

// A selection on a floppy drive screen reads the disk's contents first.
void CopyConvertEntry::ReadDriveFirst() {
  // Acts when exactly one line of one of the two drive screens is selected. The search also takes
  // in bank and volume overviews; if one of those is what it returns, the type test below ends the
  // method and no disk is read.
  int found = 0, checkState = 1;
  EventObject* drive = CheckItemSelection(ctx_, current_, {.subcode = 1569, .wantedTypes = kDriveSearch, .maxSelected = 1}, &found, &checkState, nullptr);
  if (drive == nullptr ||
      (drive->type != kScreenEmaxIFloppyDiskOverview && drive->type != kScreenAkaiFloppyDiskOverview) || found != 1 ||
      checkState != 1)
    return;
  int driveState = 1;
  EventObject* before = current_;
  if (drive->type == kScreenEmaxIFloppyDiskOverview) {
    int recorded = 0;
    FlowOutcome overview = FlowOutcome::Done;
    current_ = RunBankOverviewScreen(ctx_, current_, depth_, {.driveFlag = 1}, &overview, &recorded);
    driveState = NumberOf(overview);
  } else {
    std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx_);
    SetupFileOverviewRequest(ctx_, kImageTypeAkaiFloppyDisk, request.get());
    request->imageType = kImageTypeAkaiFloppyDisk;
    request->showList = 0; // act on the selected entry at once
    current_ = calls_.RunOverviewScreen(ctx_, current_, depth_, request.get(), port_, 0, {.progressOn = 1}, nullptr,
                                        &driveState);
  }
  // An unchanged current screen means that nothing was pushed, so Run has nothing to pop at the
  // end.
  if (current_ != before) drivePushed_ = current_;
  // 2 is a failure that was already shown, 1 goes on with the disk's list, and anything else
  // counts as backing out. driveSource_ is set in the middle case alone.
  if (driveState == 2) state_ = EntryState::kFailedShown;
  else if (driveState == 1) driveSource_ = 1;
  else state_ = EntryState::kBackedOut;
}

// A sample list among the screens, and the list of the selected items.
void CopyConvertEntry::FindLists() {
  if (state_ == EntryState::kGoingOn) {
    int n = 0, s = 1;
    // Here it counts only whether a list was found. The state in s is not looked at, and having no
    // such list is no failure.
    if (CheckItemSelection(ctx_, current_, {.subcode = 1582, .wantedTypes = kSampleLists, .maxSelected = 0}, &n, &s, nullptr) != nullptr)
      sampleList_ = 1;
  }
  if (state_ == EntryState::kGoingOn) {
    std::vector<std::int32_t> wanted(kCopyConvertItemLists.begin(), kCopyConvertItemLists.end());
    if (ExtractsOrPlays()) wanted.insert(wanted.end(), kAkaiItemLists.begin(), kAkaiItemLists.end());
    int n = 0, s = 1;
    // The Akai lists are accepted for WAV and playing but not for a copy or conversion. With both
    // modes on kReportFatal and the show flag set, a missing list or an empty selection is
    // reported by the check itself, hence kFailedShown below.
    list_ = CheckItemSelection(ctx_, current_, {.subcode = 1549, .wantedTypes = wanted, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal, .maxSelected = 0, .showFlag = 1}, &n, &s, nullptr);
    if (list_ == nullptr || s != 1) state_ = EntryState::kFailedShown;
  }
}

// Sounds of an Emulator I list: only sounds, and the list's image type for all.
void CopyConvertEntry::CheckSoundList() {
  // The test of state_ inside the condition keeps the first failure and lets the remaining lines
  // pass without a second one.
  for (const ScreenLine& line : list_->lines)
    if (line.selected == 1 && line.ownerType != kSoundListType && state_ == EntryState::kGoingOn) {
      r_ = MakeResult(1561, 'F',
                      "Inconsistency error. It's not possible to have a mixture of presets and banks selected. QORV "
                      "can not continue.");
      state_ = EntryState::kFailed;
    }
  if (state_ != EntryState::kGoingOn) return;
  int n = 0, s = 1;
  // The search starts at the sound list and not at the current screen, so that the overview found
  // is one the sounds belong to.
  EventObject* emu1 = CheckItemSelection(ctx_, list_, {.subcode = 1562, .wantedTypes = kEmuIScreens, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal, .maxSelected = 0, .showFlag = 1}, &n, &s, nullptr);
  if (emu1 == nullptr || s != 1) state_ = EntryState::kFailedShown;
  else {
    sourceImageType_ = GetScreenImageType(ctx_, emu1->type);
    fixed_ = 1;
  }
}

// A copy or conversion takes one source image type.
void CopyConvertEntry::CheckOneSourceType() {
  // The value -3 stands for no line compared yet. With selected lines of types 5, 5 and 7, the
  // first sets first to 5, the second agrees and the third fails with 1552.
  int first = -3;
  for (const ScreenLine& line : list_->lines) {
    if (line.selected != 1 || state_ != EntryState::kGoingOn) continue;
    const int t = LineImageType(ctx_, line, fixed_, sourceImageType_);
    if (t == kImageTypeNone) {
      r_ = MakeResult(1551, 'F',
                      Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. "
                             "QORV can not continue.",
                             line.number, line.ownerType));
      state_ = EntryState::kFailed;
    } else if (first != -3 && t != first) {
      r_ = MakeResult(1552, 'F',
                      "QORV does not allow a mix of source image types as input for a copy or conversion process. "
                      "QORV can not continue.");
      state_ = EntryState::kFailed;
    } else {
      first = t;
    }
  }
}

void CopyConvertEntry::CheckSourceLines() {
  if (state_ != EntryState::kGoingOn) return;
  for (const ScreenLine& line : list_->lines) {
    if (line.selected != 1 || state_ != EntryState::kGoingOn) continue;
    if (!CountLine(line)) break;
  }
}

// Counts a selected line's sampler types; false after a failure.
bool CopyConvertEntry::CountLine(const ScreenLine& line) {
  ImageType t = LineImageType(ctx_, line, fixed_, sourceImageType_);
  if (t == kImageTypeNone) {
    r_ = MakeResult(1480, 'F',
                    Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. QORV "
                           "can not continue.",
                           line.number, line.ownerType));
    state_ = EntryState::kFailed;
    return false;
  }
  int kind = -1;
  (void)GetImageTypeObjectKind(ctx_, t, kind);
  // For object kinds 2 to 4 the list's first recorded location knows the image type better than
  // the screen does, so its type replaces the one found from the line. Without locations the
  // line's type stays.
  if (kind >= 2 && kind <= 4 && list_->source.locations && !list_->source.locations->empty())
    t = list_->source.locations->front().imageType;
  ImageTypeInfo info;
  int present = 0;
  r_ = GetImageTypeInfo(ctx_, t, info, present);
  // A lookup that succeeds but finds nothing is turned into a result of its own, so that the one
  // test below catches both cases.
  if (r_.ok() && !present)
    r_ = MakeResult(1481, 'F',
                    Format("Inconsistency problem. Image type %d of selected item %d of type %d is not supported. "
                           "QORV can not continue.",
                           t.value(), line.number, line.ownerType));
  if (!r_.ok()) {
    state_ = EntryState::kFailed;
    return false;
  }
  if (!fixed_) sourceImageType_ = t;
  // Lines of a disk just read are not looked up as banks; each type the disk's image type can hold
  // is counted. With types 4 and 7 possible and three lines selected, counts_[4] and counts_[7]
  // both end at 3, which ChooseSourceSamplerType then sees as two kinds.
  if (driveSource_) {
    for (int i = 0; i < info.SamplerTypeCount; ++i) {
      const int st = info.SamplerTypes[static_cast<std::size_t>(i)];
      if (st >= 0 && st < 30) ++counts_[static_cast<std::size_t>(st)];
    }
    return true;
  }
  int st = -2;
  if (line.ownerType == kScreenSoundFontFileOverview) st = kSamplerSoundFont;
  else if (line.ownerType == kSoundListType) st = kSamplerEmulatorI;
  else {
    int got = 0;
    const BankListNode* bank =
        list_->source.banks ? GetNthBank(*list_->source.banks, line.lineNumber, &got) : nullptr;
    if (bank == nullptr || !got) {
      r_ = MakeResult(1458, 'F',
                      Format("Inconsistency problem. Selected item %d of type %d can not be found in the internal "
                             "memory. QORV can not continue.",
                             line.number, line.ownerType));
      state_ = EntryState::kFailed;
      return false;
    }
    st = TranslateSamplerCode(ctx_, bank->samplerCode, 0);
  }
  // A bank whose type its image type does not list is refused. This also stops a code that
  // translated to no known type, before it could be used as an index.
  bool listed = false;
  for (int i = 0; i < info.SamplerTypeCount; ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == st) listed = true;
  if (!listed) {
    r_ = MakeResult(1482, 'F',
                    Format("Inconsistency problem. Sampler type %d of selected item %d of type %d/%d is not "
                           "supported. QORV can not continue.",
                           st, line.number, line.ownerType, t.value()));
    state_ = EntryState::kFailed;
    return false;
  }
  if (st >= 0 && st < 30) ++counts_[static_cast<std::size_t>(st)];
  return true;
}

// The source sampler type (members of one family may mix), its names and
// the targets a copy of it may not go to.
void CopyConvertEntry::ChooseSourceSamplerType() {
  if (state_ == EntryState::kGoingOn) {
    int kinds = 0;
    // Goes upwards, so the lowest type counted becomes the source type and each later one is
    // compared with it. If 4 and 7 are counted and are siblings, the source type is 4, kinds is 2
    // and familySource_ becomes 1; if they are not, the run fails with 1553 unless samples are
    // taken from a sample list.
    for (int st = 0; st < 30 && state_ == EntryState::kGoingOn; ++st) {
      if (counts_[static_cast<std::size_t>(st)] == 0) continue;
      ++kinds;
      if (sourceSamplerType_ < 0) {
        sourceSamplerType_ = SamplerType{st};
      } else if (CompareSiblingSamplerTypes(ctx_, sourceSamplerType_, SamplerType{st}, nullptr) == 0 &&
                 !(ExtractsOrPlays() && sampleList_)) {
        r_ = MakeResult(1553, 'F',
                        "QORV does not allow a mix of source sampler types as input for a copy or conversion "
                        "process. QORV can not continue.");
        state_ = EntryState::kFailed;
      }
    }
    if (kinds > 1) {
      familySource_ = 1;
      if (mode_ == BankActionMode::kCopy) familyWide_ = 1;
    }
  }
  if (state_ == EntryState::kGoingOn) {
    // A conversion leaves the type open for step 1 to ask. A copy keeps its source type, and step
    // 1 merely passes it through.
    samplerType_ = mode_ == BankActionMode::kConvert ? kSamplerNone : sourceSamplerType_;
    sourceName_ = UpperName(ctx_, sourceSamplerType_, familySource_);
    r_ = GetImageTypeLabel(ctx_, sourceImageType_, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                           familySource_, sourceLabel_);
    if (!r_.ok()) state_ = EntryState::kFailed;
  }
  if (state_ == EntryState::kGoingOn && mode_ == BankActionMode::kCopy) {
    // Some source types rule out one target for a copy. The exclusion may be limited to sources
    // whose type was not fixed by CheckSoundList, which is what the second condition lets through.
    const ImageTypeTraits& traits = GetImageTypeTraits(sourceImageType_);
    if (traits.excludedCopyTarget != kNoTraitImageType && !(traits.excludedOnlyUnfixed && fixed_))
      exclusions_.push_back(traits.excludedCopyTarget);
  }
}

// Step 1: a conversion asks for the target sampler type.
void CopyConvertEntry::ChooseTargetSampler() {
  if (mode_ == BankActionMode::kConvert) {
    int s = 1;
    // Starts from the type chosen last, so that the format screen gets the earlier choice back
    // when the user returns from step 2.
    TargetSamplerFormatChoice format{.samplerType = samplerType_};
    current_ = calls_.SelectTargetSamplerFormat(ctx_, current_, depth_, 0, sourceSamplerType_, sourceImageType_,
                                                format, &s);
    samplerType_ = format.samplerType;
    if (s == 2) {
      state_ = EntryState::kFailedShown;
      step_ = 0;
    } else if (s == 0) {
      state_ = EntryState::kBackedOut;
      step_ = 0;
    } else {
      state_ = EntryState::kGoingOn;
      step_ = 2;
    }
  } else if (state_ == EntryState::kBackedOut || state_ == EntryState::kNoTargetType) {
    // Reached in the other modes when step 2 was left without a target. There is no question to go
    // back to, so the entry ends as backed out.
    state_ = EntryState::kBackedOut;
    step_ = 0;
  } else {
    step_ = 2;
  }
}

// Step 2: the target file or disk type.
void CopyConvertEntry::ChooseTargetType() {
  // Kept because state_ is overwritten below. Entering with kBackedOut means that the user has
  // just come back from the run in step 3.
  const EntryState enteredWith = state_;
  const std::string title = Format("PLEASE SELECT A TARGET %s FILE/DISK TYPE",
                                   UpperName(ctx_, samplerType_, familyWide_).c_str());
  SupportedImageTypes supported;
  r_ = GetSupportedImageTypes(ctx_, samplerType_, {}, supported);
  if (!r_.ok()) {
    state_ = EntryState::kFailed;
    step_ = 0;
    return;
  }
  // A copy for this turn: the exclusions added below belong to the sampler type chosen now and
  // must not remain when another is chosen on the next turn.
  std::vector<int> exclusions = exclusions_;
  int offered = supported.count;
  if (OwnConversionFamily() != nullptr) {
    // A family's own conversion writes its bank files and nothing else: no
    // disk or image is offered that it would not write.
    const int written = GetSamplerBankImageType(ctx_, samplerType_);
    for (const int t : supported.imageTypes)
      if (t != written) exclusions.push_back(t);
    // With a single target left the menu need not appear, since showSingleLine becomes 0.
    offered = 1;
  }
  int s = 1;
  const TargetTypeMenuRequest menu{.targetSamplerType = samplerType_,
                                   .familyWide = familyWide_,
                                   .nameVariant = familyWide_ ? 2 : 0,
                                   .familyList = familyWide_,
                                   .bankTypeDefault = 1,
                                   .showSingleLine = offered != 1 ? 1 : 0,
                                   .title = title,
                                   .processKind = mode_ == BankActionMode::kCopy ? 1 : 2,
                                   .exclusions = exclusions};
  current_ = calls_.BuildTargetTypeMenu(ctx_, current_, depth_, menu, chosen_, &s);
  const int shown = chosen_.screenShown;
  if (s == 2) {
    state_ = EntryState::kFailedShown;
    step_ = 0;
  } else if (s == 0) {
    state_ = EntryState::kBackedOut;
    step_ = 1;
  } else if (chosen_.target.imageType == kImageTypeNone) {
    WarnNoTargetType();
    state_ = EntryState::kNoTargetType;
    step_ = 1;
  } else if (!shown && enteredWith == EntryState::kBackedOut) {
    // The menu settled the target without showing a screen, and the user has just backed out of
    // the run. Going on to step 3 would start the same run again without end, so the step back is
    // passed on: a conversion asks for the format again, a copy ends.
    state_ = EntryState::kBackedOut;
    step_ = 1;
  } else {
    state_ = EntryState::kGoingOn;
    step_ = 3;
  }
}

void CopyConvertEntry::WarnNoTargetType() {
  EventObject* warning = PushEventObject(ctx_, current_, depth_, kWarningScreenType);
  SetScreenLine(*warning, 1, "No target disk/file types are available to copy or convert");
  SetScreenLine(*warning, 2, Format("the source %s %s(s) to", sourceName_.c_str(), sourceLabel_.c_str()));
  SetScreenLine(*warning, 3, "Press any key to continue...");
  ShowWarningPrompt(ctx_, warning);
  // The warning must leave the chain before step 1 goes on, as the next screen is pushed on
  // current_.
  current_ = PopEventObject(ctx_, warning, depth_);
}

// Step 3: the run for the target chosen.
void CopyConvertEntry::RunChosen() {
  int s = 1;
  if (samplerType_ == kSamplerWav) {
    if (Flows(ctx_).PrepareSamplePlay != nullptr) {
      FlowOutcome prepared = FlowOutcome::Done;
      current_ = Flows(ctx_).PrepareSamplePlay(ctx_, current_, depth_, driveSource_,
                                               mode_ == BankActionMode::kPlay ? 1 : 0, port_, &prepared, nullptr);
      s = NumberOf(prepared);
    } else {
      ResultRecord absent;
      NotAvailableYet(absent, "PrepareSamplePlay");
      current_ = ShowStandInAnswer(ctx_, absent, current_, depth_, &s);
    }
  } else if (const SamplerFamily* family = OwnConversionFamily(); family != nullptr) {
    const std::vector<SamplerType>& sources = family->targetSources;
    // An empty list of sources means that the family accepts every source type. Otherwise the
    // source must be listed, and the message names the first entry as the family it takes.
    if (!sources.empty() && std::find(sources.begin(), sources.end(), sourceSamplerType_) == sources.end()) {
      r_ = MakeResult(1554, 'F',
                      Format("Conversions to %s are only possible for %s banks. QORV can not continue.",
                             UpperName(ctx_, samplerType_, 0).c_str(),
                             UpperName(ctx_, sources.front(), 1).c_str()));
      state_ = EntryState::kFailed;
      step_ = 0;
      // Returns at once because s is still 1: the branches at the end would read it as success and
      // overwrite the failure.
      return;
    }
    current_ = family->runTargetConversion(ctx_, current_, depth_, &s);
  } else {
    const CopyConvertTarget target{.target = chosen_.target,
                                   .convertSameType = mode_ == BankActionMode::kConvert ? 1 : 0,
                                   .diskSelection = driveSource_};
    CopyConvertRunOutputs outputs;
    current_ = calls_.RunCopyConvertProcess(ctx_, current_, depth_, target, outputs, &s);
    produced_ = outputs.reportHasItems;
  }
  if (s == 2) {
    state_ = EntryState::kFailedShown;
    step_ = 0;
  } else if (s == 0) {
    state_ = EntryState::kBackedOut;
    // Backing out of a copy or conversion returns to the target menu. An extraction or playing
    // came here without a menu, so it ends.
    step_ = ExtractsOrPlays() ? 0 : 2;
  } else {
    state_ = EntryState::kGoingOn;
    step_ = 0;
  }
}

// The target's family when it converts the banks itself, else nullptr.
const SamplerFamily* CopyConvertEntry::OwnConversionFamily() const {
  const SamplerFamily* family = FamilyOf(ctx_, samplerType_);
  return family != nullptr && family->runTargetConversion != nullptr ? family : nullptr;
}

// After a run that made targets: back to the nearest list of their type.
void CopyConvertEntry::ReturnToTargetList() {
  // Collects the list screens of the target's image type and, for an affiliated target, of its
  // other members, since the run may have written one of those. The value -2 stands for a type
  // without a list screen.
  std::vector<int> wanted;
  const int own = GetImageTypeScreen(ctx_, chosen_.target.imageType, 1);
  if (own != -2) wanted.push_back(own);
  if (chosen_.target.affiliated) {
    for (const ImageType t : chosen_.target.otherMembers) {
      const int screen = t == kImageTypeNone ? -2 : GetImageTypeScreen(ctx_, t, 1);
      if (screen != -2) wanted.push_back(screen);
    }
  }
  // n counts the levels below the current screen and steps keeps the first match, which is the
  // nearest. If the list lies two parents down, steps is 2 and two screens are popped; if none
  // matches, steps stays -1 and the screens are left as they are.
  int steps = -1, n = 0;
  for (EventObject* s = current_; s != nullptr && steps < 0; s = s->parent, ++n)
    for (int w : wanted)
      if (s->type == w) steps = n;
  if (steps >= 0) {
    for (int i = 0; i < steps; ++i) current_ = PopEventObject(ctx_, current_, depth_);
    current_->key = 'Z'; // left on the next turn without being drawn
  }
}

} // namespace

const CopyConvertEntryCalls& CopyConvertEntryCallsOf(const CallContext& ctx) {
  // One default table shared by all calls, static because a reference to it is returned and kept
  // by the entry.
  static const CopyConvertEntryCalls real{};
  const CopyConvertEntryCalls* calls = FindService<CopyConvertEntryCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, BankActionMode mode,
                              PortSettings* port, FlowOutcome* outcome) {
  OutcomeAsNumber number(outcome);
  int* status = number.get();
  // Built anew for each call, so no selection, count or choice carries over from an earlier one.
  CopyConvertEntry entry(ctx, current, depth, mode, port);
  return entry.Run(status);
}

} // namespace qorv
