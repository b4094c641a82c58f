/*
 * Copies whole media one after another: each item is read into memory, identified, given a target
 * and written, and its outcome goes into a report. RunCopyProcess starts one MediumCopyRun, whose
 * steps share their state through its members; status_ tells whether the run may go on. Items come
 * from the selected lines of a listing or, in drive mode, from disks put one by one into a drive.
 * A MediumCopyItem holds what belongs to one item, with a status of its own that RecordItemOutcome
 * turns into the run's. The naming choice, the texts and the buffers are settled before the first
 * item and serve all of them.
 */
#include "diskmgmt/copy_process.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/copy_image_write.h"
#include "diskmgmt/copy_item_identification.h"
#include "diskmgmt/copy_report.h"
#include "diskmgmt/copy_services.h"
#include "diskmgmt/copy_targets.h"
#include "filesys/image_areas.h"
#include "media/location_text.h"
#include "os/os_list.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "prefscreens/automation_preferences.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The least size of the read buffer; BeginItems takes the medium's full size when that is larger.
constexpr std::size_t kMediumReadWork = 1638400;

// A variant has a meaning where at least two sampler types share the image type; for the rest it
// is 0.
int FamilyVariantOfInfo(const ImageTypeInfo& info) { return info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0; }

// 9 gives 1, 10 gives 2 and 100 gives 3; zero and negative numbers give 1.
int DigitsOf(int n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// Indexed by the density 0 to 2; ReadItem clamps the density so that the index stays inside.
const char* const kDensityTexts[] = {"Double Sided Double Density (DSDD) disk", "Double Sided High Density (DSHD) disk",
                                     "Single Sided Double Density (SSDD) disk"};

// The texts of the run, composed once before the items.
struct MediumCopyTexts {
  ImageType sourceType{};
  SamplerType sourceSampler{};
  int sourceVariant = 0, sourceKind = 0;
  SamplerType targetSampler{};
  int targetVariant = 0, targetKind = 0;
  std::string sourceLabel, sourceNoun, mediumWord, sourceSamplerName, filePart;
  std::string targetKindName, diskNoun, targetLabelPlain, targetShortName, targetLabel, targetNoun;
};

// The lookups build on each other, so the first failure ends the function and leaves the later
// texts empty. The pair of types is checked before any text of the target is made.
ResultRecord ComposeMediumCopyTexts(CallContext& ctx, ImageType sourceType, ImageType targetType, MediumCopyTexts& t) {
  t.sourceType = sourceType;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, sourceType, info, present);
  if (!r.ok()) return r;
  if (present != 1)
    return MakeResult(1990, 'F',
                      Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                             "QORV can not continue.",
                             sourceType.value()));
  t.sourceVariant = FamilyVariantOfInfo(info);
  r = GetImageTypeSamplerType(ctx, sourceType, t.sourceSampler);
  if (r.ok())
    r = GetImageTypeLabel(ctx, sourceType, kLongName, kAsWritten, 1, kKeepPunctuation, kWithFamily, t.sourceVariant,
                          t.sourceLabel);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, sourceType, t.sourceKind);
  if (!r.ok()) return r;
  t.sourceNoun = IsDiskKind(t.sourceKind) ? t.sourceLabel : Format("%s file", t.sourceLabel.c_str());
  t.mediumWord = IsDiskKind(t.sourceKind) ? "disk" : "file";
  r = GetSamplerTypeName(ctx, t.sourceSampler,
                         {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                      .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                         nullptr, &t.sourceSamplerName, nullptr);
  // The same name in a second form, without kept punctuation and with the variant cut down to 0 or
  // 1. It goes to the report as texts_.sourceSamplerFilePart.
  if (r.ok())
    r = GetSamplerTypeName(ctx, t.sourceSampler,
                           {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                        .familyVariant = t.sourceVariant != 0 ? 1 : 0}},
                           nullptr, &t.filePart, nullptr);
  if (!r.ok()) return r;
  if (IsAllowedMediumCopyPair(sourceType, targetType) != 1)
    return MakeResult(2178, 'F',
                      Format("Internal error. Source and target image types are incompatible. Reasoncode is %d/%d. "
                             "QORV can not continue",
                             sourceType.value(), targetType.value()));
  r = GetImageTypeObjectKind(ctx, targetType, t.targetKind);
  if (r.ok()) r = GetObjectKindNameEx(ctx, t.targetKind, kLongName, kAsWritten, kKeepPunctuation, 0, t.targetKindName);
  if (!r.ok()) return r;
  // Joins the source's sampler with the target's kind: the disk asked for has to suit the sampler
  // the content comes from.
  t.diskNoun = Format("%s %s", t.sourceSamplerName.c_str(), t.targetKindName.c_str());
  r = GetImageTypeLabel(ctx, targetType, kLongName, kAsWritten, 1, kKeepPunctuation, kWithoutFamily, t.sourceVariant,
                        t.targetLabelPlain);
  if (!r.ok()) return r;
  ImageTypeInfo targetInfo;
  r = GetImageTypeInfo(ctx, targetType, targetInfo, present);
  if (!r.ok()) return r;
  if (present != 1)
    return MakeResult(2324, 'F',
                      Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                             "QORV can not continue.",
                             targetType.value()));
  t.targetVariant = FamilyVariantOfInfo(targetInfo);
  r = GetImageTypeSamplerType(ctx, targetType, t.targetSampler);
  if (r.ok())
    r = GetSamplerTypeName(ctx, t.targetSampler,
                           {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                        .familyVariant = t.targetVariant}},
                           nullptr, &t.targetShortName, nullptr);
  if (!r.ok()) return r;
  t.targetLabel = Format("%s %s", t.targetShortName.c_str(), t.targetLabelPlain.c_str());
  t.targetNoun = IsDiskKind(t.targetKind) ? t.targetLabel : Format("%s file", t.targetLabel.c_str());
  return r;
}

