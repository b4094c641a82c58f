/*
 * Copies the Akai files selected on a list screen, either from the computer onto a floppy or
 * floppy image or the other way round. One run object passes through fixed steps: it checks the
 * selection and the pairing, settles the target, names the files one by one, copies them in a
 * single call and cleans up. The steps hand on their state through the shared result and status,
 * and those that depend on earlier success do nothing once either has gone wrong. Copying starts
 * after the last name is settled, so a cancel during naming leaves no half-copied selection. The
 * final step runs in all these cases, because it reports, frees and fills the caller's outputs.
 */
#include "process/akai/akai_file_copy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_codes.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "browse/file_name_screen.h"
#include "browse/flow_calls.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/file_check.h"
#include "files/file_ops.h"
#include "filesys/bank_index.h"
#include "filesys/fs_generation.h"
#include "media/disk_access.h"
#include "media/location_compare.h"
#include "media/location_text.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/akai/akai_name_preferences.h"
#include "process/target_location.h"
#include "records/file_name_request.h"
#include "samplers/akai/akai_copy.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_writing.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The screen types that may hold the selection. Types 3 and 23 have no case in CopyKindFilter and
// so list every kind; the others list a single one.
constexpr std::int32_t kAkaiCopySources[] = {6, 7, 3, 21, 9, 10, 11, 12, 22, 23};
constexpr std::int32_t kAkaiImageListScreens[] = {2, 284};

// A type for which neither this nor IsAkaiComputerSide holds is refused in CheckPairing, as source
// and as target.
bool IsAkaiVolumeSide(int t) {
  return t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiFloppyDisk || t == kImageTypeAkaiHxcImage;
}
bool IsAkaiComputerSide(int t) {
  return t == kImageTypeAkaiProgram || t == kImageTypeAkaiSample || t == kImageTypeAkaiOs ||
         t == kImageTypeAkaiDrums;
}

// 5 every kind, else the Akai file kind a source screen lists.
int CopyKindFilter(int eventType) {
  switch (eventType) {
  case 6: case 9: return kAkaiKindProgram;
  case 7: case 10: return kAkaiKindSample;
  case 21: case 22: return kAkaiKindDrums;
  case 11: case 12: return kAkaiKindOs;
  default: return 5;
  }
}

// The last dot counts: DISK.V1.IMG becomes DISK.V1. A name without a dot stays whole, and one that
// starts with its only dot becomes empty.
std::string StripExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

ResultRecord CopyOutOfStep(int eventType) {
  return MakeResult(kAkaiCopyLinesOutOfStep,
                    Format(kAkaiCopyLinesOutOfStepText,
                           eventType));
}

// One run of RunAkaiFileCopy; *status is the run's state throughout.
class AkaiFileCopyRun {
public:
  // *status must be a valid pointer, as the run reads and writes it throughout. The two reading
  // contexts created here are freed in Finish, so Run has to be called, and called once.
  AkaiFileCopyRun(CallContext& ctx, EventObject* current, int* depth, const AkaiFileCopyRequest& req, int* status)
      : ctx_(ctx), current_(current), depth_(depth), req_(req), status_(status),
        showErrors_(req.errorsShownByCaller == 0 ? 1 : 0), automatic_(req.automatic == 1 ? 1 : 0),
        prefix_(req.titlePrefix != nullptr ? Format("%s - ", req.titlePrefix) : std::string()),
        targetType_(req.targetImageType), targetVolume_(IsAkaiVolumeSide(req.targetImageType)),
        sourceShown_(NewBankReadingContext(ctx)), targetShown_(NewBankReadingContext(ctx)) {}

