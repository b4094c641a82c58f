/*
 * Lets the user take a drive from a scanned list, and fills and copies the request that steers
 * this. A run clears the request's results, prepares names, partition settings and the screen
 * header, and then repeats passes: push a list screen, scan the drives into it, read keys, pop it.
 * The passes share the letter, scheme, scan settings and view state, so a key that needs a new
 * scan just changes those and asks for another pass. A drive must pass CheckDriveAndDisk before it
 * is taken. The choice then goes into the request and perhaps into the folder preferences; the
 * status is 1 taken, 0 left, 2 failed.
 */
#include "browse/drive_selection.h"

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "records/partition_records.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

#include <algorithm>
#include <vector>

#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "catalogue/image_maps.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "browse/partition_profile_entry.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/list_screen.h"
#include "screen/list_view.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {

std::unique_ptr<DriveSelection> NewDriveSelection(CallContext& ctx) {
  auto s = std::make_unique<DriveSelection>();
  ClearDriveSelection(ctx, s.get());
  return s;
}

// The whole object is replaced first, so anything set before the call is lost, and the schemes,
// flags and chosen drive have to be filled in afterwards.
void ClearDriveSelection(CallContext& ctx, DriveSelection* s) {
  if (s == nullptr) return;
  *s = DriveSelection();
  InitAddressScheme(ctx, &s->addressScheme);
  InitAddressScheme(ctx, &s->markScheme);
  InitAddressScheme(ctx, &s->excludedScheme);
  InitAddressScheme(ctx, &s->startScheme);
  // Preferences are turned into exactly 0 or 1, because later tests compare with 1: a stored 5
  // taken over as it is would fail the rememberDrive test in HandOverChoice.
  s->rememberDrive = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  s->warnUnavailable = Prefs().WarnUnavailableDrives != 0 ? 1 : 0;
  s->tolerateDiskError = Prefs().InconsistentSizeWarnings != 0 ? 1 : 0;
  InitDriveInfo(ctx, 0, &s->chosenDrive);
}

// Derives the starting device path. Image types of object kind 3 or 4 take their default device
// from the folder preferences, others the drive letter of their folder: a folder on E: gives
// \\.\E:. Without a letter C is used, and an image type whose object kind cannot be found gets H:.
void InitDriveSelection(CallContext& ctx, ImageType imageType, DriveSelection* s) {
  if (s == nullptr) return;
  ClearDriveSelection(ctx, s);
  s->imageType = imageType;
  s->markMode = 1;
  s->markSource = 2;
  const ImageType type = imageType == kImageTypeWavAlias ? kImageTypeWav : imageType;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, type, kind).ok()) {
    s->devicePath = "\\\\.\\H:";
  } else if ((kind == 3 || kind == 4) && type >= 0 && type < kDefaultDeviceCount) {
    s->devicePath = FolderPrefs().defaultDevices[static_cast<std::size_t>(type)].path;
  } else {
    int found = 0;
    const char letter = GetPathDriveLetter(ctx, 1, GetTypeFolder(ctx, type), &found);
    s->devicePath = Format("\\\\.\\%c:", found != 0 && letter != 0 ? letter : 'C');
  }
}

// Role 1 makes the texts say "target " when no noun prefix is given, and makes legend keys other
// than Enter show details instead of taking the drive.
void ResetDriveSelection(CallContext& ctx, ImageType imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->role = 1;
  s->fromDriveScreen = 0;
}

// The flags are set after InitDriveSelection, which would reset them. fromDriveScreen 1 lets the
// run replace the drive screen it is started on; pushEntryScreen 1 asks for a screen for the taken
// drive.
void InitDriveScreenSelection(CallContext& ctx, ImageType imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->pushEntryScreen = 1;
  s->inUseCheck = 1;
  s->nameByImageType = 0;
  s->fromDriveScreen = 1;
  s->allowRelatedType = 0;
}

// Changes only the drive, marking and image type fields, so the role, texts and check options of
// the request survive. The device path becomes a folder path here, of which the run reads just the
// letter. Mark source 3 points the marking at the drive of the replaced screen.
void PrepareDriveScreenSelection(CallContext& ctx, ImageType imageType, DriveSelection* s) {
  if (s == nullptr) return;
  s->fromDriveScreen = 1;
  s->devicePath = GetTypeFolder(ctx, imageType);
  InitAddressScheme(ctx, &s->addressScheme);
  s->markMode = 3;
  s->markSource = 3;
  s->imageType = imageType;
}

// A member-wise copy: openCatalogue refers to the same catalogue in the copy as in the source.
// Null gives null.
std::unique_ptr<DriveSelection> CopyDriveSelection(CallContext&, const DriveSelection* s) {
  return s != nullptr ? std::make_unique<DriveSelection>(*s) : nullptr;
}

namespace {

char LetterOf(CallContext& ctx, const std::string& path) {
  int found = 0;
  const char letter = GetPathDriveLetter(ctx, 1, path, &found);
  return found != 0 ? letter : 0;
}

// The list screen of an image type's drives.
int ListEventType(ImageType imageType) {
  // 0 in the traits means that the image type has no drive list screen of its own. The list is
  // then shown as type 212, but IsDriveScreen stays false, so HandOverChoice pushes no screen for
  // the taken drive.
  const std::int32_t screen = ImageScreenTraitsOf(imageType).driveListScreen;
  return screen != 0 ? screen : 212;
}

bool IsDriveScreen(ImageType imageType) { return ImageScreenTraitsOf(imageType).driveListScreen != 0; }

// View bytes hold the value plus one, so that 0 can mean not set: byte 1 reads as 0, byte 3 as 2
// and byte 0 as -99. A test for >= 0 thus tells a set value from a missing one.
int ViewByte(const ViewState& v, std::size_t i) { return v[i] == 0 ? -99 : static_cast<int>(v[i]) - 1; }

} // namespace