std::string LocationName(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  return text.name;
}

} // namespace

// The relation is symmetric: a pair allowed in one direction is allowed in the other, and a type
// may be copied to itself. A plain image and an HxC image of different models form no pair, so
// such a copy is refused.
int IsAllowedMediumCopyPair(ImageType s, ImageType t) {
  if (s == t) return 1;
  // A floppy disk and its images, and a plain image and its HxC twin.
  auto pair = [s, t](int a, int b) { return (s == a && t == b) || (s == b && t == a); };
  // Matches the disk type against every image type the given test accepts, in both directions.
  auto diskAndImage = [s, t](int disk, bool (*isImage)(ImageType)) {
    return (s == disk && isImage(t)) || (isImage(s) && t == disk);
  };
  const bool ok =
      diskAndImage(kImageTypeEmaxFloppyDisk, IsEmaxFloppyImageType) ||
      pair(kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage) ||
      pair(kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage) ||
      diskAndImage(kImageTypeAkaiFloppyDisk, IsAkaiFloppyImageType) ||
      pair(kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage) ||
      pair(kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage) ||
      pair(kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage) ||
      diskAndImage(kImageTypeEmuIIIOsFloppyDisk, IsEmuIIIOsFloppyImageType) ||
      pair(kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage);
  return ok ? 1 : 0;
}

namespace {

// One selected line while it is copied.
struct MediumCopyItem {
  ScreenLine line;
  // In drive mode, the pass made before a disk has been put in. It finds the drive through the
  // selected line but copies nothing.
  bool firstDrivePass = false;
  // The part of the progress bar for reading and again for writing, in thousandths. A single item
  // with its own bar takes all 1000 for each.
  int share = 1000;
  int count = 0;
  std::string numberText, targetFullName;
  int writeAttempted = 0;
  LocationRecord source;
  // 1 go on, 0 the user stopped, 2 stop the run, 3 this item failed but the next may follow, 4
  // data of the item is missing. The steps after a value other than 1 are skipped, except the
  // recording.
  int status = 1;
  std::string sourceFullName, workingName;
  // Starts with the noun and article alone, so that the report has them for an item that fails
  // before it is identified.
  CopyItemIdentity identity;
  int density = 0;
  LocationRecord target;
};

// One copy run over the selected items: the selection, how targets are named
// and where they go, each item read, identified, given a target and written,
// and in drive mode the next disk asked for.
class MediumCopyRun {
public:
  MediumCopyRun(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType)
      : ctx_(ctx), current_(current), depth_(depth), targetImageType_(targetImageType) {}