  EventObject* Run();

private:
  // A step may report through r_ alone and leave the status at 1, so both have to be looked at.
  bool Going() const { return r_.ok() && *status_ == 1; }
  void Answer(int st);
  void NameFamily();
  void FindSource();
  void DescribeTarget();
  void CheckPairing();
  void FindSourceLocation();
  void SetUpTarget();
  void AskAssignment(int toVolume);
  void ChooseFloppyTarget();
  void ChooseImageTarget();
  void ChooseComputerFolder();
  void CheckVolumeTarget();
  void NameFiles();
  void CopyFiles();
  void Finish();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  // Held by reference: the request must live as long as the run. Its pointers may be null, apart
  // from what the steps test themselves.
  const AkaiFileCopyRequest& req_;
  int* status_;
  // 1 lets Finish show an error, 0 leaves that to the caller, and 2 says a question has already
  // ended the run, so the error isn't shown again but the run counts as failed.
  int showErrors_;
  const int automatic_;
  const std::string prefix_;
  const ImageType targetType_;
  const bool targetVolume_;
  int questions_ = 0, failed_ = 0, shownAny_ = 0;
  ResultRecord r_ = InitResultRecord();
  std::string family_, familyTag_;
  int nameLength_ = 0;
  EventObject* sourceScreen_ = nullptr;
  int selected_ = 0;
  std::string targetNoun_, targetLabel_, word_ = "file", preposition_ = "in";
  // Borrowed from the source screen, like catalogue_; both are null until CheckPairing has run.
  const std::vector<LocationRecord>* sourceLocations_ = nullptr;
  ImageType sourceType_ = kImageTypeNone;
  bool sourceVolume_ = false;
  const DiskIndexRecord* catalogue_ = nullptr;
  // The target folder on the computer, empty as long as neither the caller, a screen nor a file's
  // type has set it.
  std::string folder_;
  ImageType derivedType_ = kImageTypeAkaiAnyFile;
  LocationRecord sourceLocation_;
  std::string volumeName_;
  bool hasOs_ = false;
  LocationRecord target_;
  // The target as it stood before any question; a copy to the computer is started with this one.
  LocationRecord initialTarget_;
  BankReadingContext sourceShown_;
  BankReadingContext targetShown_;
  int mode_ = kAkaiNamesDerived, nameFormat_ = 1;
  // Set when this run made the target image itself, which gives Finish the right to delete it
  // after a failure.
  bool created_ = false;
  // The lists run in step: entry n of the selection belongs to source file n, filled for computer
  // sources, and to entry n of the one target list in use.
  DiskIndexEntryList selection_;
  LocationList sourceFiles_;
  DiskIndexEntryList targetEntries_;
  LocationList targetFiles_;
};

EventObject* AkaiFileCopyRun::Run() {
  *status_ = 1;
  NameFamily();
  FindSource();
  DescribeTarget();
  CheckPairing();
  FindSourceLocation();
  // Comes after FindSourceLocation because it takes over the source's address scheme.
  SetUpTarget();
  if (Going()) {
    if (targetType_ == kImageTypeAkaiFloppyDisk) ChooseFloppyTarget();
    else if (targetVolume_) ChooseImageTarget();
    else ChooseComputerFolder();
  }
  if (Going() && targetVolume_) {
    // The volume can be read only now, since the image may have just been created or the disk just
    // inserted. The type and the address scheme are set again because the questions may have
    // changed the target since SetUpTarget.
    r_ = ReadDiskIndex(ctx_, target_, 1, 0, &targetShown_);
    targetShown_.medium.imageType = targetType_;
    targetShown_.medium.addressScheme = target_.addressScheme;
  }
  CheckVolumeTarget();
  NameFiles();
  // CopyFiles looks at the status alone, so an error that so far stands only in r_ has to be
  // turned into status 2 before it.
  if (!r_.ok() && *status_ == 1) *status_ = 2;
  CopyFiles();
  Finish();
  return current_;
}

// A question's answer: 0 goes back out, 2 cancels.
void AkaiFileCopyRun::Answer(int st) {
  // An answer of 1 changes nothing and the run goes on.
  if (st == 0) *status_ = 0;
  else if (st == 2) *status_ = 2, showErrors_ = 2;
}

// The first name goes into messages and titles, the second into the proposed name of a new image.
void AkaiFileCopyRun::NameFamily() {
  r_ = GetSamplerTypeName(ctx_, kSamplerAkai, {.wording = kLongCapitalsWording}, nullptr, &family_, nullptr);
  if (r_.ok())
    r_ = GetSamplerTypeName(ctx_, kSamplerAkai, {.wording = {.form = kLongName, .caseMode = kAllCapitals}}, nullptr,
                            &familyTag_, nullptr);
  nameLength_ = GetAkaiNameLength(ctx_, 0);
}

void AkaiFileCopyRun::FindSource() {
  if (!r_.ok()) return;
  int checked = 1;
  // An empty selection isn't reported by this check; DescribeTarget turns it into error 1642, once
  // the target's name is known for the message.
  sourceScreen_ = CheckItemSelection(ctx_, current_,
                                     {.subcode = 1420,
                                      .wantedTypes = kAkaiCopySources,
                                      .noListMode = kReportFatal,
                                      .noneSelectedMode = kReportNone,
                                      .showFlag = showErrors_},
                                     &selected_, &checked, &r_);
  if (sourceScreen_ == nullptr) *status_ = 2;
}