namespace {

// kNone keeps the passes and the key loop running; the other values stop both. EndPass sets it
// together with the status.
enum class PassEnd { kNone, kChosen, kLeft, kFailed };

// One call of the drive selection: the request, the passes of the drive
// list and the drive the user takes. Each pass scans the drives into a new
// list screen and reads keys on it until a drive is taken, the user leaves,
// or a key asks for another scan.
class DriveSelectionRun {
public:
  DriveSelectionRun(CallContext& ctx, int* depth, DriveSelection* request, int progressLevelBase)
      : ctx_(ctx), depth_(depth), request_(request), sel_(request), progressLevelBase_(progressLevelBase),
        level_(progressLevelBase + 1) {}

  // Status 1 survives only together with a taken drive; any other end that still has 1 counts as
  // left. HandOverChoice must wait until the passes are over, because it pushes the drive screen
  // onto what remains after the list is popped.
  EventObject* Run(EventObject* current, ResultRecord* result, int* status) {
    current_ = current;
    StartRequest();
    if (Prepare()) {
      RunPasses();
      if (st_ == 1 && end_ == PassEnd::kChosen)
        HandOverChoice();
      else if (st_ == 1)
        st_ = 0;
    }
    return Finish(result, status);
  }

private:
  // The results of the request start cleared.
  void StartRequest() {
    DriveSelection& q = *request_;
    // Until a drive passes its check the request answers with its own starting path. startScheme
    // keeps the scheme that CheckAndTakeDrive later compares with to tell whether the drive
    // changed.
    q.chosenDevicePath = q.devicePath;
    q.startScheme = q.addressScheme;
    q.driveChanged = q.currentFound = 0;
    q.writable = -2;
    q.driveCheckState = 0;
    q.diskState = -2;
    q.diskConfirmed = 0;
    letter_ = LetterOf(ctx_, q.devicePath);
    scheme_ = q.addressScheme;
    InitAddressScheme(ctx_, &driveScreenScheme_);
    imageType_ = q.imageType == kImageTypeWavAlias ? kImageTypeWav : q.imageType;
    InitScreenHeader(ctx_, header_);
  }

  bool Fail(const ResultRecord& failure) {
    r_ = failure;
    st_ = 2;
    return false;
  }

  // Returns the screen the caller has to go on with, as the one passed in may have been popped. A
  // failure already shown is not shown again unless its severity is 'F'. On success the result is
  // reset; otherwise the screen's key is cleared, so that the caller does not act on an old one.
  EventObject* Finish(ResultRecord* result, int* status) {
    EventObject* screen = current_;
    if (st_ == 2 && !r_.ok() && (!shown_ || r_.severity == 'F')) screen = ShowResultScreen(ctx_, r_, screen, 0, depth_);
    if (result != nullptr) *result = st_ == 1 ? InitResultRecord() : r_;
    if (status != nullptr) *status = st_;
    if (st_ != 1 && screen != nullptr) screen->key = 0;
    return screen;
  }

  // Everything before the first pass; false after a failure.
  bool Prepare() {
    // The order matters. The take-over sets the image type and request that the later steps read,
    // the names step finds the object kind that the partition step needs, and the list screen
    // comes last because it pops the screen that the partition step still writes to.
    if (request_->fromDriveScreen == 1 && current_ != nullptr && !TakeOverDriveScreen()) return false;
    if (sel_->openCatalogue != nullptr && sel_->openCatalogue->open == 1)
      return Fail(MakeResult(1678, 'F',
                             "Internal error. No disk device should be open when trying to change a drive. QORV can "
                             "not continue."));
    if (!ReadTypeNames()) return false;
    if (!TakePartitionSettings()) return false;
    return DescribeListScreen();
  }

  // A drive screen of the main loop is replaced by the selection, which then
  // works on a copy of the request prepared for that screen.
  bool TakeOverDriveScreen() {
    EventObject* screen = current_;
    int nounClass = -1, listFlag = 0, menuFlag = 0;
    const ResultRecord d = DescribeEventType(ctx_, screen, screen->type, {},
                                             {.nounClass = &nounClass, .listFlag = &listFlag, .menuFlag = &menuFlag});
    if (!d.ok()) return Fail(d);
    const bool driveList = (nounClass == 1 || nounClass == 4 || nounClass == 6) && listFlag == 1 && menuFlag == 0;
    // A screen that is no drive list, or that holds no device or location, stays in place, and the
    // selection runs on the caller's own request.
    if (!driveList || !screen->source.locations || screen->source.locations->empty() || !screen->source.device)
      return true;
    const LocationRecord& shown = (*screen->source.locations)[0];
    driveScreenCase_ = true;
    imageType_ = GetScreenImageType(ctx_, screen->type);
    if (screen->type == 90 || screen->type == 217) imageType_ = shown.imageType;
    driveScreenPath_ = screen->source.device->path;
    driveScreenScheme_ = shown.addressScheme;
    letter_ = LetterOf(ctx_, driveScreenPath_);
    scheme_ = driveScreenScheme_;
    scanState_ = screen->viewState;
    // Working on a copy keeps the caller's settings; HandOverChoice carries the results back. The
    // copy already has startScheme, since StartRequest ran before.
    copy_ = CopyDriveSelection(ctx_, request_);
    PrepareDriveScreenSelection(ctx_, imageType_, copy_.get());
    sel_ = copy_.get();
    // The scan that replaces a drive screen gives no warnings about unusable drives; later scans
    // of this call follow warnUnavailable again.
    firstScanSilent_ = true;
    return true;
  }

