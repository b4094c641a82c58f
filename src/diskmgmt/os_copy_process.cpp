/*
 * Copies one operating system to selected image files, or to one disk after another in a drive,
 * and reports the outcome of each target. RunOsCopyProcess builds an OsCopyRun, whose Run calls
 * the steps in a fixed order: selection, target type, choice of system, confirmation, one read
 * into memory, then the writes. The steps share their state through members; status_ is the gate,
 * and a step that sets it to 0 (cancelled) or 2 (failed) keeps the later ones from starting.
 * Closing the report, returning to the right screen and releasing the report lists happen after
 * the gate, so they also run for a cancelled or failed copy.
 */
#include "diskmgmt/os_copy_process.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/copy_image_write.h"
#include "diskmgmt/copy_item_identification.h"
#include "diskmgmt/copy_report_lists.h"
#include "diskmgmt/copy_services.h"
#include "diskmgmt/os_copy_report.h"
#include "filesys/disk_information.h"
#include "filesys/drive_info.h"
#include "filesys/drive_probe.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/image_areas.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "prefs/store_utils.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// Smallest size in bytes of the read buffer. ReadOs uses it even when the operating system itself
// is shorter.
constexpr std::size_t kOsReadWork = 1638400;

// Counts decimal digits by dividing until one digit is left: 9 gives 1, 10 gives 2, 120 gives 3.
// Zero gives 1, so a column is never without width.
int OsCopyDigits(int n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// Opens the progress display at level 0 with total steps, one for each target to write. The
// wording depends on the mode: disk mode names a single target whatever count is, file mode adds
// the plural s for a count other than 1.
void BeginOsCopyProgress(CallContext& ctx, const std::string& osName, const std::string& noun, int diskMode, int count,
                         int total) {
  const std::string second = diskMode == 1 ? Format("to the %s", noun.c_str())
                             : count == 1  ? Format("to the selected %s", noun.c_str())
                                           : Format("to the selected %ss", noun.c_str());
  BeginProgressLevel(ctx, "OPERATING SYSTEM COPY PROCESS IN PROGRESS",
                     Format("QORV is copying operating system %s", osName.c_str()), second, 1, 0);
  ShowProgressLevel(ctx, 0);
  // A total of 0 is raised to 1, so the step range is never empty.
  BeginProgressStep(ctx, 0, 0, std::max(total, 1), 1000);
}

// One target of the copy on its way through the checks and the write.
struct OsCopyItem {
  int itemStatus = 1; // 1 going on, 2 failed, 3 refused, 4 not found
  // Set only by the probe of a disk, not for a read-only file. AskNextDisk uses it to show the
  // refusal and to ask for a write-enabled disk.
  int readOnly = 0;
  LocationRecord target;
  DetailTextRecord targetText;
  char letter = 0;
};

// One copy of an operating system to the selected targets: the targets share
// the operating system read once, the report and the disk in the drive, so
// each step is a member.
class OsCopyRun {
public:
  // Only borrows its arguments: ctx must outlive the run, and depth is handed on to the screens as
  // it came.
  OsCopyRun(CallContext& ctx, EventObject* current, int* depth) : ctx_(ctx), current_(current), depth_(depth) {}

  EventObject* Run(int& outStatus);

private:
  void DescribeTargetType();
  void CheckTargetTypes();
  void ChooseOsAndConfiguration();
  void ConfirmCopy();
  void ReadOs();
  void BeginReport();
  void CopyToTargets();
  void CopyToTarget(const ScreenLine& line, OsCopyItem& item);
  void FindTarget(const ScreenLine& line, OsCopyItem& item);
  void CheckTargetWritable(OsCopyItem& item);
  void WriteOs(OsCopyItem& item);
  bool AskNextDisk(const OsCopyItem& item);
  void ReturnToSelection();

  CallContext& ctx_;
  // The top screen. Calls that open or close a screen return the new top, which must be stored
  // here, because Run hands it back to the caller.
  EventObject* current_;
  int* depth_;
  // 1 going on, 0 cancelled by the user, 2 failed. It ends up as the outcome of the whole process.
  int status_ = 1;
  // 1 while a failure in result_ still has to be shown by Run, 2 when the called screen has
  // reported it. A result of severity 'F' is shown in both cases.
  int unshown_ = 1;
  ResultRecord result_ = InitResultRecord();
  CopyReportLists lists_;
  EventObject* S_ = nullptr; // the selection
  // N_ is the number of selected lines, and st_ the outcome of the screen called last, with the
  // same 0, 1, 2 meaning as status_.
  int N_ = 0, st_ = 1;
  // diskMode_ 1 means disk after disk in one drive, 0 means the selected lines in turn. expected_
  // stays 0 in disk mode, where the number of targets is not known beforehand.
  int diskMode_ = 0, expected_ = 0;
  ImageType targetType_ = kImageTypeNone;
  SamplerType samplerType_ = kSamplerNone;
  int variant_ = 0, kind_ = 0;
  std::string label_, noun_, preposition_;

  OsInfo os_;
  DetailTextRecord osText_;
  int configIndex_ = -1;

  int osArea_ = 0, placement_ = 0, osOnly_ = 0, mismatch_ = 0;
  // Number of bytes read from the source and offered to each target; set in ReadOs.
  std::int32_t L_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> targetRoom_; // an image file target's bytes on their way

  OsCopyReportTexts texts_;
  OsCopyReportCounts counts_;
  // loopEntered_ tells Run that a report was started and must be finished; attempted_ tells
  // ReturnToSelection that at least one write was tried.
  int loopEntered_ = 0, attempted_ = 0;
  // k_ counts the targets gone through over the whole run, p_ the steps done on the current
  // progress display. They differ in disk mode, where each new disk starts a new display and sets
  // p_ back to 0.
  int k_ = 0, p_ = 0, haveDisk_ = 0;
  // Location of the disk accepted by AskNextDisk; valid once haveDisk_ is 1, and from then on it
  // replaces the location of the selected line.
  LocationRecord diskLocation_;
};

// CopyToTargets is called without a test because its loop checks status_ itself. The final steps
// read members that may still have their initial values, S_ being null when there is no selection.
EventObject* OsCopyRun::Run(int& outStatus) {
  OpenCopyReportLists(ctx_, lists_, 1);
  static constexpr std::int32_t kWanted[] = {70, 273, 274, 282, 283, 169, 280, 189, 281};
  ItemSelectionCheck check;
  check.subcode = 1987;
  check.wantedTypes = kWanted;
  check.noListMode = 1;
  check.noneSelectedMode = 1;
  check.maxSelected = -1;
  check.showFlag = 1;
  S_ = CheckItemSelection(ctx_, current_, check, &N_, &st_, &result_);
  // A missing selection counts as a failure too, so the steps behind the gate can use S_ without
  // testing it.
  if (st_ != 1 || S_ == nullptr) {
    status_ = 2;
    unshown_ = 2;
  }
  if (status_ == 1) DescribeTargetType();
  if (status_ == 1) CheckTargetTypes();
  // Has to follow CheckTargetTypes, which can still switch diskMode_ off.
  if (status_ == 1 && diskMode_ == 0) expected_ = N_;
  InitOsInfo(ctx_, &os_);
  if (status_ == 1) ChooseOsAndConfiguration();
  if (status_ == 1) ConfirmCopy();
  if (status_ == 1) ReadOs();
  if (status_ == 1) BeginReport();
  CopyToTargets();

  if (status_ == 2 && !result_.ok() && (unshown_ == 1 || result_.severity == 'F'))
    current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  // Only a run that reached BeginReport has a report to finish. That includes a run stopped by a
  // failure halfway through the targets.
  if (loopEntered_ == 1) {
    counts_.expected = expected_;
    FinishOsCopyReport(ctx_, lists_, texts_, counts_);
  }
  ReturnToSelection();
  outStatus = status_;
  CloseCopyReportLists(ctx_, lists_);
  return current_;
}

// The image type of the selected targets, its sampler, label and kind.
void OsCopyRun::DescribeTargetType() {
  diskMode_ = S_->type == 70 ? 1 : 0;
  targetType_ = GetScreenImageType(ctx_, S_->type);
  if (targetType_ == kImageTypeNone) {
    result_ = MakeResult(1982, 'F',
                         Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                                "QORV can not continue.",
                                S_->type));
  } else {
    ImageTypeInfo info;
    // The lookup can succeed without finding the type; present tells the two apart, and a type
    // that is not there ends the process.
    int present = 0;
    result_ = GetImageTypeInfo(ctx_, targetType_, info, present);
    if (result_.ok() && present != 1)
      result_ = MakeResult(1983, 'F',
                           Format("Inconsistency problem. The image type (%d) of the selected items is not "
                                  "supported. QORV can not continue.",
                                  targetType_.value()));
    if (result_.ok()) {
      // The family variant counts only when the image type serves two or more sampler types;
      // otherwise 0 is used for the label and the operating system choice.
      variant_ = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
      result_ = GetImageTypeSamplerType(ctx_, targetType_, samplerType_);
    }
    if (result_.ok())
      result_ = GetImageTypeLabel(ctx_, targetType_, kLongName, kAsWritten, 1, kKeepPunctuation, kWithFamily, variant_,
                                  label_);
    if (result_.ok()) result_ = GetImageTypeObjectKind(ctx_, targetType_, kind_);
  }
  if (!result_.ok()) status_ = 2;
  // The noun carries the word file for anything that is not a disk. Later texts add a plain s for
  // the plural, so it must stay a singular that takes one.
  noun_ = IsDiskKind(kind_) ? label_ : Format("%s file", label_.c_str());
  preposition_ = IsDiskKind(kind_) ? "on" : "in";
}