void AkaiFileCopyRun::DescribeTarget() {
  if (Going()) {
    int kind = 0;
    std::string label;
    r_ = GetImageTypeObjectKind(ctx_, targetType_, kind);
    if (r_.ok())
      r_ = GetImageTypeLabel(ctx_, targetType_, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                             kFirstFamilyVariant, label);
    if (r_.ok()) targetLabel_ = label;
    // Kinds 3 and 4 are spoken of as a disk, so the naming page says "on the target disk"; the
    // rest keep "in the target file".
    if (r_.ok() && (kind == 3 || kind == 4)) {
      targetNoun_ = label, word_ = "disk", preposition_ = "on";
    } else if (r_.ok()) {
      targetNoun_ = Format("%s file", label.c_str());
    }
  }
  if (Going() && selected_ == 0)
    r_ = MakeResult(1642, 'E',
                    Format("No %s %ss have been found, so there's nothing to be copied by QORV.", family_.c_str(),
                           targetNoun_.c_str()));
}

void AkaiFileCopyRun::CheckPairing() {
  // Runs after a failure too, so a missing screen or list has to be survived here. The first
  // location decides for the whole list which side the source is on.
  sourceLocations_ = sourceScreen_ != nullptr ? sourceScreen_->source.locations.get() : nullptr;
  sourceType_ = sourceLocations_ != nullptr && !sourceLocations_->empty() ? sourceLocations_->front().imageType : kImageTypeNone;
  sourceVolume_ = IsAkaiVolumeSide(sourceType_);
  if (Going()) {
    // Equal sides are refused as well: volume to volume and computer to computer both end with
    // error 368.
    if (!sourceVolume_ && !IsAkaiComputerSide(sourceType_))
      r_ = MakeResult(367, 'F', Format("Non-%s source files are not supported by this function.", family_.c_str()));
    // Only the two pairings the screens ask for: computer to volume and back.
    else if ((!targetVolume_ && !IsAkaiComputerSide(targetType_)) || targetVolume_ == sourceVolume_)
      r_ = MakeResult(368, 'F', Format("Non-%s target files are not supported by this function.", family_.c_str()));
  }
  catalogue_ = sourceScreen_ != nullptr && sourceScreen_->source.contexts
                   ? sourceScreen_->source.contexts->akaiIndex.get()
                   : nullptr;
  // From here on a step that finds Going() true may use catalogue_ without testing it.
  if (Going() && catalogue_ == nullptr)
    r_ = MakeResult(kAkaiEventInfoMissing);

  // A folder given by the caller is taken as it is, and ChooseComputerFolder then asks for none.
  if (Going() && !targetVolume_ && req_.targetLocation != nullptr && !req_.targetLocation->fullPath.empty())
    folder_ = req_.targetLocation->fullPath;
  // The target's type follows from the screen that is the counterpart of the source screen.
  // Without a clear counterpart it stays the type for any Akai file.
  if (r_.ok() && !targetVolume_ && sourceScreen_ != nullptr) {
    int counterpart = -2, flag = 0;
    if (GetCounterpartEventType(ctx_, -1, kSamplerAkai, &counterpart, &flag, sourceScreen_->type) > 0 && flag == 0)
      derivedType_ = GetScreenImageType(ctx_, counterpart);
  }
}

// The source location and the source volume's name.
void AkaiFileCopyRun::FindSourceLocation() {
  if (Going()) {
    // The files lie inside an image, so the image itself is looked up on the image list, where
    // exactly one line may be selected.
    if (sourceType_ == kImageTypeAkaiFloppyImage || sourceType_ == kImageTypeAkaiHxcImage) {
      int count = 0, checked = 1;
      EventObject* images = CheckItemSelection(ctx_, sourceScreen_,
                                               {.subcode = 369,
                                                .wantedTypes = kAkaiImageListScreens,
                                                .noListMode = kReportFatal,
                                                .noneSelectedMode = kReportFatal,
                                                .tooManyMode = kReportError,
                                                .maxSelected = 1,
                                                .showFlag = showErrors_},
                                               &count, &checked, &r_);
      // The returned screen is used only after the check has passed.
      if (checked != 1) {
        *status_ = 2;
      } else {
        const std::vector<LocationRecord>* list = images->source.locations.get();
        // Lines and locations are kept in the same order, so the position of the selected line is
        // also that of the image. A position beyond the locations means the two lists have drifted
        // apart.
        std::size_t at = 0;
        while (at < images->lines.size() && images->lines[at].selected != 1) ++at;
        if (list == nullptr || at >= list->size()) r_ = CopyOutOfStep(images->type);
        else sourceLocation_ = (*list)[at];
        volumeName_ = StripExtension(sourceLocation_.name);
      }
    } else if (sourceType_ == kImageTypeAkaiFloppyDisk) {
      // A floppy has no file name to borrow, so its name is read from the disk's index and made
      // fit for use in file names.
      sourceLocation_ = sourceLocations_->front();
      volumeName_ = MakeSafeFileNameTrimmed(ctx_, 0, catalogue_->indexData.volumeName);
    } else {
      // Files on the computer have a location each; this one merely describes the computer as a
      // whole.
      sourceLocation_.status = 1;
      sourceLocation_.imageType = sourceType_;
      if (sourceScreen_->source.device) sourceLocation_.device = *sourceScreen_->source.device;
      sourceLocation_.name = "PC HD";
      sourceLocation_.fullPath = "PC HD";
    }
  }
  // An OS matters for a volume target alone, and such a target has its source on the computer, so
  // volumes aren't searched.
  if (Going() && !sourceVolume_) {
    for (std::size_t i = 0; i < sourceScreen_->lines.size() && i < sourceLocations_->size(); ++i)
      if (sourceScreen_->lines[i].selected == 1 && (*sourceLocations_)[i].imageType == kImageTypeAkaiOs) hasOs_ = true;
  }
}