  EventObject* Run(int& outStatus);

private:
  void CheckSelection();
  void ChooseTargetNaming();
  void BeginItems();
  void StartItem(MediumCopyItem& item);
  void ShowReadingProgress(const MediumCopyItem& item);
  void ReadItem(MediumCopyItem& item);
  void IdentifyItem(MediumCopyItem& item);
  void ChooseItemTarget(MediumCopyItem& item);
  void WriteItem(MediumCopyItem& item);
  void RecordItemOutcome(MediumCopyItem& item);
  void AskForNextDisk(const MediumCopyItem& item);
  void ReturnToSelection();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const ImageType targetImageType_;
  // 1 go on, 0 stopped by the user, 2 ended by a failure. Handed to the caller when the run ends.
  int status_ = 1;
  int unshown_ = 1; // 1 the failure in `result_` is still to be shown, 2 shown
  ResultRecord result_ = InitResultRecord();
  CopyReportLists lists_;
  EventObject* selection_ = nullptr;
  // driveMode_ is 1 when the items are disks put into a drive. expected_ then stays 0, as the
  // number of disks is not known beforehand.
  int selected_ = 0, driveMode_ = 0, expected_ = 0;
  MediumCopyTexts t_;
  bool sameType_ = false;
  // The number of items: the selected lines, and in drive mode one more for each further disk put
  // in.
  int N_ = 0;
  // 0 each target is asked for, 1 targets are named automatically and one progress bar serves the
  // whole run.
  int level_ = 0;
  LocationRecord targetLocation_;
  std::string targetFolder_;
  CopySourceKind kind_;
  // loopEntered_ tells that the report has its header and must be finished. written_ tells that a
  // write was tried, whether or not it succeeded.
  int loopEntered_ = 0, written_ = 0;
  CopyReportTexts texts_;
  CopyReportSummary summary_;
  // Holds one medium at a time and is used again for the next, which saves an allocation of the
  // medium's size for each item.
  std::vector<std::uint8_t> image_;
  std::vector<std::uint8_t> contentWork_; // the items' gathered contents, one after the other
  std::vector<std::uint8_t> targetRoom_;  // an image file target's bytes on their way
  int remaining_ = 0;
  // Thousandths of the bar already given out in an automatic run; StartItem shares out the rest.
  double amountDone_ = 0;
  LocationRecord workingTarget_, targetDrive_;
  int targetDriveChosen_ = 0;
  LocationRecord inserted_;
  int haveInserted_ = 0;
  int itemCount_ = 0;
  CopySamplerTracking tracking_;
  std::size_t lineIndex_ = 0;
};

EventObject* MediumCopyRun::Run(int& outStatus) {
  outStatus = 1;
  // Opened before anything can fail, so that the close at the end fits every way through the
  // function.
  OpenCopyReportLists(ctx_, lists_, 0);
  CheckSelection();
  InitLocationForImageType(ctx_, targetImageType_, &targetLocation_);
  if (status_ == 1) ChooseTargetNaming();
  if (status_ == 1) {
    result_ = GetCopySourceKind(ctx_, t_.sourceType, kind_);
    if (!result_.ok()) status_ = 2;
  }
  // Also called after a failure: the buffer and the locations are then still set up, while the
  // report and the bar are left out and the loop below does not start.
  BeginItems();
  while (status_ == 1 && selection_ != nullptr && lineIndex_ < selection_->lines.size()) {
    MediumCopyItem item;
    item.line = selection_->lines[lineIndex_];
    if (item.line.selected != 1) {
      ++lineIndex_;
      continue;
    }
    // In drive mode the line stands for the drive and not for a disk already read, so the first
    // pass goes straight to the request for a disk.
    item.firstDrivePass = driveMode_ == 1 && haveInserted_ == 0;
    StartItem(item);
    // A first pass whose source could not be found goes in as well, so that its failure is shown
    // and recorded before the run stops.
    if (!item.firstDrivePass || item.status != 1) {
      item.identity.itemNoun = kind_.itemNoun;
      item.identity.article = kind_.article;
      if (item.status == 1 && level_ == 0) ShowReadingProgress(item);
      if (item.status == 1) ReadItem(item);
      if (item.status == 1) IdentifyItem(item);
      // Each item starts from the common target location, so a target chosen for the item before
      // does not carry over.
      item.target = workingTarget_;
      if (item.status == 1) ChooseItemTarget(item);
      if (item.status == 1) WriteItem(item);
      // Runs for every outcome, also a cancelled one, because the report and the counters need an
      // entry for each item tried.
      RecordItemOutcome(item);
    }
    // A listing moves on to the next line. Drive mode stays with its line and asks for another
    // disk until the user presses ESC or a failure stops the run.
    if (driveMode_ == 0) {
      ++lineIndex_;
      continue;
    }
    if (status_ != 1) break;
    AskForNextDisk(item);
  }

  if (status_ == 2 && !result_.ok() && (unshown_ == 1 || result_.severity == 'F'))
    current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  // Runs also after a stop or failure in the middle, so the items done up to then are reported.
  if (loopEntered_ == 1) {
    summary_.tracking = tracking_;
    FinishCopyReport(ctx_, lists_, texts_, summary_);
  }
  // Must come before ReturnToSelection, which sets the key to 'Z'; clearing it afterwards would
  // wipe that out.
  if (current_ != nullptr) current_->key = 0;
  outStatus = status_;
  CloseCopyReportLists(ctx_, lists_);
  // A copy to the same image type may have changed what the listing shows. A failed write counts
  // too, since written_ is set before the writing.
  if (sameType_ && selection_ != nullptr && written_ == 1) ReturnToSelection();
  return current_;
}

// The selection: its screen, the source type and the texts, and every selected line of the one image type.
void MediumCopyRun::CheckSelection() {
  static constexpr std::int32_t kWanted[] = {70, 273, 274, 282, 283, 4, 2, 284, 169, 280, 189, 281, 316, 317, 318, 321, 322};
  ItemSelectionCheck check;
  check.subcode = 1988;
  check.wantedTypes = kWanted;
  check.noListMode = 1;
  check.noneSelectedMode = 1;
  check.tooManyMode = 1;
  check.showFlag = 1;
  int st = 1;
  selection_ = CheckItemSelection(ctx_, current_, check, &selected_, &st, &result_);
  // CheckItemSelection is told to show its own failures, so this one is marked as shown and not
  // put up a second time.
  if (st != 1 || selection_ == nullptr) {
    status_ = 2;
    unshown_ = 2;
  }
  if (status_ == 1) {
    // Three of the accepted screens list drives; all the others list files or systems that can be
    // read without asking for a disk.
    driveMode_ = selection_->type == 70 || selection_->type == 4 || selection_->type == 316 ? 1 : 0;
    const ImageType sourceType = GetScreenImageType(ctx_, selection_->type);
    if (sourceType == kImageTypeNone)
      result_ = MakeResult(1989, 'F',
                           Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                                  "QORV can not continue.",
                                  selection_->type));
    else result_ = ComposeMediumCopyTexts(ctx_, sourceType, targetImageType_, t_);
    if (!result_.ok()) status_ = 2;
  }
  // Taken before the later checks. If one of them fails nothing is written, and written_ then
  // keeps the run from using it.
  sameType_ = status_ == 1 && t_.sourceType == targetImageType_;

