#include "browse/bank_overview_screen.h"

#include <string>

#include "records/bank_record.h"
#include "base/format.h"
#include "browse/bank_item_traits.h"
#include "browse/bank_overview.h"
#include "browse/drive_check_calls.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "filesys/bank_clusters.h"
#include "platform/paths.h"
#include "records/emu3/emu3_view_data.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_lines.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

// 1 a floppy drive, 2 a hard disk, 0 no drive (files and images): by the
// image type's object kind, and by the device record for types without one.
int DriveClassOf(CallContext& ctx, const LocationRecord& location) {
  int kind = 0;
  if (GetImageTypeObjectKind(ctx, location.imageType, kind).ok()) {
    if (kind == kKindFloppyDisk) return 1;
    if (kind == kKindHardDisk) return 2;
    return 0;
  }
  const DeviceRecord& d = location.device;
  if (d.kind == 1 || d.kind == 4 || d.driveClass == 1) return 1;
  if (d.kind == 2 || d.kind == 3 || d.kind == 5 || d.driveClass == 2) return 2;
  return 0;
}

} // namespace

int GetBankOverviewScreenType(ImageType imageType, bool* firstLineSelected) {
  if (firstLineSelected != nullptr) *firstLineSelected = ImageScreenTraitsOf(imageType).floppyBankOverview;
  return ImageScreenTraitsOf(imageType).bankOverviewScreen;
}

const LocationRecord* FindFirstSelectedLocation(const EventObject& screen) {
  const std::vector<LocationRecord>* locations = screen.source.locations.get();
  for (std::size_t i = 0; i < screen.lines.size(); ++i) {
    if (screen.lines[i].selected != 1) continue;
    if (locations == nullptr || i >= locations->size()) return nullptr;
    return &(*locations)[i];
  }
  return nullptr;
}

namespace {

// One bank overview: the selected location, its drive checked, the bank
// screen pushed and filled, and shown at once when asked for. A failure of
// a reading step is shown here; the drive check shows its own.
class BankOverviewRun {
public:
  BankOverviewRun(CallContext& ctx, int* depth, SamplerType samplerType, int driveFlag, const char* driveText, int listKind)
      : ctx_(ctx), depth_(depth), samplerType_(samplerType), driveFlag_(driveFlag), driveText_(driveText),
        listKind_(listKind == -1 ? 2 : listKind) {}

  EventObject* Run(EventObject* current, int showNow, const char* title, FlowOutcome* status, int* recorded) {
    current_ = current;
    ScreenHeader header;
    if (TakeSelectedLocation() && DescribeImageType() && CheckTheDrive() && PushBankScreen() && FillBankScreen() &&
        DescribeBankScreen(&header) && showNow == 1)
      ShowBankScreen(header, title);
    if (status != nullptr) *status = outcome_;
    if (recorded != nullptr) *recorded = recordedValue_;
    if (outcome_ == FlowOutcome::Failed && showFailure_) current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    if (pushed_ != nullptr && outcome_ != FlowOutcome::Done) current_ = PopEventObject(ctx_, pushed_, depth_);
    // A key left on the screen would be handled again in the next turn.
    if (outcome_ != FlowOutcome::Done && current_ != nullptr) current_->key = 0;
    return current_;
  }

private:
  // A failure shown here (show 1) or already shown by the step (show 0).
  bool Fail(bool show) {
    outcome_ = FlowOutcome::Failed;
    showFailure_ = show;
    return false;
  }

  bool TakeSelectedLocation() {
    int count = 0, found = 0;
    source_ = CheckItemSelection(ctx_, current_,
                                 {.subcode = 1384,
                                  .wantedTypes = kBankOverviewSourceTypes,
                                  .noListMode = kReportFatal,
                                  .noneSelectedMode = kReportFatal,
                                  .tooManyMode = kReportError,
                                  .maxSelected = 1,
                                  .showFlag = 1},
                                 &count, &found, nullptr);
    if (found != 1 || source_ == nullptr) return Fail(false);
    const LocationRecord* selected = FindFirstSelectedLocation(*source_);
    if (selected == nullptr) {
      // The lines and the locations of the list are out of step.
      SetResult(r_, kSelectedLocationMissing, 'F',
                "Inconsistency error. No location found for the selected line. QORV can not continue.");
      return Fail(true);
    }
    location_ = *selected;
    imageType_ = location_.imageType;
    return true;
  }