// The target location and what the screens show of both sides.
void AkaiFileCopyRun::SetUpTarget() {
  target_.status = 1;
  target_.imageType = targetVolume_ ? targetType_ : derivedType_;
  {
    // The type serves as an index into the device table; a negative one or one past the end leaves
    // the device unset.
    const auto t = static_cast<std::size_t>(target_.imageType);
    if (target_.imageType >= 0 && t < FolderPrefs().defaultDevices.size())
      target_.device = FolderPrefs().defaultDevices[t];
  }
  // How much of the caller's location is used depends on the target: all of it for an image, the
  // device for a floppy, and for computer files just the address scheme, their folder having been
  // taken in CheckPairing.
  if (req_.targetLocation != nullptr) {
    if (targetType_ == kImageTypeAkaiFloppyImage || targetType_ == kImageTypeAkaiHxcImage)
      target_ = *req_.targetLocation;
    else if (targetType_ == kImageTypeAkaiFloppyDisk) target_.device = req_.targetLocation->device;
    target_.addressScheme = req_.targetLocation->addressScheme;
  }
  initialTarget_ = target_;

  // The index already read for the source screen is handed on and marked as loaded, for CopyFiles
  // to pass along.
  if (sourceVolume_ && catalogue_ != nullptr) {
    sourceShown_.indexData = catalogue_->indexData;
    sourceShown_.entries = catalogue_->entries;
    sourceShown_.clusters = catalogue_->clusters;
    sourceShown_.indexLoaded = 1;
    sourceShown_.medium.imageType = sourceType_;
    sourceShown_.medium.addressScheme = sourceLocation_.addressScheme;
  }
  targetShown_.medium.imageType = targetType_;
  targetShown_.medium.addressScheme = target_.addressScheme;
}

// The two directions have separate preferences, both for whether to ask and for the way of naming.
void AkaiFileCopyRun::AskAssignment(int toVolume) {
  const int shown = toVolume == 1 ? Prefs().FileNameAssignmentC : Prefs().FileNameAssignmentD;
  if (shown == 1 && automatic_ == 0) {
    int st = 1;
    current_ = ChooseFileNameAssignment(ctx_, current_, depth_, 1, toVolume, targetType_, showErrors_,
                                        NumberAsOutcome(&st).get());
    questions_ = 1;
    Answer(st);
  }
  // Read after the question, as the call returns no mode of its own. An automatic run derives its
  // names whatever the preferences say.
  mode_ = automatic_ == 1 ? kAkaiNamesDerived
                          : (toVolume == 1 ? Prefs().FileNameAssignment : Prefs().FileNameAssignmentB);
}