  if (status_ == 1) {
    ImageType common{-3};
    // Called for its check: the texts above were composed for one source type and would be wrong
    // for a line of another.
    result_ = GetSelectedLinesImageType(
        ctx_, *selection_, 1991, 1992, "QORV does not allow copying a mix of different image types. QORV can not continue.",
        &common);
    if (!result_.ok()) status_ = 2;
  }
  if (status_ == 1 && driveMode_ == 1) {
    int same = 0;
    ImageType common = kImageTypeNotChosen;
    std::string commonLabel;
    result_ = CallGetCommonSelectionImageType(ctx_, *selection_, &same, &common, &commonLabel);
    if (!result_.ok()) status_ = 2;
    else driveMode_ = same == 1 ? 1 : 0;
  }
  if (status_ == 1 && driveMode_ == 0) expected_ = selected_;
  N_ = selected_;
}

// How targets are named (the automation level) and where they go; ESC on the second screen goes back to the first.
void MediumCopyRun::ChooseTargetNaming() {
  // Automatic naming is offered for copies from file to file with two items or more. Disks have to
  // be put in by hand, and a single file can be named directly.
  const bool askLevel = !IsDiskKind(t_.sourceKind) && !IsDiskKind(t_.targetKind) && N_ >= 2;
  int step = 1;
  int st = 1;
  while (step >= 1 && step <= 2) {
    if (step == 1) {
      if (!askLevel) {
        // A screen that is not needed is skipped in the direction of the last answer. With
        // askLevel false, step 1 leads on to step 2; after ESC there (st 0) step 1 is skipped
        // backwards to step 0, which ends the run.
        step += st == 1 ? 1 : -1;
        continue;
      }
      const int flags = Prefs().AutomaticProcessingFlags;
      AutomationAnswers offered{.targets = flags & 1};
      int shownFlag = 0;
      current_ = DefineAutomationPreferences(
          ctx_, current_, depth_,
          {.imageType = kImageTypeNone, .targetCode = kTargetBankFileShort, .codeGiven = 1, .askTargets = 1},
          &offered, &shownFlag, NumberAsOutcome(&st).get());
      if (st == 1) {
        level_ = offered.targets == 1 ? 1 : 0;
        // The choice lives in the lowest bit and the other bits must survive: flags 6 with level 1
        // becomes 7, flags 7 with level 0 becomes 6.
        Prefs().AutomaticProcessingFlags = (flags & ~1) | level_;
        ++step;
      } else {
        Prefs().AutomaticProcessingFlags = flags; // ESC leaves the stored choice as it was
        step = 0;
      }
    } else {
      // A floppy copied to a floppy is not asked about here, because the drive is chosen when the
      // disk is needed. The same holds for files named one by one.
      const bool askLocation = (t_.targetKind == kKindFloppyDisk && t_.sourceKind != kKindFloppyDisk) ||
                               t_.targetKind == kKindHardDisk || level_ == 1;
      if (!askLocation) {
        step += st == 1 ? 1 : -1;
        continue;
      }
      // Set up afresh at each visit, so that nothing from an earlier answer is left after going
      // back.
      InitLocationForImageType(ctx_, targetImageType_, &targetLocation_);
      ResultRecord chosen;
      int shownFlag = 0;
      current_ = CallSelectTargetLocation(
          ctx_, current_, depth_,
          {.imageType = targetImageType_, .samplerType = t_.sourceSampler, .nameVariant = t_.sourceVariant},
          &targetLocation_, &chosen, &shownFlag, &st);
      if (st == 1) {
        if (!IsDiskKind(t_.targetKind)) {
          // For files the location serves as a folder into which the automatic names are put.
          FileNameRecord folder;
          BuildFileNameRecord(ctx_, targetLocation_, &folder);
          targetFolder_ = folder.folder;
        }
        step = 3;
      } else if (st == 0) {
        step = 1;
      } else {
        step = 0;
      }
    }
  }
  if (step == 0) {
    // Both ways out arrive at step 0: st 2 is a failure, treated as shown by its screen, and any
    // other value means the user turned back from the first question.
    status_ = st == 2 ? 2 : 0;
    if (st == 2) unshown_ = 2;
  }
}