  // The image type's sampler and its bank screen.
  bool DescribeImageType() {
    ImageTypeInfo typeInfo;
    int present = 0;
    r_ = GetImageTypeInfo(ctx_, imageType_, typeInfo, present);
    if (r_.ok() && present == 0)
      SetResult(r_, 1705, 'F',
                Format("Internal error. No meta information can be found for image type %d. QORV can not continue.",
                       imageType_.value()));
    if (r_.ok()) r_ = GetImageTypeSamplerType(ctx_, imageType_, locationSamplerType_);
    SamplerTypeInfo samplerInfo;
    if (r_.ok()) r_ = GetSamplerTypeInfo(ctx_, locationSamplerType_, -1, &samplerInfo);
    screenType_ = GetBankOverviewScreenType(imageType_, &firstLineSelected_);
    if (r_.ok() && screenType_ == 0)
      SetResult(r_, 1388, 'F',
                Format("Image type %d not supported for bank overviews. QORV can not continue.", imageType_.value()));
    return r_.ok() || Fail(true);
  }

  // The drive of a disk is checked with the disk in it; the user may take
  // another drive. Files and images have no drive.
  bool CheckTheDrive() {
    driveClass_ = DriveClassOf(ctx_, location_);
    if (driveClass_ == 0) return true;
    if (driveClass_ == 1) buffer_.assign(kScreenBufferSize, 0);
    DriveState check;
    InitDriveState(ctx_, &check);
    check.driveLetter = plat::RawDriveLetter(location_.device.path);
    check.addressScheme = location_.addressScheme;
    check.imageType = imageType_;
    check.samplerType = kSamplerNone;
    check.driveChange = driveFlag_;
    if (IsGivenText(driveText_) && driveFlag_ != 0) {
      // The next disk of a series: the disk now in the drive is the one just
      // read, so the user is asked first and ESC there ends the series.
      check.promptTitle = driveText_;
      check.driveFirst = 1;
    } else {
      check.name = IsGivenText(driveText_) ? driveText_ : "-";
    }
    // The banks are read from the disk: it must be in the drive, and a
    // missing one is asked for before anything is read.
    check.diskCheck = 1;
    check.diskRequired = 1;
    // Banks are read from a hard disk's file system: a drive without a
    // formatted disk of the type (a host folder, a PC disk) is told what it
    // holds instead of failing to open.
    if (driveClass_ == 2) check.expectedContent = 3;
    check.escAllowed = 1;
    int checked = 0;
    current_ =
        DriveChecks(ctx_).OpenDriveDevice(ctx_, current_, depth_, source_, 5, &check, {}, nullptr, nullptr, &checked);
    const bool accepted = checked == 1 && check.driveAccepted == 1;
    if (accepted && !check.driveInfo.location.fullPath.empty()) location_ = check.driveInfo.location;
    recordedValue_ =
        DriveChecks(ctx_).UpdateOverviewReturnRequest(ctx_, current_, checked, check.driveChanged, listKind_);
    if (!accepted) {
      // The check has shown its own messages.
      outcome_ = checked == 2 ? FlowOutcome::Failed : FlowOutcome::Cancelled;
      return false;
    }
    if (driveClass_ != 1) return true;
    // A disk of zero bytes only holds no bank to read: it has no format.
    if (check.driveInfo.holdsOnlyZeroBytes == 1) {
      TemporaryScreen told(ctx_, depth_);
      SetScreenLine(*told, 1,
                    Format("The disk in drive %c holds only zero bytes: it has no format.",
                           UpperCaseChar(plat::RawDriveLetter(location_.device.path))));
      SetScreenLine(*told, 2, "Press any key to continue...");
      ShowWarningPrompt(ctx_, told.get());
      outcome_ = FlowOutcome::Cancelled;
      return false;
    }
    // The bank of an Emax floppy is read from its parameter area.
    r_ = ReadBankClusters(ctx_, 0, location_,
                          {.first = kEmaxFloppyLayout.bankParameters.first,
                           .last = kEmaxFloppyLayout.bankParameters.last,
                           .buffer = buffer_},
                          nullptr);
    return r_.ok() || Fail(true);
  }