// One image type for all selected lines, and whether the disks are one kind.
void OsCopyRun::CheckTargetTypes() {
  ImageType common = kImageTypeLeftUnset;
  // When the call leaves common unset, the type found from the screen stays in force.
  result_ = GetSelectedLinesImageType(
      ctx_, *S_, 1980, 1981,
      "QORV does not allow copying an operating system to a mix of image types. QORV can not continue.", &common);
  if (!result_.ok()) status_ = 2;
  else if (common != kImageTypeLeftUnset) targetType_ = common;
  // Disk mode needs disks of one common type, since a single targetType_ is used for each disk
  // that follows. Without one, the selected lines are handled in turn.
  if (status_ == 1 && diskMode_ == 1) {
    int same = 0;
    ImageType commonType = kImageTypeNotChosen;
    std::string commonLabel;
    result_ = CallGetCommonSelectionImageType(ctx_, *S_, &same, &commonType, &commonLabel);
    if (!result_.ok()) status_ = 2;
    else diskMode_ = same == 1 ? 1 : 0;
  }
}

// The operating system and, where one is needed, the physical configuration.
void OsCopyRun::ChooseOsAndConfiguration() {
  int step = 1;
  // A small state machine: step 1 asks for the operating system, 2 for the configuration, 3 is
  // done and 0 gives up. For example, 1, 2, ESC, 1, 2, 3 is a user who went back once to choose
  // another system.
  while (step == 1 || step == 2) {
    if (step == 1) {
      current_ = CallSelectTargetOs(ctx_, current_, depth_, targetType_, samplerType_, variant_, 5, &os_, &st_);
      if (st_ == 1) {
        DescribeLocation(ctx_, os_.location, &osText_);
        step = 2;
      } else {
        step = 0;
        if (st_ != 0) unshown_ = 2;
      }
    } else {
      PhysicalConfigurationChoice choice;
      choice.sourceImageType = os_.location.imageType;
      choice.targetImageType = targetType_;
      choice.source = os_;
      ResultRecord notShown;
      // Failures go into a local record first, so that a choice that is answered or left with ESC
      // does not disturb result_.
      current_ = ChoosePhysicalConfiguration(ctx_, current_, depth_, choice, &configIndex_, &notShown,
                                             NumberAsOutcome(&st_).get());
      if (st_ == 1) {
        step = 3;
      } else if (st_ == 0) {
        // ESC here returns to the operating system question and does not cancel the copy. Only ESC
        // at that first question does.
        step = 1;
      } else {
        step = 0;
        // A failure that came with a record is left for Run to show; one without a record is taken
        // as already shown.
        if (!notShown.ok()) result_ = notShown;
        else unshown_ = 2;
      }
    }
  }
  // With step 0, st_ is never 1: it is 0 after ESC at the first question, and other values count
  // as failure.
  if (step == 0) status_ = st_ == 0 ? 0 : 2;
}