// The report's header and texts, the buffers, and the bar of an automatic run.
void MediumCopyRun::BeginItems() {
  if (status_ == 1) {
    loopEntered_ = 1;
    AddCopyReportHeader(lists_);
    texts_.sourceNoun = t_.sourceNoun;
    texts_.sourceLabel = t_.sourceLabel;
    texts_.sourceSamplerName = t_.sourceSamplerName;
    texts_.sourceSamplerFilePart = t_.filePart;
    texts_.targetKindName = t_.targetKindName;
    texts_.targetLabelPlain = t_.targetLabelPlain;
    texts_.sourceKind = t_.sourceKind;
    texts_.targetKind = t_.targetKind;
    // The number of disks can grow during the run, so they get a fixed width; for files it follows
    // from the count, as 2 digits for 12 files.
    texts_.numberWidth = IsDiskKind(t_.sourceKind) ? 2 : DigitsOf(N_);
    summary_.expected = expected_;
  }
  // fullSize may be 0 after an earlier failure, which leaves the least size. The views in
  // IdentifyItem and WriteItem cover fullSize bytes and rely on the buffer being no shorter.
  image_.assign(std::max<std::size_t>(static_cast<std::size_t>(std::max(kind_.fullSize, 0)), kMediumReadWork), 0);
  remaining_ = N_;
  if (status_ == 1 && level_ == 1) {
    BeginProgressLevel(ctx_, "COPY PROCESS IN PROGRESS",
                       Format("QORV is copying the selected %ss", t_.sourceNoun.c_str()),
                       Format("to %ss", t_.targetNoun.c_str()), 1, 0);
    ShowProgressLevel(ctx_, 0);
    // One step for each item; at least 1, so the total is not 0.
    BeginProgressStep(ctx_, 0, 0, std::max(N_, 1), 1000);
  }
  workingTarget_ = targetLocation_;
  targetDrive_ = targetLocation_;
}

// The item's number and share, and its source: the disk put in, the operating system or the line's location.
void MediumCopyRun::StartItem(MediumCopyItem& item) {
  // The rest of the bar is divided by twice the items left, one half each for reading and writing.
  // With 3 items the shares are 166, then (1000 - 332) / 4 = 167, then (1000 - 666) / 2 = 167,
  // 1000 in all. Since the rest is divided anew, rounding and failed items are made up for by the
  // later ones.
  if (level_ == 1) item.share = static_cast<int>((1000 - amountDone_) / (2.0 * std::max(remaining_, 1)));
  item.count = itemCount_ + 1;
  // Disks read "3", files "3/12".
  item.numberText = IsDiskKind(t_.sourceKind) ? Format("%d", item.count) : Format("%d/%d", item.count, N_);
  item.targetFullName = LocationName(ctx_, workingTarget_);
  unshown_ = 1;
  // Cleared for each item, because RecordItemOutcome judges by result_ and would otherwise see the
  // failure of the item before.
  result_ = InitResultRecord();

  bool found = true;
  // The disk put in comes before the line's own location. Systems are found through the list of
  // systems, the rest through the list of locations, both by lineNumber.
  if (haveInserted_ == 1) {
    item.source = inserted_;
  } else if (IsEmuIIIOsFloppyImageType(t_.sourceType)) {
    int ok = 0;
    OsInfo* os = selection_->source.osList ? GetNthOsNode(ctx_, *selection_->source.osList, item.line.lineNumber, &ok) : nullptr;
    if (os != nullptr && ok == 1) item.source = os->location;
    else found = false;
  } else {
    int ok = 0;
    const LocationRecord* l =
        selection_->source.locations ? GetNthLocation(*selection_->source.locations, item.line.lineNumber, &ok) : nullptr;
    if (l != nullptr && ok == 1) item.source = *l;
    else found = false;
  }
  if (!found) {
    // Status 4 stops the run: a line without its data means the listing and the memory behind it
    // disagree.
    item.status = 4;
    result_ = MakeResult(1994, 'F',
                         Format("Inconsistency problem. Image information about selected item %d of type %d can not "
                                "be found in the internal memory. QORV can not continue.",
                                item.line.number, item.line.ownerType));
    return;
  }
  item.sourceFullName = LocationName(ctx_, item.source);
  if (!IsDiskKind(t_.sourceKind)) {
    FileNameRecord parts;
    BuildFileNameRecord(ctx_, item.source, &parts);
    // The base name stands in when the file has no working name.
    item.workingName = parts.workingName.empty() ? parts.baseName : parts.workingName;
    summary_.sourceFound = 1;
    summary_.lastSourcePath = item.source.fullPath;
  }
}