  bool PushBankScreen() {
    // A disk type that several samplers share (the Emax floppy, the Emulator
    // III hard disk) is named for their family: the disk may be any member's.
    std::string label;
    r_ = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                           GetImageTypeLastFlag(ctx_, imageType_), label);
    if (!r_.ok()) return Fail(true);
    BeginProgressLevel(ctx_, "FINDING BANKS", Format("QORV is looking for banks on the %s", label.c_str()),
                       "This can take a while", 0, 0);
    ShowProgressLevel(ctx_, 0);
    ObjectLists lists;
    lists.device = CopyDeviceRecord(ctx_, current_->source.device);
    lists.banks.Set(BankList{});
    if (BankItemTraitsOf(locationSamplerType_).catalogueView) {
      lists.contexts = NewScreenContextSet(ctx_);
      lists.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx_));
    }
    lists.locations.Set(LocationList{location_});
    pushed_ =
        PushEventObject(ctx_, current_, depth_, screenType_, &lists, nullptr, buffer_.empty() ? nullptr : &buffer_);
    current_ = pushed_;
    return true;
  }

  bool FillBankScreen() {
    r_ = BuildBankOverviewList(ctx_, pushed_, location_, samplerType_, pushed_->buffer);
    // A bank check still to come is told once; its banks are listed unchecked.
    if (r_.code == 4991 && r_.severity == 'W') {
      current_ = ShowResultScreen(ctx_, r_, pushed_, 0, depth_);
      r_ = InitResultRecord();
    }
    if (!r_.ok()) return Fail(true);
    if (ImageScreenTraitsOf(imageType_).floppyBankOverview) ChooseFloppyList();
    if (firstLineSelected_ && !pushed_->lines.empty()) {
      pushed_->lines[0].selected = 1;
      pushed_->selectedCount = 1;
    }
    return true;
  }

  // Emax II banks on an Emax floppy make it the Emax II list; only valid
  // banks carry a sampler code to decide by, the last one winning.
  void ChooseFloppyList() {
    const std::vector<BankListNode>* banks = pushed_->source.banks.get();
    for (std::size_t i = 0; banks != nullptr && i < banks->size() && i < pushed_->lines.size(); ++i) {
      const BankListNode& bank = (*banks)[i];
      if (bank.status != kStatusValid) continue;
      const int type = bank.samplerCode == kSamplerCodeEmaxI ? 75 : 221;
      pushed_->type = type;
      pushed_->lines[i].ownerType = type;
    }
  }

  bool DescribeBankScreen(ScreenHeader* header) {
    InitScreenHeader(ctx_, *header);
    r_ = DescribeEventType(ctx_, pushed_, pushed_->type, {.form = 1, .samplerCaseMode = 1}, {.header = header});
    return r_.ok() || Fail(true);
  }

  // The list screen at once; ESC on it ends the overview.
  void ShowBankScreen(const ScreenHeader& header, const char* title) {
    const std::string titleText = IsGivenText(title) ? title : std::string();
    r_ = RunTitledListScreen(ctx_, pushed_, IsGivenText(title) ? &titleText : nullptr, header, header.selectionStyle,
                             nullptr);
    if (!r_.ok()) {
      Fail(true);
      return;
    }
    if (pushed_->key == 'Z') outcome_ = FlowOutcome::Cancelled;
  }

  CallContext& ctx_;
  int* depth_;
  const SamplerType samplerType_;
  const int driveFlag_;
  const char* driveText_;
  const int listKind_;
  EventObject* current_ = nullptr;
  EventObject* source_ = nullptr;
  EventObject* pushed_ = nullptr;
  FlowOutcome outcome_ = FlowOutcome::Done;
  int recordedValue_ = 0;
  ResultRecord r_ = InitResultRecord();
  bool showFailure_ = false;
  LocationRecord location_;
  ImageType imageType_{};
  SamplerType locationSamplerType_ = kSamplerNone;
  int screenType_ = 0;
  bool firstLineSelected_ = false;
  int driveClass_ = 0;
  ScreenBuffer buffer_;
};

} // namespace

EventObject* RunBankOverviewScreen(CallContext& ctx, EventObject* current, int* depth,
                                   const BankOverviewScreenRequest& request, FlowOutcome* status, int* recorded) {
  return BankOverviewRun(ctx, depth, request.samplerType, request.driveFlag, request.driveText, request.listKind)
      .Run(current, request.showNow, request.title, status, recorded);
}

} // namespace qorv