// The last point at which nothing has been read or written. A refusal sets status_ 0, so no report
// is started. With three selected files the target line reads "to 3 selected", then the noun with
// an s.
void OsCopyRun::ConfirmCopy() {
  const std::string countText = diskMode_ == 1 ? std::string("one or more") : Format("%d selected", N_);
  const bool single = diskMode_ == 0 && N_ == 1;
  std::vector<std::string> lines = {
      Format("You are about to copy operating system %s", os_.name.c_str()),
      Format("from %s", ShortenReportName(ctx_, osText_.taggedShortName, 74, 0).c_str()),
      single ? Format("to %s %s", countText.c_str(), noun_.c_str())
             : Format("to %s %ss", countText.c_str(), noun_.c_str()),
      " ",
      single ? Format("Any existing operating system %s the %s", preposition_.c_str(), noun_.c_str())
             : Format("Any existing operating system %s the %ss", preposition_.c_str(), noun_.c_str()),
      "will be overwritten.",
      " ",
      "Are you sure you want to continue ?",
      "Press [Y]es to continue or any other key to cancel."};
  TemporaryScreen question(ctx_, depth_);
  // Screen lines are counted from 1, the vector from 0.
  for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*question, static_cast<int>(k) + 1, lines[k]);
  ConfirmYesNo(ctx_, question.get());
  if (question->key != 'D') status_ = 0;
}