// A drive is asked for only when the caller gave no location; the disk in it is opened for writing
// in both cases, with a prompt to insert it.
void AkaiFileCopyRun::ChooseFloppyTarget() {
  AskAssignment(1);
  if (*status_ == 1 && req_.targetLocation == nullptr) {
    auto selection = NewDriveSelection(ctx_);
    ResetDriveSelection(ctx_, targetType_, selection.get());
    selection->addressScheme = target_.addressScheme;
    selection->title = Format("%sSELECT TARGET %s %s DRIVE", prefix_.c_str(), family_.c_str(),
                              UpperCaseCopy(targetNoun_).c_str());
    int st = 1;
    current_ = SelectDrive(ctx_, current_, depth_, selection.get(), {}, &r_, &st);
    Answer(st);
    if (st == 1) {
      target_.device.path = selection->devicePath;
      target_.addressScheme = selection->addressScheme;
    }
  }
  if (Going()) {
    // Held so that a throw on the way out frees it too.
    std::unique_ptr<DriveState> state(NewDriveState(ctx_));
    const std::string& path = target_.device.path;
    // In a device path such as \\.\A: the letter stands at position 4, behind the four characters
    // of the prefix. A path too short for that gives 0.
    state->driveLetter = path.size() > 4 ? path[4] : 0;
    state->imageType = targetType_;
    state->addressScheme = target_.addressScheme;
    state->promptTitle = Format("%sPLEASE INSERT TARGET %s %s", prefix_.c_str(), family_.c_str(),
                                UpperCaseCopy(targetNoun_).c_str());
    state->role = 1;
    state->writeAccess = 1;
    int shown = 0, st = 1;
    current_ = OpenDriveDevice(ctx_, current_, depth_, nullptr, 0, state.get(), {}, &r_, &shown, &st);
    // The state is released from its holder first, so it isn't freed a second time at the end of
    // the block.
    FreeDriveState(ctx_, state.release());
    Answer(st);
  }
}

// An image file as the target volume: chosen by name, made when missing.
void AkaiFileCopyRun::ChooseImageTarget() {
  AskAssignment(1);
  if (*status_ == 1 && req_.targetLocation == nullptr) {
    FileNameRequest ask;
    InitFileNameRequest(ctx_, &ask);
    ask.imageType = targetType_;
    ask.folderImageType = targetType_;
    ask.samplerType = kSamplerAkai;
    ask.baseNameText = Format("%s_IMAGE", familyTag_.c_str());
    ask.composeName = 1;
    // A name no file of the folder has: the screen offers to create a new
    // image, and an image there under the proposal could be a user's backup.
    ask.uniqueName = 1;
    ask.includePlainName = 1;
    ask.title = Format("PLEASE SELECT A TARGET %s", UpperCaseCopy(targetNoun_).c_str());
    ask.titleKind = 2;
    ask.nounText = "file name";
    ask.kindText = targetLabel_;
    ask.introLine1 = Format("Ready to create new %s", targetNoun_.c_str());
    ask.introLine2 = "The size of the file can be defined in the next screen.";
    ask.takenText1 = Format("You have selected an existing %s", targetNoun_.c_str());
    ask.overwriteText1 = Format("It may be an important backup-file of one of your %s disks.", family_.c_str());
    ask.offerAlways = 1;
    int st = 1;
    current_ = RunFileNameScreen(ctx_, current_, depth_, &ask, nullptr, {}, &r_, &st);
    questions_ = 1;
    Answer(st);
    if (st == 1) {
      // The whole target is replaced by the chosen location, so the type has to be set again.
      target_ = ask.result.location;
      target_.imageType = targetType_;
      // The answer for later overwrites goes into the program's preferences and so outlasts this
      // run.
      if (ask.alwaysOverwrite == 1) Prefs().ConfirmDelete = 1;
    }
  }
  std::int32_t missing = 0;
  // This first check finds out whether the image exists: missing comes back as 1 when it has to be
  // made, and an existing one goes through the second check below.
  if (Going()) r_ = ValidateFileOfType(ctx_, 0, 0, target_, &missing, nullptr);
  if (Going() && missing == 1) {
    // With a user at the screen the image is made through the create flow, which can be left; with
    // a location from the caller it is generated directly, without questions.
    if (req_.targetLocation == nullptr) {
      FlowOutcome st = FlowOutcome::Done;
      current_ = Flows(ctx_).RunFormatOrCreate(ctx_, current_, depth_,
                                               {.imageType = targetType_,
                                                .target = &target_,
                                                .targetConfirmed = 1,
                                                .progress = {.progressOn = req_.progressFlag}},
                                               &st);
      Answer(NumberOf(st));
      // Going back or cancelling leaves this false, and Finish then deletes nothing.
      created_ = st == FlowOutcome::Done;
    } else {
      FileSystemGenerationRequest make;
      make.diskImageType = targetType_;
      make.location = target_;
      r_ = GenerateFileSystem(ctx_, make);
      created_ = r_.ok();
    }
  } else if (Going()) {
    r_ = ValidateFileOfType(ctx_, 0, 1, target_, &missing, nullptr);
  }
}