void MediumCopyRun::ShowReadingProgress(const MediumCopyItem& item) {
  const std::string first = IsDiskKind(t_.sourceKind)
                                ? Format("QORV is reading %s #%d in drive %s", t_.sourceNoun.c_str(), item.count,
                                         item.sourceFullName.c_str())
                                : Format("QORV is reading %s", ShortenReportName(ctx_, item.sourceFullName, 62, 0).c_str());
  std::string second;
  if (IsDiskKind(t_.targetKind))
    second = t_.sourceKind == kKindFloppyDisk && t_.targetKind == kKindFloppyDisk && itemCount_ == 0
                 ? Format("for being copied to another %s", t_.targetNoun.c_str())
                 : Format("for being copied to %s %s in drive %s", GetIndefiniteArticle(ctx_, t_.targetNoun, 0).c_str(),
                          t_.targetNoun.c_str(), LocationName(ctx_, targetDrive_).c_str());
  else
    second = Format("for being copied to %s %s", GetIndefiniteArticle(ctx_, t_.targetNoun, 0).c_str(),
                    t_.targetNoun.c_str());
  BeginProgressLevel(ctx_, Format("PROCESSING ITEM %s - COPY PROCESS IN PROGRESS", item.numberText.c_str()), first,
                     second, 1, 0);
  ShowProgressLevel(ctx_, 0);
  // Reading has this bar for itself; WriteItem opens a new one for the writing.
  BeginProgressStep(ctx_, 0, 0, 1000, 1000);
  amountDone_ = 0;
}

void MediumCopyRun::ReadItem(MediumCopyItem& item) {
  // The buffer still holds the item before. Without the clearing, areas this read does not fill
  // would be identified and written with old bytes.
  std::fill(image_.begin(), image_.end(), 0);
  ImageAreaRead read;
  read.selector = 3;
  read.placement = 1;
  read.location = item.source;
  read.progressShare = item.share;
  read.progressFlag = 1;
  read.progressLevel = 0;
  read.progressStep = 0;
  read.redraw = 0;
  std::int32_t d = 0;
  result_ = ReadImageToBuffers(ctx_, read, nullptr, image_.data(), &d);
  if (!result_.ok()) item.status = 3;
  else item.density = std::clamp<std::int32_t>(d, 0, 2);
  if (item.status == 1 && IsDiskKind(t_.sourceKind)) AdvanceProgress(ctx_, 0, 0, 0, item.share);
}

void MediumCopyRun::IdentifyItem(MediumCopyItem& item) {
  CopyItemRequest q;
  q.sourceImageType = t_.sourceType;
  q.sourceSamplerType = t_.sourceSampler;
  q.targetImageType = targetImageType_;
  q.source = item.source;
  // The buffer may be longer than the medium, so the view is cut to the medium's size.
  q.image = std::span<const std::uint8_t>(image_.data(), static_cast<std::size_t>(kind_.fullSize));
  q.density = item.density;
  q.sourceNoun = t_.sourceNoun;
  q.sourceMediumWord = t_.mediumWord;
  q.sourceSamplerName = t_.sourceSamplerName;
  q.targetLabelPlain = t_.targetLabelPlain;
  q.kind = kind_;
  q.contentWork = &contentWork_;
  int idStatus = 1;
  result_ = IdentifyCopyItem(ctx_, q, item.identity, tracking_, &idStatus);
  if (idStatus != 1) item.status = idStatus;
  // The name is kept while all items so far have the same sampler type, since one name can not
  // stand for a mixed run.
  if (item.status == 1 && tracking_.mixed == 0) summary_.itemSamplerName = item.identity.itemSamplerName;
}