// The operating system, read once.
void OsCopyRun::ReadOs() {
  // Both stay as they were when the lookup fails.
  FixedImageLayout sizes{.osArea = osArea_, .osPlacement = placement_};
  result_ = GetImageTypeSizes(ctx_, targetType_, 1, sizes);
  osArea_ = sizes.osArea;
  placement_ = sizes.osPlacement;
  if (result_.ok()) {
    FixedImageLayout layout{.osOnly = osOnly_};
    result_ = GetImageTypeLayout(ctx_, targetType_, 1, layout);
    osOnly_ = layout.osOnly;
  }
  if (result_.ok()) {
    // An image type that holds only the operating system takes the system's own size, others the
    // whole area reserved for it. With a size of 300000 and an area of 500000, L_ is 300000 in the
    // first case and 500000 in the second.
    L_ = osOnly_ == 1 ? os_.size : osArea_;
    // The buffer takes the larger of L_ and kOsReadWork, zero filled: 300000 still gives 1638400
    // bytes, 2000000 gives 2000000. The inner max stops a negative L_ from turning into a huge
    // unsigned size.
    buffer_.assign(std::max<std::size_t>(static_cast<std::size_t>(std::max(L_, 0)), kOsReadWork), 0);
    ImageAreaRead read;
    read.selector = 1;
    read.placement = 0;
    read.location = os_.location;
    read.lengthLimit = L_;
    result_ = ReadImageToBuffers(ctx_, read, nullptr, buffer_.data(), nullptr);
  }
  if (result_.ok())
    result_ = GetEiiOsAddresses(ctx_, os_, configIndex_,
                                std::span<std::uint8_t>(buffer_.data(), static_cast<std::size_t>(std::max(L_, 0))), {},
                                &mismatch_, nullptr);
  // Reading and address lookup come before the first write, so a failure in either leaves the
  // targets untouched.
  if (!result_.ok()) status_ = 2;
}