  // The image type must be described; its names and the request's texts
  // make the titles.
  bool ReadTypeNames() {
    const DriveSelection& sel = *sel_;
    markScheme_ = sel.markSource == 0 ? sel.markScheme : sel.markSource == 3 ? driveScreenScheme_ : sel.addressScheme;
    companion_ = IsPartitionedDrive(imageType_)
                     ? (sel.companionImageType == kImageTypeNotChosen
                            ? ImageMediumTraitsOf(imageType_).defaultPartitionMember
                                                                      : sel.companionImageType)
                     : kImageTypeNotChosen;
    r_ = GetImageTypeObjectKind(ctx_, imageType_, objectKind_);
    if (!r_.ok()) return Fail(r_);
    std::string label;
    r_ = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                           kFirstFamilyVariant, label);
    if (!r_.ok()) return Fail(r_);
    if (sel.samplerType == kSamplerNone) {
      SamplerType samplerType = kSamplerNone;
      r_ = GetImageTypeSamplerType(ctx_, imageType_, samplerType);
      if (!r_.ok()) return Fail(r_);
    }
    // The space belongs to the prefix, so that it vanishes with it from texts such as "QORV is
    // looking for %sdrives". The prefix takes at most 20 characters, and the name prefix below at
    // most 55: 52 and " - ".
    nounPrefix_ = IsGivenText(sel.nounPrefix) ? sel.nounPrefix.substr(0, 19) + " " : std::string();
    if (nounPrefix_.empty() && sel.role == 1) nounPrefix_ = "target ";
    upperNounPrefix_ = UpperCaseCopy(nounPrefix_);
    article_ = UpperCaseCopy(nounPrefix_.empty() ? std::string("a") : GetIndefiniteArticle(ctx_, nounPrefix_, 0));
    namePrefix_ = IsGivenText(sel.name) ? UpperCaseCopy(sel.name.substr(0, 52)) + " - " : std::string();
    listType_ = ListEventType(imageType_);
    return true;
  }

  // Partition scanning: as the replaced drive screen last had it, or from
  // the request and the remembered preferences.
  bool TakePartitionSettings() {
    // The screen's settings count only when both the partition type and the scan switch are set
    // there and the type is allowed for the image type; otherwise the request and the preferences
    // decide.
    const bool fromState =
        driveScreenCase_ && ViewByte(scanState_, kViewPartitionType) >= 0 && ViewByte(scanState_, kViewScanOn) >= 0 &&
        IsPartitionTypeAllowed(ctx_, ViewByte(scanState_, kViewPartitionType), imageType_, 0, 0) == 1;
    if (fromState)
      TakePartitionSettingsOfTheScreen();
    else
      TakePartitionSettingsOfTheRequest();
    if (partitionable_) {
      r_ = GetPartitionTypeInfo(ctx_, partitionType_, partitionInfo_);
      if (!r_.ok()) return Fail(r_);
    }
    // -1 means no choice yet: with scanning on the first list shows disks, with scanning off
    // drives.
    if (disksMode_ < 0) disksMode_ = scanOn_;
    if (driveScreenCase_) {
      SetScreenPartitionChoice(ctx_, current_, partitionable_ ? 0 : 2, 3, partitionType_, scanOn_, profileIndex_,
                               noProfile_, profileUse_, disksMode_);
      scanState_ = current_->viewState;
    }
    return true;
  }

  void TakePartitionSettingsOfTheScreen() {
    partitionType_ = ViewByte(scanState_, kViewPartitionType);
    partitionable_ = true;
    scanOn_ = ViewByte(scanState_, kViewScanOn) == 0 ? 0 : 1;
    if (ViewByte(scanState_, kViewAskProfile) >= 0) noProfile_ = ViewByte(scanState_, kViewAskProfile);
    if (ViewByte(scanState_, kViewProfileMode) >= 0) profileUse_ = ViewByte(scanState_, kViewProfileMode);
    const int stored = ViewByte(scanState_, kViewProfile);
    // Without profile use the stored value is just kept. With it the default profile of the
    // partition type is looked up, given the stored one, unless noProfile_ rules profiles out with
    // -1.
    profileIndex_ = profileUse_ == 0   ? stored
                    : noProfile_ == 0 ? GetDefaultPartitionProfile(ctx_, partitionType_, stored, imageType_, 0)
                                      : -1;
    const int listDisks = ViewByte(scanState_, kViewListDisks);
    if (listDisks == 0 || listDisks == 1) disksMode_ = listDisks;
  }

  void TakePartitionSettingsOfTheRequest() {
    const DriveSelection& sel = *sel_;
    // A current drive that is a partition turns scanning on with its profile.
    const bool schemePartitioned = sel.forceScan == 0 && scheme_.partitioned == kMarkerYes &&
                                   sel.markMode == 1 && (sel.markSource == 0 || sel.markSource == 2);
    // An explicit partition type wins, then that of the current partition, else 0. A type that is
    // not allowed, or an object kind other than 3 and 4, leaves scanning off and the partition
    // keys out of the legend.
    partitionType_ = sel.partitionType != -1 ? sel.partitionType
                     : schemePartitioned     ? scheme_.profile.partitionType
                                             : 0;
    partitionable_ = partitionType_ >= 0 && IsPartitionTypeAllowed(ctx_, partitionType_, imageType_, 0, 0) == 1 &&
                     (objectKind_ == 3 || objectKind_ == 4);
    if (!partitionable_) return;
    auto& prefs = PrefTables();
    // The image type is clamped into the preference tables, so one outside them uses the first or
    // last row.
    const auto it = static_cast<std::size_t>(std::clamp(imageType_.value(), 0, kImageTableSize - 1));
    const auto pt = static_cast<std::size_t>(partitionType_);
    noProfile_ = sel.noProfile;
    // This writes to the preference tables themselves, so a forced scan stays switched on for
    // later selections with the same image type and partition type.
    if (sel.forceScan == 1) prefs.PartitionScanEnabled[it][pt] = 1;
    if (schemePartitioned) {
      prefs.PartitionScanEnabled[it][pt] = 1;
      noProfile_ = 0;
      profileIndex_ = scheme_.profile.id;
      if (sel.markSource == 0 && LetterOf(ctx_, sel.markPath) != 0) letter_ = LetterOf(ctx_, sel.markPath);
    }
    if (sel.profileUse != -1) prefs.PartitionScanFlagB[it][pt] = sel.profileUse;
    scanOn_ = prefs.PartitionScanEnabled[it][pt] == 1 ? 1 : 0;
    profileUse_ = prefs.PartitionScanFlagB[it][pt] == 1 ? 1 : 0;
    if (profileUse_ == 1)
      profileIndex_ = noProfile_ == 1 ? -1
                                      : GetDefaultPartitionProfile(ctx_, partitionType_,
                                                                   schemePartitioned ? profileIndex_ : sel.profileIndex,
                                                                   imageType_, 1);
    // Scanning with profiles needs one: if none is found the list opens with scanning off, and
    // ChooseScanProfile asks when the user switches it on.
    if (profileUse_ == 1 && noProfile_ == 0 && profileIndex_ < 0) scanOn_ = 0;
  }