// The target: named automatically, a disk put in, or a file asked for.
void MediumCopyRun::ChooseItemTarget(MediumCopyItem& item) {
  CopyTargetRequest tq;
  tq.automationLevel = level_;
  tq.targetFolder = targetFolder_;
  tq.numberText = item.numberText;
  tq.itemCount = item.count;
  tq.sourceKind = t_.sourceKind;
  tq.targetKind = t_.targetKind;
  tq.targetImageType = targetImageType_;
  tq.sourceNoun = t_.sourceNoun;
  tq.sourceFullName = item.sourceFullName;
  tq.sourceWorkingName = item.workingName;
  tq.sourceSamplerName = t_.sourceSamplerName;
  tq.diskNoun = t_.diskNoun;
  tq.sourceSamplerType = t_.sourceSampler;
  tq.sourceVariant = t_.sourceVariant;
  tq.density = item.density;
  tq.densityText = kDensityTexts[item.density];
  // An outcome that no step sets counts as cancelled, so nothing is written without a target that
  // was found.
  int outcome = kCopyTargetCancelled;
  if (level_ == 1) {
    result_ = NameCopyTargetAutomatically(ctx_, tq, item.identity, &item.target, &outcome);
  } else if (IsDiskKind(t_.targetKind)) {
    // targetDrive_ and targetDriveChosen_ belong to the run, so the choice made for one item is
    // there for the next.
    current_ = SelectCopyTargetDisk(ctx_, current_, depth_, tq, item.identity, &targetDrive_, &targetDriveChosen_,
                                    &item.target, &result_, &outcome);
    // The screens show their own failures. Automatic naming has no screen, so its failure stays
    // unshown and RecordItemOutcome puts it up.
    if (outcome == kCopyTargetFailed || outcome == kCopyTargetStop) unshown_ = 2;
  } else {
    current_ = AskCopyTargetFile(ctx_, current_, depth_, tq, item.identity, &item.target, &result_, &outcome);
    if (outcome == kCopyTargetFailed) unshown_ = 2;
  }
  // A failure at one target costs this item alone, unless its severity is 'F'; a stop ends the
  // run.
  item.status = outcome == kCopyTargetFound    ? 1
                : outcome == kCopyTargetFailed ? 3
                : outcome == kCopyTargetStop   ? 2
                                               : 0;
  // Until here the name is that of the common location; the report gets the real target once there
  // is one.
  if (item.status == 1) item.targetFullName = LocationName(ctx_, item.target);
}

void MediumCopyRun::WriteItem(MediumCopyItem& item) {
  // Both marks are set before the write, so that a write that fails is still reported as tried.
  item.writeAttempted = 1;
  written_ = 1;
  if (level_ == 0) {
    const std::string first = IsDiskKind(t_.sourceKind)
                                  ? Format("QORV is copying %s #%d in drive %s", t_.sourceNoun.c_str(), item.count,
                                           item.sourceFullName.c_str())
                                  : Format("QORV is copying %s", ShortenReportName(ctx_, item.sourceFullName, 62, 0).c_str());
    const std::string second = IsDiskKind(t_.targetKind)
                                   ? Format("to the %s in drive %s", t_.diskNoun.c_str(), item.targetFullName.c_str())
                                   : Format("to %s", ShortenReportName(ctx_, item.targetFullName, 75, 0).c_str());
    BeginProgressLevel(ctx_, Format("PROCESSING ITEM %s - COPY PROCESS IN PROGRESS", item.numberText.c_str()), first,
                       second, 1, 0);
    ShowProgressLevel(ctx_, 0);
    BeginProgressStep(ctx_, 0, 0, 1000, 1000);
    amountDone_ = 0;
  } else {
    // The share for reading is counted here, when the reading is over, and the one for writing
    // after the write. An item that fails earlier adds nothing, which leaves its part to the items
    // after it.
    amountDone_ += item.share;
  }
  ImageFileWriteRequest w;
  w.writeMode = kWriteImageWhole;
  w.imageLaidSource = 1;
  w.target = item.target;
  w.akaiDensity = item.density;
  // The buffer goes out as it was read, so content found invalid is copied unchanged.
  w.source = std::span<const std::uint8_t>(image_.data(), static_cast<std::size_t>(kind_.fullSize));
  w.progressShare = item.share;
  w.progressOn = 1;
  w.progressLevel = 0;
  w.progressStep = 0;
  // targetRoom_ is passed in so that its room is used again for the next item.
  result_ = WriteCopyTarget(ctx_, w, &targetRoom_);
  if (!result_.ok()) item.status = 3;
  else if (IsDiskKind(t_.targetKind)) AdvanceProgress(ctx_, 0, 0, 0, item.share);
  if (level_ == 1) amountDone_ += item.share;
}