void OsCopyRun::BeginReport() {
  // From here on Run finishes the report, whatever happens to the targets.
  loopEntered_ = 1;
  texts_.osName = os_.name;
  texts_.osFileName = osText_.taggedShortName;
  texts_.osFullPath = os_.location.fullPath;
  texts_.noun = noun_;
  texts_.targetKind = kind_;
  // Width of the entry numbers. Files are counted beforehand, so 12 files need 2 digits; disks are
  // not, so they get a fixed 2.
  texts_.numberWidth = diskMode_ == 1 ? 2 : OsCopyDigits(N_);
  AddOsCopyReportHeader(ctx_, lists_, texts_);
  BeginOsCopyProgress(ctx_, os_.name, noun_, diskMode_, N_, N_);
}

// The selected files one after another, or disk after disk in the drive
// until the user stops.
void OsCopyRun::CopyToTargets() {
  std::size_t lineIndex = 0;
  // In file mode the index moves over the lines once. In disk mode it goes back to 0 for each new
  // disk, so the same selected line serves again while FindTarget takes the location from the
  // drive. That loop ends through status_: ESC at the next-disk prompt makes it 0, even after
  // disks were written.
  while (status_ == 1 && S_ != nullptr && lineIndex < S_->lines.size()) {
    const ScreenLine line = S_->lines[lineIndex];
    if (line.selected != 1) {
      ++lineIndex;
      continue;
    }
    OsCopyItem item;
    CopyToTarget(line, item);
    if (diskMode_ == 0) {
      ++lineIndex;
      continue;
    }
    if (status_ != 1) break;
    if (AskNextDisk(item)) lineIndex = 0;
  }
}

// One target: found, checked, written and entered in the report.
void OsCopyRun::CopyToTarget(const ScreenLine& line, OsCopyItem& item) {
  // Cleared for each target, so that a failure of the previous one does not appear in this entry.
  result_ = InitResultRecord();
  unshown_ = 1;
  FindTarget(line, item);
  item.letter =
      static_cast<char>(std::toupper(static_cast<unsigned char>(plat::RawDriveLetter(item.target.device.path))));
  CheckTargetWritable(item);
  if (item.itemStatus == 1) WriteOs(item);
  if (item.itemStatus == 1) ++counts_.succeeded;
  else ++counts_.failed;
  // The entry is made before itemStatus is reduced to a run status, because the report needs
  // refused and not found as separate values. k_ is still the zero-based index here.
  AddOsCopyReportEntry(ctx_, lists_, texts_, item.itemStatus, k_ + 1,
                       IsDiskKind(kind_) ? std::string(1, item.letter) : item.targetText.taggedShortName, result_);
  // Decides whether the run goes on. A missing file gives status 3 with severity 'E', which
  // becomes 1, and the next target follows. A write that fails with severity 'F' becomes 2 and
  // stops the run. The 'F' test must come first, or the line below would turn that failure into 1.
  if (item.itemStatus == 4 || (!result_.ok() && result_.severity == 'F')) item.itemStatus = 2;
  if (item.itemStatus == 3) item.itemStatus = 1;
  status_ = item.itemStatus;
  ++k_;
}

void OsCopyRun::FindTarget(const ScreenLine& line, OsCopyItem& item) {
  int ok = 0;
  const LocationRecord* listed =
      S_->source.locations ? GetNthLocation(*S_->source.locations, line.lineNumber, &ok) : nullptr;
  // The disk in the drive goes before the listed location; otherwise each further disk would be
  // addressed through the line selected at the start.
  if (haveDisk_ == 1) {
    item.target = diskLocation_;
  } else if (listed != nullptr && ok == 1) {
    item.target = *listed;
  } else {
    item.itemStatus = 4;
    result_ = MakeResult(1984, 'F',
                         Format("Inconsistency problem. Image information about selected item %d of type %d can not "
                                "be found in the internal memory. QORV can not continue.",
                                line.number, line.ownerType));
  }
  if (item.itemStatus == 1) {
    // The type settled for the whole run replaces the one in the listed location, before the texts
    // are made from it.
    item.target.imageType = targetType_;
    DescribeLocation(ctx_, item.target, &item.targetText);
    counts_.targetReached = 1;
    counts_.lastTargetPath = item.target.fullPath;
  }
}