void AkaiFileCopyRun::ChooseComputerFolder() {
  AskAssignment(0);
  if (*status_ == 1 && Prefs().CopiedNameFormatB == 1 && automatic_ == 0) {
    int st = 1, value = Prefs().CopiedNameFormat;
    current_ =
        ChooseCopiedFileNameFormat(ctx_, current_, depth_, 1, sourceType_, 1, &value, NumberAsOutcome(&st).get());
    questions_ = 1;
    Answer(st);
  }
  // Read after the question above. Format 0 puts the volume's name in front of the file names, as
  // NameAkaiComputerTarget does it.
  nameFormat_ = Prefs().CopiedNameFormat;
  // When names are asked for, the file name screen offers the folder for each file, so this
  // question is left to derived names without a folder.
  if (*status_ == 1 && req_.targetLocation == nullptr && mode_ == kAkaiNamesDerived && folder_.empty()) {
    LocationRecord chosen = target_;
    int shownFlag = 0;
    int st = 1;
    // Asked for whatever the automation: no later screen of a manual copy
    // of derived names offers another folder.
    current_ = SelectTargetLocation(ctx_, current_, depth_,
                                    {.imageType = derivedType_,
                                     .samplerType = kSamplerAkai,
                                     .userChoosesFolders = 1,
                                     .itemName = prefix_,
                                     .nestingLevel = req_.progressLevel},
                                    &chosen, &r_, &shownFlag, &st);
    Answer(st);
    // Left empty after going back or a cancel; the status stops the run in that case.
    if (st == 1) folder_ = chosen.fullPath;
  }
}

// A volume target takes no second OS and must hold the selected files.
void AkaiFileCopyRun::CheckVolumeTarget() {
  if (!Going() || !targetVolume_) return;
  for (const DiskIndexEntry& e : targetShown_.entries)
    if (hasOs_ && e.typeCode == kAkaiKindOs)
      r_ = MakeResult(456, 'E',
                      Format("The %s already contains an OS. Please remove this OS first before copying another OS "
                             "to the %s.",
                             targetNoun_.c_str(), targetNoun_.c_str()));
  if (!r_.ok()) return;
  // Needs the index read in Run, because the volume's own block size decides how much room a file
  // takes.
  const std::uint32_t block = targetShown_.indexData.clusterSize == 0 ? 1024 : targetShown_.indexData.clusterSize;
  std::uint32_t blocks = 0, files = 0;
  std::size_t next = 0;
  const int filter = CopyKindFilter(sourceScreen_->type);
  // A volume target has a computer source, whose lines and catalogue entries match one to one.
  // Unselected lines use up their entry too, or the sizes of later files would be taken from the
  // wrong entries.
  for (const ScreenLine& line : sourceScreen_->lines) {
    while (sourceVolume_ && next < catalogue_->entries.size() && filter != 5 &&
           catalogue_->entries[next].typeCode != filter)
      ++next;
    if (next >= catalogue_->entries.size()) break;
    const DiskIndexEntry& e = catalogue_->entries[next++];
    if (line.selected != 1) continue;
    ++files;
    // Rounded up for each file, not for the total: two files of 1500 bytes need 2 blocks of 1024
    // each, so 4, while 3000 bytes in one piece would need 3.
    blocks += (e.size + block - 1) / block;
  }
  std::uint32_t freeBlocks = 0, freeEntries = 0;
  // The number of files is passed along with the blocks, since a volume can run out of entries
  // before it runs out of room.
  r_ = CheckAkaiFreeSpace(ctx_, targetShown_.indexData, targetShown_.entries, targetShown_.clusters, blocks, files,
                          &freeBlocks, &freeEntries);
}