// The outcome: the report's entry, the failure shown, and whether the run goes on.
void MediumCopyRun::RecordItemOutcome(MediumCopyItem& item) {
  // A cancelled item counts among the failures too.
  if (item.status == 1) ++summary_.successes;
  else ++summary_.failures;
  CopyReportEntry entry;
  entry.itemCount = item.count;
  // Stored before the status is rewritten below, because the report has to tell a failed item (3)
  // from missing data (4).
  entry.status = item.status;
  entry.identity = item.identity;
  entry.sourceFullName = item.sourceFullName;
  entry.writeAttempted = item.writeAttempted;
  entry.targetFullName = item.targetFullName;
  entry.failure = result_;
  AddCopyReportEntry(ctx_, lists_, texts_, entry);
  if (item.status != 1 && item.status != 0 && !result_.ok() && (unshown_ == 1 || result_.severity == 'F'))
    current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  if (item.status != 1 && item.status != 0) unshown_ = 2;
  // Missing data or severity 'F' ends the run. A status 3 with a lesser severity becomes 1: one
  // unreadable file among ten is reported and the other nine are still copied.
  if (item.status == 4 || result_.severity == 'F') item.status = 2;
  if (item.status == 3) item.status = 1;
  status_ = item.status;
  // In drive mode the number left is not known, so it is not counted down.
  if (driveMode_ == 0) --remaining_;
  ++itemCount_;
  summary_.itemsCounted = itemCount_;
  if (level_ == 1) AdvanceProgress(ctx_, 0, 0, 0, itemCount_);
}

// Drive mode: the next disk in the same drive, or ESC.
void MediumCopyRun::AskForNextDisk(const MediumCopyItem& item) {
  const std::string noun = UpperCaseCopy(t_.sourceNoun);
  DriveState prompt;
  InitDriveState(ctx_, &prompt);
  // The drive of the last disk is offered again; before the first disk it is the one of the
  // selected line.
  const LocationRecord& at = haveInserted_ == 1 ? inserted_ : item.source;
  prompt.driveLetter = plat::RawDriveLetter(at.device.path);
  prompt.addressScheme = at.addressScheme;
  prompt.imageType = t_.sourceType;
  prompt.samplerType = kSamplerNone;
  prompt.diskCheck = 1;
  prompt.diskRequired = 1;
  prompt.driveFirst = 1;
  prompt.driveChange = 1;
  prompt.role = 0;
  prompt.promptTitle = item.firstDrivePass
                           ? Format("PLEASE INSERT %s %s OR PRESS ESCAPE", GetIndefiniteArticle(ctx_, noun, 1).c_str(),
                                    noun.c_str())
                           : Format("PLEASE INSERT THE NEXT %s OR PRESS ESCAPE", noun.c_str());
  prompt.writeAccess = 0;
  prompt.inUseCheck = 1;
  prompt.expectedContent = 2;
  prompt.rememberDrive = 1;
  prompt.acceptCurrent = 1;
  prompt.tolerateDiskError = 0;
  prompt.diskInfoOption = 0;
  ResultRecord opened;
  int shownFlag = 0;
  int st = 1;
  current_ = DriveChecks(ctx_).OpenDriveDevice(ctx_, current_, depth_, selection_, 5, &prompt, {}, &opened, &shownFlag,
                                               &st);
  if (st == 1) {
    inserted_ = prompt.driveInfo.location;
    // The drive's location is given the source type, since StartItem takes it over as the item's
    // source.
    inserted_.imageType = t_.sourceType;
    haveInserted_ = 1;
    // The first disk is already counted in N_ through the selected line, so the number grows from
    // the second on: after three disks put in for one line it is 3.
    if (itemCount_ > 0) ++N_;
    // The loop starts at the top and comes to the first selected line again. That line serves as
    // the occasion for the pass; the source is now inserted_.
    lineIndex_ = 0;
  } else if (st == 0) {
    // ESC ends the run without a failure, and the report still covers the disks copied.
    status_ = 0;
  } else {
    status_ = 2;
    unshown_ = 2;
    result_ = opened;
  }
  (void)DriveChecks(ctx_).UpdateOverviewReturnRequest(ctx_, current_, st, prompt.changeRequested, 5);
}

// A copy to the selection's own type ends on the selection's screen, its key set to 'Z'.
void MediumCopyRun::ReturnToSelection() {
  int above = 0;
  bool reached = false;
  // The way down is counted before any screen is popped. If no screen of the selection's type is
  // found, all screens stay and the key is left alone.
  for (EventObject* s = current_; s != nullptr; s = s->parent) {
    if (s->type == selection_->type) {
      reached = true;
      break;
    }
    ++above;
  }
  if (!reached) return;
  for (int k = 0; k < above && current_ != nullptr; ++k) current_ = PopEventObject(ctx_, current_, depth_);
  if (current_ != nullptr) current_->key = 'Z';
}

} // namespace

EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType,
                            FlowOutcome* statusOut) {
  OutcomeAsNumber outcome(statusOut);
  int ownStatus = 1;
  // Run needs a place for its status even when the caller asks for none; ownStatus serves then and
  // is dropped.
  int& outStatus = outcome.get() != nullptr ? *outcome.get() : ownStatus;
  return MediumCopyRun(ctx, current, depth, targetImageType).Run(outStatus);
}

} // namespace qorv