// A file that is there and writable; the first disk probed for its write
// protection.
void OsCopyRun::CheckTargetWritable(OsCopyItem& item) {
  const LocationRecord& target = item.target;
  // A file that fails here is refused, not fatal, so the remaining files still get their copy.
  if (item.itemStatus == 1 && diskMode_ == 0) {
    const int state = GetFileReadOnlyState(ctx_, target.fullPath);
    if (state == 2) {
      item.itemStatus = 3;
      result_ = MakeResult(1985, 'E', Format("File %s is not available.", target.name.c_str()));
    } else if (state == 1) {
      item.itemStatus = 3;
      result_ = MakeResult(kOsCopyFileReadOnly, Format(kOsCopyFileReadOnlyText, label_.c_str(), item.targetText.name.c_str()));
    }
  } else if (item.itemStatus == 1 && k_ == 0) {
    // Only the first disk is probed here. Later ones come through the prompt in AskNextDisk, which
    // asks for write access itself.
    DriveInfo drive;
    InitDriveInfo(ctx_, 0, &drive);
    drive.location = target;
    // The clamp keeps the index between 0 and 58; a type value of -1, for example, uses entry 0.
    drive.devicePath = FolderPrefs().defaultDevices[static_cast<std::size_t>(std::clamp(targetType_.value(), 0, 58))].path;
    std::int32_t probed = 0;
    result_ = ProbeDrive(ctx_, item.letter, 0, &drive, &probed);
    if (result_.ok() && drive.writeProtected == 1) item.readOnly = 1;
    // A second look at the disk, needed only when the first probe did not already find it write
    // protected.
    if (result_.ok() && item.readOnly == 0) {
      std::int32_t examined = 0;
      result_ = GetDiskInformation(ctx_, {.imageType = targetType_, .addressScheme = target.addressScheme}, &drive,
                                   &examined);
      if (result_.ok() && drive.writeProtected == 1) item.readOnly = 1;
    }
    if (!result_.ok()) {
      // A failed probe stops the run, while a write-protected disk is only refused, so another can
      // be inserted.
      item.itemStatus = 2;
    } else if (item.readOnly == 1) {
      item.itemStatus = 3;
      result_ = MakeResult(kOsCopyDiskReadOnly, Format(kOsCopyDiskReadOnlyText, noun_.c_str(),
                                             item.letter));
    }
  }
}

void OsCopyRun::WriteOs(OsCopyItem& item) {
  // The share of the progress display that belongs to this target; p_ is still the number of steps
  // done before it.
  const int cells = CountProgressCells(ctx_, 0, 0, p_ + 1);
  // Set before the write, so a failed attempt also counts and the user returns to the selection
  // list.
  attempted_ = 1;
  ImageFileWriteRequest w;
  w.writeMode = kWriteImageOs;
  w.target = item.target;
  w.dataLimit = static_cast<std::uint32_t>(std::max(L_, 0));
  w.akaiDensity = placement_;
  w.applyLimit = mismatch_;
  // Covers just the first L_ bytes, not the whole buffer, which is usually padded up to the
  // minimum size. A negative L_ gives an empty span.
  w.source = std::span<const std::uint8_t>(buffer_.data(), static_cast<std::size_t>(std::max(L_, 0)));
  w.progressShare = cells;
  w.progressOn = 1;
  w.progressLevel = 0;
  w.progressStep = 0;
  result_ = WriteCopyTarget(ctx_, w, &targetRoom_);
  // Refused and not failed, so that the other targets still get their turn; CopyToTarget raises it
  // to a failure when the severity is 'F'.
  if (!result_.ok()) item.itemStatus = 3;
  // Moves on after a failed write as well, which keeps the display in step with the number of
  // targets.
  AdvanceProgress(ctx_, 0, 0, 0, p_ + 1);
  ++p_;
}