// The file loop: every selected file gets its target name.
void AkaiFileCopyRun::NameFiles() {
  if (!Going()) return;
  // Both structures point at the growing target lists, so a name accepted for one file is known
  // when the next one is named. Only the structure for the current direction is filled.
  AkaiVolumeNaming volumeNaming;
  AkaiComputerNaming computerNaming;
  if (targetVolume_) {
    volumeNaming.volumeEntries = &targetShown_.entries;
    volumeNaming.chosen = &targetEntries_;
    volumeNaming.mode = mode_;
    volumeNaming.automatic = automatic_;
    volumeNaming.blockSize = targetShown_.indexData.clusterSize;
    volumeNaming.prefix = prefix_;
    volumeNaming.family = family_;
    volumeNaming.targetNoun = targetNoun_;
    volumeNaming.word = word_;
    volumeNaming.preposition = preposition_;
    volumeNaming.nameLength = nameLength_;
  } else {
    computerNaming.chosen = &targetFiles_;
    computerNaming.mode = mode_;
    computerNaming.automatic = automatic_;
    computerNaming.nameFormat = nameFormat_;
    computerNaming.volumeSource = sourceVolume_ ? 1 : 0;
    computerNaming.volumeName = volumeName_;
    computerNaming.prefix = prefix_;
    computerNaming.source = sourceLocation_;
  }
  const int filter = CopyKindFilter(sourceScreen_->type);
  std::size_t next = 0;
  int loop = 1;
  for (std::size_t i = 0; i < sourceScreen_->lines.size() && loop == 1; ++i) {
    if (sourceVolume_)
      while (next < catalogue_->entries.size() && filter != 5 && catalogue_->entries[next].typeCode != filter) ++next;
    // Stops before an entry or location that doesn't exist is touched. The loop variable stays 1
    // here; Run makes the failure count through r_.
    if (next >= catalogue_->entries.size() || (!sourceVolume_ && i >= sourceLocations_->size())) {
      r_ = CopyOutOfStep(sourceScreen_->type);
      break;
    }
    // The entry is used up before the selection is tested, which keeps the lines and entries in
    // step.
    const DiskIndexEntry& entry = catalogue_->entries[next++];
    if (sourceScreen_->lines[i].selected != 1) continue;
    selection_.push_back(entry);
    if (!sourceVolume_) sourceFiles_.push_back((*sourceLocations_)[i]);
    if (targetVolume_) {
      const LocationRecord& own = sourceVolume_ ? sourceLocation_ : (*sourceLocations_)[i];
      DetailTextRecord texts;
      DescribeLocation(ctx_, own, &texts);
      volumeNaming.sourceName = texts.taggedName;
      (void)GetImageTypeLabel(ctx_, own.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                              kFirstFamilyVariant, volumeNaming.sourceLabel);
      // A file of the computer goes onto the volume under the name inside
      // it, as a volume's file does: the programs that name a sample keep
      // finding it, whatever the file is called on the computer.
      DiskIndexEntry proposed = entry;
      DiskIndexEntry inner;
      if (!sourceVolume_) {
        const ResultRecord checked = CheckAkaiFileCharacteristics(ctx_, own, &inner);
        // A later model's file would lie on the volume as an S1000 file: the
        // run stops before anything is written.
        if (checked.code == kAkaiLaterModelFile.code) {
          r_ = checked;
          loop = 2;
          break;
        }
        // If the file can't be examined for another reason, the name from the catalogue stays.
        // Size and kind come from the catalogue either way.
        if (checked.ok()) proposed.name = inner.name;
      }
      DiskIndexEntry named;
      current_ = NameAkaiVolumeTarget(ctx_, current_, depth_, volumeNaming, proposed, &named, &questions_, &r_, &loop);
      if (loop == 1) targetEntries_.push_back(named);
    } else {
      LocationRecord named;
      // folder_ is updated by the call, so a folder the user picks for one file is proposed for
      // the next.
      current_ = NameAkaiComputerTarget(ctx_, current_, depth_, computerNaming, entry, &folder_, &named, &questions_,
                                        &r_, &loop);
      if (loop == 1) targetFiles_.push_back(named);
    }
  }
  // A loop value of 1 leaves the status as it is; 0 and 2 mean the same in both.
  if (loop == 0) *status_ = 0;
  if (loop == 2) *status_ = 2;
}