  // The header of the list screen; a replaced drive screen goes.
  bool DescribeListScreen() {
    r_ = DescribeEventType(ctx_, current_, listType_,
                           {.form = 1, .samplerCaseMode = 1, .defaultLegend = sel_->role == 1 ? 1 : 0},
                           {.header = &header_});
    if (!r_.ok())
      return Fail(MakeResult(
          1669, 'F',
          Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.", listType_)));
    // Popped only after the description succeeded, as that call still uses the screen and a
    // failure is shown from it.
    if (driveScreenCase_) current_ = PopEventObject(ctx_, current_, depth_);
    // Every pass starts from this copy, so the title, partition keys and scan marker of one pass
    // do not leak into the next.
    baseHeader_ = header_;
    return true;
  }

  void EndPass(PassEnd end, int status) {
    end_ = end;
    st_ = status;
  }

  void RunPasses() {
    bool again = true;
    while (again && end_ == PassEnd::kNone) again = RunPass();
  }

  // One scan and its list screen; true when the drives are to be scanned again.
  bool RunPass() {
    again_ = false;
    ShowFindingProgress();
    // The new list takes over the scan state of the pass before and is popped at the end of this
    // one. Its context set has to exist before the scan, which stores the drives there.
    list_ = PushEventObject(ctx_, current_, depth_, listType_, nullptr, nullptr, nullptr, &scanState_);
    list_->source.contexts = NewScreenContextSet(ctx_);
    ScanDrivesIntoList();
    marked_ = 0;
    // keepMarking_ switches the marking off for one pass, after a rescan asked for with no line
    // selected.
    if (end_ == PassEnd::kNone && (sel_->markMode == 1 || sel_->markMode == 3) && keepMarking_) MarkCurrentDrive();
    keepMarking_ = true;
    // Listing disks lasts one pass unless a key asks for it again. The reset has to follow the
    // marking, which still needs the mode of this scan; passDisksMode_ keeps it for the list
    // screen's view state.
    passDisksMode_ = disksMode_;
    disksMode_ = 0;
    header_ = baseHeader_;
    if (end_ == PassEnd::kNone && partitionable_) PutPartitionKeys();
    ComposeTitle();
    if (end_ == PassEnd::kNone && list_->lineCount == 0) AskToSearchAgain();
    list_->key = 0;
    while (end_ == PassEnd::kNone && !again_) HandleNextKey();
    // The list screen's scan state goes on to the next screens.
    if (partitionable_)
      SetScreenPartitionChoice(ctx_, list_, 0, 3, partitionType_, scanOn_, profileIndex_, noProfile_, profileUse_,
                               passDisksMode_);
    scanState_ = list_->viewState;
    current_ = PopEventObject(ctx_, list_, depth_);
    return again_;
  }

  void ShowFindingProgress() {
    const bool disks = disksMode_ == 1;
    BeginProgressLevel(
        ctx_, Format(disks ? "%sFINDING %sDISKS" : "%sFINDING %sDRIVES", namePrefix_.c_str(), upperNounPrefix_.c_str()),
        Format(disks ? "QORV is looking for %sdisks" : "QORV is looking for %sdrives", nounPrefix_.c_str()),
        "This can take a while...", 1, level_);
    ShowProgressLevel(ctx_, level_);
  }

  // No drive found is no failure: the list is then empty.
  void ScanDrivesIntoList() {
    const int warn = firstScanSilent_ ? 0 : sel_->warnUnavailable;
    firstScanSilent_ = false;
    r_ = BuildDriveList(ctx_, list_, depth_,
                        {.disksMode = disksMode_,
                         .imageType = imageType_,
                         .nameByImageType = sel_->nameByImageType,
                         .nounPrefix = nounPrefix_.c_str(),
                         .namePrefix = namePrefix_.c_str(),
                         .warn = warn,
                         .scanOn = scanOn_,
                         .currentLetter = letter_,
                         .profileUse = profileUse_,
                         .partitionType = partitionType_,
                         .profileIndex = profileIndex_,
                         .companionImageType = companion_,
                         .progressAmount = 1000,
                         .progressFlag = 1,
                         .progressLevel = level_});
    if (r_.code == 1671 || r_.code == 1672) r_ = InitResultRecord();
    if (!r_.ok()) EndPass(PassEnd::kFailed, 2);
    static const DriveInfoList kNoDrives;
    // Points into the list screen's context set, or to a shared empty list, so it is meant for
    // this pass only. A drive needed later has to be copied, as chosenDrive_ is.
    drives_ = list_->source.contexts->drives ? &*list_->source.contexts->drives : &kNoDrives;
    if (end_ == PassEnd::kNone && drives_->empty()) {
      list_->lines.clear();
      list_->lineCount = 0;
    }
  }

  // The line of the current drive is selected: by letter and scheme, in the
  // disks scan also by letter and image type, then by letter alone.
  void MarkCurrentDrive() {
    const DriveSelection& sel = *sel_;
    for (ScreenLine& line : list_->lines) line.selected = 0;
    list_->selectedCount = 0;
    const char markLetter = sel.markSource == 0   ? LetterOf(ctx_, sel.markPath)
                            : sel.markSource == 3 ? LetterOf(ctx_, driveScreenPath_)
                                                  : letter_;
    const DriveInfoList& drives = *drives_;
    // Example: drive D has two partitions and neither has the wanted scheme. A disks scan then
    // takes the first D line with the wanted image type, and failing that the first D line at all;
    // a drives scan stops after the first attempt and marks nothing.
    for (int attempt = 0; attempt < 3 && marked_ == 0; ++attempt) {
      if (attempt > 0 && disksMode_ != 1) break;
      for (std::size_t i = 0; i < drives.size() && i < list_->lines.size(); ++i) {
        const DriveInfo& d = drives[i];
        if (UpperCaseChar(d.letter) != UpperCaseChar(markLetter)) continue;
        if (attempt == 0 && IsSameAddressScheme(ctx_, d.location.addressScheme, markScheme_) != 1) continue;
        if (attempt == 1 && d.foundImageType != imageType_) continue;
        marked_ = static_cast<int>(i) + 1;
        break;
      }
    }
    if (marked_ > 0) {
      list_->lines[static_cast<std::size_t>(marked_ - 1)].selected = 1;
      list_->selectedCount = 1;
      letter_ = UpperCaseChar(drives[static_cast<std::size_t>(marked_ - 1)].letter);
      sel_->currentFound = 1;
    } else {
      sel_->currentFound = 0;
      // Dropping the letter keeps the scan marker from naming a drive that was not found;
      // ComposeTitle then tries the letter of the request's path.
      letter_ = 0;
    }
  }

  // The keys of the partition type and of its profiles, and the marker of
  // partition scanning in the ruler.
  void PutPartitionKeys() {
    // The two keys take the third and fourth place of the first legend row and replace what the
    // screen description put there.
    LegendSlot& c = header_.legend[0][2];
    c = LegendSlot();
    c.key = 'C';
    c.label = FitTextToWidth(ctx_, partitionInfo_.name, 8, 0, 0);
    c.minSelected = 0;
    LegendSlot& g = header_.legend[0][3];
    g = LegendSlot();
    g.key = 'G';
    g.label = FitTextToWidth(ctx_, partitionInfo_.configName, 8, 0, 0);
    g.minSelected = 0;
    if (header_.legendRowCount < 1) header_.legendRowCount = 1;
    if (!PutScanMarker()) EndPass(PassEnd::kFailed, 2);
  }

  // Also called in the middle of a pass, so the old marker is removed first, and none remains when
  // scanning is off. With partition type Abc, profile 3 called Main and drive D the ruler reads
  // "[ABC #3-MAIN SCAN ON DRIVE D]"; an unnamed profile is just "#3". False leaves the reason in
  // r_.
  bool PutScanMarker() {
    header_.rulerTitle.clear();
    header_.rulerTitleMode = 0;
    if (!partitionable_ || scanOn_ != 1) return true;
    const std::string drive = letter_ != 0 ? Format(" DRIVE %c", letter_) : std::string();
    std::string marker;
    if (profileUse_ == 0 || noProfile_ == 1) {
      marker = Format("[%s SCAN ON%s]", partitionInfo_.name.c_str(), drive.c_str());
    } else {
      PartitionProfile profile;
      int slot = 0;
      const ResultRecord p = GetPartitionProfileForType(ctx_, partitionType_, profileIndex_, &profile, &slot);
      if (!p.ok()) {
        r_ = p;
        return false;
      }
      marker = profile.name.empty()
                   ? Format("[%s #%d SCAN ON%s]", partitionInfo_.name.c_str(), profileIndex_, drive.c_str())
                   : Format("[%s #%d-%s SCAN ON%s]", partitionInfo_.name.c_str(), profileIndex_, profile.name.c_str(),
                            drive.c_str());
    }
    header_.rulerTitle = UpperCaseCopy(marker);
    header_.rulerTitleMode = 99;
    return true;
  }

  // The letter when a drive of the list has it; 0 (none) for a remembered
  // drive that the drive map no longer has.
  char ListedLetter(char letter) const {
    if (letter == 0 || drives_ == nullptr) return 0;
    for (const DriveInfo& d : *drives_)
      if (UpperCaseChar(d.letter) == UpperCaseChar(letter)) return letter;
    return 0;
  }

  // The title with the current drive under it.
  void ComposeTitle() {
    const DriveSelection& sel = *sel_;
    std::string title = IsGivenText(sel.title)
                            ? sel.title
                            : Format("PLEASE SELECT %s %sDRIVE", article_.c_str(), upperNounPrefix_.c_str());
    // A prefix of 20 characters and a title of 59 share one line, 79 in all; a title of 60 would
    // make 80 and goes on a line below the prefix.
    if (!namePrefix_.empty())
      title = namePrefix_.size() + title.size() < 80 ? namePrefix_ + title : namePrefix_ + "\n" + title;
    // A marked drive is shown with its own scheme. Without one, the remembered letter, or else
    // that of the request's path, is used only if a drive of the list has it.
    std::string currentLine;
    if (marked_ > 0)
      FormatCurrentDriveLine(ctx_, letter_, (*drives_)[static_cast<std::size_t>(marked_ - 1)].location.addressScheme,
                             &currentLine);
    else
      FormatCurrentDriveLine(ctx_, ListedLetter(letter_ != 0 ? letter_ : LetterOf(ctx_, sel.devicePath)), scheme_,
                             &currentLine);
    header_.title = title + "\n" + currentLine;
  }

  void AskToSearchAgain() {
    std::vector<std::string> lines = {"No available drives were found by QORV."};
    if (RunningUnderWine) {
      lines.push_back("This is normal behaviour when running QORV in Wine (e.g. on Mac OS X).");
      lines.push_back("Direct drive access is not supported by Wine.");
    }
    lines.push_back("Do you want QORV to search for drives again ?");
    lines.push_back("Press [Y]es to search again or any other key to leave.");
    if (AskOnTemporaryScreen(ctx_, list_, depth_, lines, namePrefix_, true) == 'D')
      again_ = true;
    else
      EndPass(PassEnd::kLeft, 0);
  }

  // The drive of the selected line, or null.
  const DriveInfo* CursorDrive() const {
    int cursor = 0;
    for (int n = 1; n <= list_->lineCount; ++n)
      if (list_->lines[static_cast<std::size_t>(n - 1)].selected == 1) cursor = n;
    return cursor > 0 && cursor <= static_cast<int>(drives_->size()) ? &(*drives_)[static_cast<std::size_t>(cursor - 1)]
                                                                     : nullptr;
  }

  bool IsLegendKeyInUse(char key, int row) const {
    LegendSlot slot;
    int position = 0;
    char letterOfKey = key;
    return GetLegendSlot(1, header_, row, &position, &letterOfKey, slot) == 1;
  }

  // One key of the list screen.
  void HandleNextKey() {
    r_ = RunListScreen(ctx_, list_, header_, nullptr, {.acceptEmpty = 1}, nullptr);
    if (!r_.ok()) {
      EndPass(PassEnd::kFailed, 2);
      return;
    }
    const char key = list_->key;
    const int row = list_->item;
    list_->key = 0;
    const DriveInfo* cursorDrive = CursorDrive();
    if (key == 'Z') {
      LeaveWhenConfirmed();
      return;
    }
    const bool partitionKey = partitionable_ && row == 0 && (key == 'W' || key == 'V');
    // The key is a code for a legend place, not the letter drawn there: 'X' belongs to place 0 and
    // 'Y' to place 1. It asks for a rescan only if that place carries R or S; otherwise it goes on
    // as an ordinary legend action.
    const bool rescanKey = row == 0 && (key == 'X' || key == 'Y') &&
                           (header_.legend[0][key == 'X' ? 0 : 1].key == 'R' ||
                            header_.legend[0][key == 'X' ? 0 : 1].key == 'S');
    // With scanning on, a rescan takes the same way as a partition key, so that the next list
    // shows disks again; ScanAgainFrom alone would leave the mode at drives.
    if (partitionKey || (rescanKey && scanOn_ == 1)) {
      ChangePartitionScan(key, partitionKey, rescanKey, cursorDrive);
      return;
    }
    if (rescanKey) {
      ScanAgainFrom(cursorDrive);
      if (key == 'Y') disksMode_ = 1;
      return;
    }
    // Enter or another legend action: the marked line's drive.
    if (cursorDrive == nullptr) return; // nothing to take without a marked line
    if (key != 'D' && !IsLegendKeyInUse(key, row)) return;
    // Tested before the check, so an excluded drive is refused without CheckDriveAndDisk being run
    // on it.
    if (IsExcludedDrive(*cursorDrive)) {
      TellExclusion();
      return;
    }
    CheckAndTakeDrive(*cursorDrive, key, row);
  }

  void LeaveWhenConfirmed() {
    const DriveSelection& sel = *sel_;
    if (sel.confirmCancel == 1) {
      const std::string question = IsGivenText(sel.cancelQuestion)
                                       ? sel.cancelQuestion
                                       : std::string("Are you sure you want to cancel the selection process ?");
      if (AskOnTemporaryScreen(ctx_, list_, depth_, {question, "Press [Y]es to cancel or any other key to continue."},
                               namePrefix_, true) != 'D')
        return;
    }
    EndPass(PassEnd::kLeft, 0);
  }

  // The next scan starts from the drive of the selected line.
  void ScanAgainFrom(const DriveInfo* cursorDrive) {
    if (cursorDrive != nullptr) {
      letter_ = UpperCaseChar(cursorDrive->letter);
      scheme_ = cursorDrive->location.addressScheme;
    } else {
      keepMarking_ = false;
    }
    again_ = true;
  }

  // Scanning switched on or off, or another profile chosen; the next scan
  // lists the disks.
  void ChangePartitionScan(char key, bool partitionKey, bool rescanKey, const DriveInfo* cursorDrive) {
    if (cursorDrive != nullptr) {
      letter_ = UpperCaseChar(cursorDrive->letter);
      scheme_ = cursorDrive->location.addressScheme;
    } else {
      letter_ = 0;
      keepMarking_ = false;
    }
    if (partitionKey && key == 'W') scanOn_ = scanOn_ == 1 ? 0 : 1;
    // False leaves again_ unset: either the user stays on this list or the run has failed. A
    // rescan key keeps the present profile, and switching scanning off needs none.
    if (!rescanKey && scanOn_ == 1 && profileUse_ == 1 && !ChooseScanProfile(key)) return;
    disksMode_ = 1;
    again_ = true;
  }

  // The profile for scanning, asked for when none is set or the user wants
  // another; false when the list stays as it is (or failed).
  bool ChooseScanProfile(char key) {
    profileIndex_ =
        noProfile_ == 1 ? -1 : GetDefaultPartitionProfile(ctx_, partitionType_, profileIndex_, imageType_, 1);
    const auto it = static_cast<std::size_t>(std::clamp(imageType_.value(), 0, kImageTableSize - 1));
    const auto pt = static_cast<std::size_t>(partitionType_);
    // The user is asked on 'V', when no profile is set, or when the preferences call for it by
    // flag or by a stored default of -2. A set noProfile_ skips the question in all these cases.
    const bool ask = key == 'V' || profileIndex_ < 0 || PrefTables().PartitionScanFlagC[it][pt] == 1 ||
                     PrefTables().DefaultPartitionProfile[it][pt] == -2;
    if (!ask || noProfile_ != 0) return true;
    int chosenProfile = -1, listStatus = 0;
    list_ = OpenPartitionProfileList(ctx_, list_, depth_,
                                     {.mode = key == 'V' ? 4 : 1,
                                      .partitionType = partitionType_,
                                      .imageType = imageType_,
                                      .currentProfileId = profileIndex_},
                                     nullptr, &chosenProfile, nullptr, &listStatus);
    if (listStatus == 1) {
      profileIndex_ = chosenProfile;
      noProfile_ = 0;
      return true;
    }
    if (listStatus == 0) {
      // 'W' had just switched scanning on, so cancelling takes that back; after 'V' scanning stays
      // on. The marker is rebuilt because the same list and header remain in use.
      if (key == 'W') scanOn_ = 0;
      if (!PutScanMarker()) EndPass(PassEnd::kFailed, 2);
      return false;
    }
    // The list has shown its own failure; the selection ends failed.
    shown_ = true;
    EndPass(PassEnd::kFailed, 2);
    r_ = InitResultRecord();
    return false;
  }

  // Device paths are compared without regard to case, then the partitions. Partition number -1 on
  // either side covers the whole drive: excluding D with -1 bars each partition on it, while
  // excluding partition 2 of D still allows partition 3.
  bool IsExcludedDrive(const DriveInfo& d) const {
    const DriveSelection& sel = *sel_;
    if (sel.noExclusion != 0 || sel.excludedDevicePath.empty() ||
        UpperCaseCopy(d.devicePath) != UpperCaseCopy(sel.excludedDevicePath))
      return false;
    const bool eitherWhole = sel.excludedScheme.partitionNumber == -1 || d.location.addressScheme.partitionNumber == -1;
    return eitherWhole || IsSameAddressScheme(ctx_, sel.excludedScheme, d.location.addressScheme) == 1;
  }

  void TellExclusion() {
    std::vector<std::string> lines = {" "};
    for (const std::string& line : sel_->exclusionLines)
      if (!line.empty()) lines.push_back(line);
    lines.push_back(" ");
    lines.push_back("Press any key to continue...");
    AskOnTemporaryScreen(ctx_, list_, depth_, lines, namePrefix_, false);
  }

  // The drive and the disk in it are checked; a passed drive is taken, or
  // for a target drive with a legend key its details are shown.
  void CheckAndTakeDrive(const DriveInfo& d, char key, int row) {
    DriveSelection& sel = *sel_;
    DriveState check;
    InitDriveState(ctx_, &check);
    PrepareDriveCheck(d, &check);
    int checkStatus = 0;
    list_ = CheckDriveAndDisk(ctx_, list_, depth_, &check, {.progressLevel = level_}, nullptr, nullptr, &checkStatus);
    // Status 0 goes back to the list as it stands. A failure, or a success without an accepted
    // drive, leads to a new scan.
    if (checkStatus != 1 || check.driveAccepted != 1) {
      if (checkStatus == 1 || checkStatus == 2) again_ = true;
      return;
    }
    // Taken from the check and not from the list, so it holds the check's own drive data and
    // outlives the list.
    chosenDrive_ = check.driveInfo;
    letter_ = UpperCaseChar(chosenDrive_.letter);
    scheme_ = chosenDrive_.location.addressScheme;
    sel.chosenDevicePath = Format("\\\\.\\%c:", letter_);
    sel.writable = check.writable;
    sel.driveCheckState = check.driveCheckState;
    sel.diskState = check.diskState;
    sel.diskConfirmed = check.diskConfirmed;
    // Changed means another letter than in the request's path, a confirmed disk, or another scheme
    // than at the start. Starting on D and taking D again with the same scheme and no confirmed
    // disk gives 0.
    sel.driveChanged = letter_ != UpperCaseChar(LetterOf(ctx_, request_->devicePath)) || check.diskConfirmed == 1 ||
                               IsSameAddressScheme(ctx_, scheme_, sel.startScheme) != 1
                           ? 1
                           : 0;
    // For a target drive only Enter takes the drive; after the details the key loop goes on with
    // the list unless they end the selection.
    if (sel.role == 1 && key != 'D') {
      if (IsLegendKeyInUse(key, row)) ShowTargetDetails(key, row);
      return;
    }
    chosenKey_ = key;
    chosenItem_ = row;
    EndPass(PassEnd::kChosen, st_);
  }

  void PrepareDriveCheck(const DriveInfo& d, DriveState* check) const {
    const DriveSelection& sel = *sel_;
    check->driveLetter = UpperCaseChar(d.letter);
    check->addressScheme = d.location.addressScheme;
    check->imageType = imageType_;
    check->nameByImageType = sel.nameByImageType;
    check->samplerType = sel.samplerType;
    check->diskCheck = sel.diskRequired == 1 ? 1 : 2;
    check->diskRequired = sel.diskRequired;
    check->role = sel.role;
    check->promptTitle = sel.checkTitle;
    check->name = sel.name;
    check->nounPrefix = sel.nounPrefix;
    check->writeAccess = sel.writeAccess;
    check->inUseCheck = sel.inUseCheck;
    check->expectedContent = sel.expectedContent;
    check->floppyDensity = sel.floppyDensity;
    check->allowRelatedType = sel.allowRelatedType;
    check->diskInfoOption = sel.diskInfoOption;
    check->openCatalogue = sel.openCatalogue;
    check->tolerateDiskError = sel.tolerateDiskError;
    check->driveFirst = 0;
    // The list itself is where another drive is picked, so the check gets driveChange 0. It
    // remembers nothing either: HandOverChoice does that once the drive is taken.
    check->driveChange = 0;
    check->rememberDrive = 0;
    check->acceptCurrent = 1;
    check->escAllowed = 1;
  }

  // The details of a target drive, on a drive screen of its own; the list
  // stays unless the details are left or fail.
  void ShowTargetDetails(char key, int row) {
    // Pushed and popped whether or not the details service runs, so the list comes back the same
    // way in both cases.
    EventObject* entry = PushDriveEntryScreen(ctx_, list_, depth_, listType_, chosenDrive_, 1, 'D', 0, &scanState_);
    FlowOutcome detailStatus = FlowOutcome::Done;
    const bool details = row == 0 && ((key == 'B' && (listType_ == 217 || listType_ == 17 || listType_ == 90)) ||
                                      (key == 'W' && listType_ == 330));
    const TargetDriveDetailsService* service = FindService<TargetDriveDetailsService>(ctx_);
    if (details && service != nullptr && service->show != nullptr)
      entry = service->show(ctx_, entry, depth_, {.progressLevel = progressLevelBase_}, 10, &detailStatus);
    list_ = PopEventObject(ctx_, entry, depth_);
    if (detailStatus == FlowOutcome::Done) return;
    EndPass(detailStatus == FlowOutcome::Cancelled ? PassEnd::kLeft : PassEnd::kFailed,
            detailStatus == FlowOutcome::Cancelled ? 0 : 2);
    shown_ = true;
  }

  // The chosen drive goes into the request, may become the image type's
  // default drive, and gets a drive screen of its own.
  void HandOverChoice() {
    DriveSelection& q = *request_;
    const DriveSelection& sel = *sel_;
    q.driveChanged = sel.driveChanged;
    q.currentFound = sel.currentFound;
    q.chosenDevicePath = sel.chosenDevicePath;
    q.chosenDrive = chosenDrive_;
    q.writable = sel.writable;
    q.driveCheckState = sel.driveCheckState;
    q.diskState = sel.diskState;
    q.diskConfirmed = sel.diskConfirmed;
    // A partitioned drive type is remembered even when the drive did not change, other types only
    // after a change. The companion type is stored as well only if the request named it and the
    // drive changed.
    if (sel.rememberDrive == 1 && (objectKind_ == 3 || objectKind_ == 4) &&
        (sel.driveChanged == 1 || IsPartitionedDrive(imageType_))) {
      RememberDriveFor(imageType_);
      if (IsPartitionedDrive(imageType_) && sel.companionImageType != kImageTypeNotChosen &&
          sel.driveChanged == 1)
        RememberDriveFor(companion_);
    }
    if (sel.pushEntryScreen == 1 && IsDriveScreen(imageType_)) {
      // Enter is handed on like any legend key: the drive screen's handler
      // opens the drive's menu at once. Drawn without a key, the screen would
      // show a legend whose keys only bring the drive list back.
      current_ = PushDriveEntryScreen(ctx_, current_, depth_, listType_, chosenDrive_, 1, chosenKey_, chosenItem_,
                                      &scanState_);
    }
  }

  // The chosen drive becomes the default device of the image type and of
  // the image types that share its working folder.
  void RememberDriveFor(ImageType type) {
    if (type < 0 || type >= kDefaultDeviceCount) return;
    FolderPrefs().defaultDevices[static_cast<std::size_t>(type)] = chosenDrive_.location.device;
    FolderPrefVariant shared;
    (void)GetFolderPrefIndex(ctx_, type, -2, shared);
    // The call with -2 delivers the count, and the loop then reads variants 0 to count - 1 into
    // the same record, so the count has to be saved first. Related types outside the device table
    // are skipped.
    const int count = shared.count;
    for (int i = 0; i < count; ++i) {
      (void)GetFolderPrefIndex(ctx_, type, i, shared);
      const int related = shared.relatedType;
      if (related >= 0 && related < kDefaultDeviceCount)
        FolderPrefs().defaultDevices[static_cast<std::size_t>(related)] = chosenDrive_.location.device;
    }
  }

  CallContext& ctx_;
  int* depth_;
  DriveSelection* request_;
  DriveSelection* sel_;                  // the request, or the copy made for a replaced drive screen
  // Owns what sel_ points to after a take-over, so it has to live as long as the run.
  std::unique_ptr<DriveSelection> copy_;
  const int progressLevelBase_;
  const int level_;
  EventObject* current_ = nullptr;
  ResultRecord r_ = InitResultRecord();
  int st_ = 1;
  bool shown_ = false;

  // The drives and where the marking starts.
  char letter_ = 0;
  AddressScheme scheme_;
  AddressScheme markScheme_;
  bool driveScreenCase_ = false;
  std::string driveScreenPath_;
  AddressScheme driveScreenScheme_;
  ViewState scanState_{};
  bool firstScanSilent_ = false;

  // The image type and the names in the texts.
  ImageType imageType_{};
  ImageType companion_ = kImageTypeNotChosen;
  int objectKind_ = 0;
  std::string nounPrefix_, upperNounPrefix_, article_, namePrefix_;
  int listType_ = 0;

  // Partition scanning.
  int partitionType_ = -1;
  bool partitionable_ = false;
  int scanOn_ = 0, profileUse_ = 0, profileIndex_ = -1, noProfile_ = 0, disksMode_ = -1;
  PartitionTypeInfo partitionInfo_;

  // The passes.
  ScreenHeader header_;
  ScreenHeader baseHeader_;
  EventObject* list_ = nullptr;
  const DriveInfoList* drives_ = nullptr;
  int marked_ = 0;
  int passDisksMode_ = 0;
  bool keepMarking_ = true;
  bool again_ = false;
  PassEnd end_ = PassEnd::kNone;
  char chosenKey_ = 0;
  int chosenItem_ = 0;
  DriveInfo chosenDrive_;
};

} // namespace

// The run object serves one call. The request must not be null, as it is read at once; result and
// status may be. The returned screen can be one pushed for the taken drive, which the caller then
// has to pop or use.
EventObject* SelectDrive(CallContext& ctx, EventObject* current, int* depth, DriveSelection* request,
                         const ProgressPart& progress, ResultRecord* result, int* status) {
  return DriveSelectionRun(ctx, depth, request, progress.progressLevel).Run(current, result, status);
}

} // namespace qorv