// The next disk in the drive; true when one is there to copy to.
bool OsCopyRun::AskNextDisk(const OsCopyItem& item) {
  // result_ still holds the write-protection message, since WriteOs was skipped for this disk. It
  // has to be shown before the prompt result can replace it.
  if (item.readOnly == 1) current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  const std::string upper = UpperCaseCopy(noun_);
  DriveState prompt;
  InitDriveState(ctx_, &prompt);
  prompt.driveLetter = item.letter;
  prompt.addressScheme = item.target.addressScheme;
  prompt.imageType = targetType_;
  prompt.samplerType = kSamplerNone;
  prompt.diskCheck = 1;
  prompt.diskRequired = 1;
  prompt.driveFirst = 1;
  prompt.driveChange = 1;
  prompt.role = 1;
  prompt.promptTitle = item.readOnly == 1 ? Format("PLEASE INSERT A WRITE-ENABLED %s OR PRESS ESCAPE", upper.c_str())
                                          : Format("PLEASE INSERT THE NEXT %s OR PRESS ESCAPE", upper.c_str());
  prompt.writeAccess = 1;
  prompt.inUseCheck = 2;
  prompt.expectedContent = 2;
  prompt.rememberDrive = 1;
  prompt.acceptCurrent = 1;
  prompt.diskInfoOption = 0;
  ResultRecord opened;
  int shownFlag = 0;
  st_ = 1;
  current_ = DriveChecks(ctx_).OpenDriveDevice(ctx_, current_, depth_, S_, 5, &prompt, {}, &opened, &shownFlag, &st_);
  if (st_ == 1) {
    // The prompt may have ended on another drive, so the location is taken from its answer and not
    // from the previous item.
    diskLocation_ = prompt.driveInfo.location;
    haveDisk_ = 1;
  } else if (st_ == 2) {
    unshown_ = 2;
    result_ = opened;
  }
  (void)DriveChecks(ctx_).UpdateOverviewReturnRequest(ctx_, current_, st_, prompt.changeRequested, 6);
  // ESC gives 0 and a failure 2; both end the loop in CopyToTargets.
  status_ = st_;
  if (st_ != 1) return false;
  ++N_;
  // The new display has a single step, so WriteOs must count from 0 again.
  p_ = 0;
  BeginOsCopyProgress(ctx_, os_.name, noun_, diskMode_, N_, 1);
  return true;
}

// After a copy to files the list of the selection comes back; else the
// current screen with its key cleared.
void OsCopyRun::ReturnToSelection() {
  if (diskMode_ == 0 && attempted_ == 1 && S_ != nullptr) {
    int above = 0;
    bool reached = false;
    // The parents are searched first without closing anything. If no screen of the selection's
    // type is found, nothing is popped; popping while searching would close the whole chain.
    for (EventObject* s = current_; s != nullptr; s = s->parent) {
      if (s->type == S_->type) {
        reached = true;
        break;
      }
      ++above;
    }
    if (reached) {
      // Closes exactly the screens above the list: a list two levels up takes two pops, a list
      // already on top takes none. The null test covers a chain that ends early.
      for (int n = 0; n < above && current_ != nullptr; ++n) current_ = PopEventObject(ctx_, current_, depth_);
      if (current_ != nullptr) current_->key = 'Z';
    }
  } else if (current_ != nullptr) {
    current_->key = 0;
  }
}

} // namespace

// statusOut may be null; the outcome then goes into a local number, so Run can always write to a
// valid reference. The outcome object must live until Run has returned, because outStatus can
// refer to the number it holds.
EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* statusOut) {
  OutcomeAsNumber outcome(statusOut);
  int ownStatus = 1;
  int& outStatus = outcome.get() != nullptr ? *outcome.get() : ownStatus;
  outStatus = 1;
  OsCopyRun run(ctx, current, depth);
  return run.Run(outStatus);
}

} // namespace qorv