void AkaiFileCopyRun::CopyFiles() {
  if (*status_ != 1) return;
  if (!targetVolume_) target_ = initialTarget_;
  const bool floppy = sourceType_ == kImageTypeAkaiFloppyDisk || targetType_ == kImageTypeAkaiFloppyDisk;
  // A progress display of its own is opened when a floppy takes part or the caller asks for it by
  // mode 2; otherwise the copy moves on within the caller's display.
  const bool ownLevel = req_.progressFlag == 1 && (floppy || req_.progressMode == 2);
  int level = req_.progressLevel, step = req_.progressStep, start = req_.progressStart, span = req_.progressSpan;
  if (ownLevel) {
    const bool standard = req_.progressText == nullptr || std::string(req_.progressText) == "-";
    // Goes one level deeper below a caller that has a level; a caller at level 0 has none, so the
    // copy uses 0 itself.
    level = req_.progressLevel + (req_.progressLevel > 0 ? 1 : 0);
    BeginProgressLevel(ctx_, Format("%sCOPYING %s FILES", prefix_.c_str(), family_.c_str()),
                       standard ? Format("QORV is copying the selected %s files.", family_.c_str())
                                : FitTextToWidth(ctx_, req_.progressText, 79, 0, 0),
                       "This can take a few seconds", req_.progressFlag, level);
    ShowProgressLevel(ctx_, level);
    shownAny_ = 1;
    // The caller's step, start and share belong to its own display and would misplace the bar on
    // the new one.
    step = 0, start = 0, span = 1000;
  }
  // The direction shows in the arguments: a volume brings its location and index, while computer
  // files bring their list, with the first file as the location. Target entries are passed for a
  // volume and are null for the computer.
  r_ = CopyFilesToAkaiVolume(ctx_, sourceVolume_ ? sourceLocation_ : (sourceFiles_.empty() ? sourceLocation_
                                                                                            : sourceFiles_.front()),
                             selection_, sourceFiles_, targetVolume_ ? target_ : initialTarget_,
                             targetVolume_ ? &targetEntries_ : nullptr, targetFiles_,
                             {.sourceShown = sourceVolume_ ? &sourceShown_ : nullptr,
                              .targetShown = targetVolume_ ? &targetShown_ : nullptr},
                             {.progressOn = req_.progressFlag, .progressLevel = level, .progressStep = step,
                              .progressShare = span, .progressStart = start});
  if (!r_.ok()) *status_ = 2;
  // Confirmed by a key press, so it appears only when the caller wants the message and progress is
  // switched on.
  if (r_.ok() && req_.completionMessage == 1 && req_.progressFlag == 1) {
    EventObject* done = PushEventObject(ctx_, current_, depth_, kScreenPage);
    done->lines.clear();
    SetScreenLine(*done, 1, Format("The selected %s files have successfully been copied.", family_.c_str()));
    SetScreenLine(*done, 2, "Press any key to continue.");
    ShowContinuePrompt(ctx_, done, Format("%sCOPY PROCESS COMPLETED", prefix_.c_str()));
    current_ = PopEventObject(ctx_, done, depth_);
    shownAny_ = 1;
  }
}

void AkaiFileCopyRun::Finish() {
  if (req_.questionsShown != nullptr) *req_.questionsShown = questions_;
  // A run that was left or failed reports 0 files, however many were selected.
  if (req_.countOut != nullptr) *req_.countOut = *status_ == 1 ? selected_ : 0;
  if (*status_ == 1 && req_.targetFilesOut != nullptr && !targetVolume_) *req_.targetFilesOut = targetFiles_;
  if (req_.targetLocation != nullptr) {
    // A chosen folder goes back to the caller even when the run was left or failed; a volume
    // location goes back only after success.
    if (!targetVolume_ && !folder_.empty()) {
      LocationRecord withFolder = *req_.targetLocation;
      withFolder.fullPath = folder_;
      int same = 0;
      (void)IsSameLocation(ctx_, withFolder, *req_.targetLocation, &same); // a failed comparison counts as different
      if (same != 1 || req_.targetLocation->fullPath != folder_) req_.targetLocation->fullPath = folder_;
    } else if (targetVolume_ && *status_ == 1) {
      *req_.targetLocation = target_;
    }
  }
  // An image made for this run would otherwise stay behind without the files. One that existed
  // before is left alone.
  if (*status_ != 1 && created_) (void)DeleteLocationFile(ctx_, target_); // a failure here is not reported
  // A result of severity F is shown even if the caller wanted to report errors itself.
  if ((*status_ == 2 && showErrors_ == 1 && !r_.ok()) || r_.severity == 'F') {
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    failed_ = 1;
  }
  if (showErrors_ == 2) failed_ = 1;
  if (req_.resultOut != nullptr) *req_.resultOut = r_;
  if (req_.failedOut != nullptr) *req_.failedOut = failed_;
  // Tells the caller to redraw after an error, the run's own progress display or the completion
  // message; questions are reported separately.
  if (req_.screenChanged != nullptr) *req_.screenChanged = failed_ == 1 || shownAny_ == 1 ? 1 : 0;
  FreeBankReadingContext(ctx_, &sourceShown_);
  FreeBankReadingContext(ctx_, &targetShown_);
  // The last answer must not be taken by the caller for a key pressed on the screen it gets back.
  current_->key = 0;
}

} // namespace

// The plain call for a manual copy: the request keeps its defaults apart from the target type. The
// status is dropped, so the caller learns the outcome only from the screens.
EventObject* CopySelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType) {
  AkaiFileCopyRequest request;
  request.targetImageType = targetImageType;
  int status = 1;
  return RunAkaiFileCopy(ctx, current, depth, request, &status);
}

// The request and *status are used until the run ends. A fresh object for each call means nothing
// is carried over from an earlier copy except through the preferences.
EventObject* RunAkaiFileCopy(CallContext& ctx, EventObject* current, int* depth, const AkaiFileCopyRequest& req,
                             int* status) {
  AkaiFileCopyRun run(ctx, current, depth, req, status);
  return run.Run();
}

} // namespace qorv
