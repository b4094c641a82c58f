/*
 * Copies an operating system selected on an overview to a disk, an image or a new file, or
 * generates a bootable image holding it. One run object carries working copies and a state that
 * starts as Done; once a step turns it to Failed or Cancelled, the later steps are skipped. Their
 * order is fixed because each reads what earlier ones stored, such as the source texts, the target
 * type's data and the disk index. Finish reports the state and sets the screen to return to. A
 * separate function lets the user choose a target system file by name.
 */
#include "browse/os_copy_flow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/service_registry.h"
#include "browse/detail_frame.h"
#include "browse/drive_selection.h"
#include "browse/file_name_screen.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "browse/os_format_choice.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "os/os_area.h"
#include "os/os_copy.h"
#include "os/os_image_info.h"
#include "os/os_transfer.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/file_name_request.h"
#include "records/os_info.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// FindSource resolves the selected line of these screens through the overview's system list. A
// screen type added here needs that list filled in line order, or the flow ends with kOsNotFound.
constexpr std::array<std::int32_t, 22> kOsOverviewScreens{79,  68,  236, 237, 312, 313, 314, 315, 317, 318, 321,
                                                          322, 169, 170, 189, 190, 280, 281, 175, 192, 330, 331};
// FindListScreen searches for these types, and the one it finds is the screen Finish can unwind
// to. Some types, such as 79 and 236, stand in both tables.
constexpr std::array<std::int32_t, 28> kOsFlowListScreens{70,  90,  73,  273, 282, 217, 219, 274, 283, 316,
                                                          17,  27,  317, 321, 318, 322, 79,  236, 312, 313,
                                                          169, 170, 280, 189, 190, 281, 330, 331};

std::string ShortenFlowName(CallContext& ctx, const std::string& text, int width) {
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

// The lines of a temporary screen shown as a warning.
void WarnOnTemporaryScreen(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen note(ctx, depth);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*note, static_cast<int>(i) + 1, lines[i]);
  ShowWarningPrompt(ctx, note.get());
}

// The answer of a yes/no question on a temporary screen: true for yes.
bool AskOnScreen(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen question(ctx, depth);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  ConfirmYesNo(ctx, question.get());
  // The prompt leaves its answer in the key of the temporary screen. The texts ask for [Y], but
  // the code for yes is 'D'; any other key counts as no.
  return question->key == 'D';
}

// One run of the flow: the outcome, whether a failure has been shown,
// and the working copies of source and target.
struct OsCopyFlowRun {
  CallContext& ctx;
  // Calls that show screens return the one current afterwards, and it must be stored here: the
  // next step and Finish go on from this pointer.
  EventObject* current;
  int* depth;
  ImageType targetType;
  int mode;
  FlowOutcome state = FlowOutcome::Done;
  // Finish shows the result only while this is false, which keeps a failure already displayed by a
  // called screen from appearing twice.
  bool reported = false;
  ResultRecord result = InitResultRecord();

  OsInfo source;
  // Starts as a copy of the source with a fresh location, so what describes the system stays and
  // only its place changes.
  OsInfo target;
  std::string family, model, sourceLabel, suffix, samplerName, samplerArticle;
  int sourceKind = 0;
  SamplerType samplerType = kSamplerNone;
  // Set when the source has the image type asked for as the target; Finish then goes back to the
  // list screen.
  bool unwind = false;
  EventObject* overview = nullptr;
  int listType = 0;
  ImageTypeInfo targetInfo;
  std::string targetLabel, targetSamplerName;
  int targetKind = 0;
  std::uint32_t osBytes = 0;
  BankReadingContext disk;
  // Tells whether disk holds the index of the target. Only then is the context handed to the
  // reading of the system already there.
  bool diskRead = false;
  // Set for disks and hard disk images before the target is chosen; CheckOsArea uses it to judge
  // where the system can go.
  int osFileCode = 0;
  DriveInfo drive;
  bool haveDrive = false;
  // Stays -1 when no configuration has been chosen, and is passed on to the copy like that.
  int configIndex = -1;

  OsCopyFlowRun(CallContext& c, EventObject* screen, int* d, ImageType type, int m)
      : ctx(c), current(screen), depth(d), targetType(type), mode(m), disk(NewBankReadingContext(c)) {}
  // Frees the reading context on every way out of the flow, after a cancel or a failure as well as
  // after a copy.
  ~OsCopyFlowRun() { FreeBankReadingContext(ctx, &disk); }

  // A step passes true for shown when the function it called has already displayed the failure.
  // The flag can only be switched on here, so a later call cannot make Finish show it again.
  void Fail(const ResultRecord& r, bool shown = false) {
    result = r;
    state = FlowOutcome::Failed;
    reported = reported || shown;
  }
  // Cancelled stops the remaining steps just as Failed does; only Finish treats the two
  // differently.
  bool go() const { return state == FlowOutcome::Done; }

  // "<label><suffix>": the source's label, " file" unless it is a disk.
  std::string Source() const { return sourceLabel + suffix; }

  void NormaliseMode() {
    // Any mode other than 0 or 1 counts as 0, copying.
    if (mode != 0 && mode != 1) mode = 0;
    // Only floppy and HxC images are generated; onto anything else the
    // system is copied.
    int kind = 0;
    // A failed look-up of the kind also falls back to copying and does not end the flow.
    if (mode == 1 && (!GetImageTypeObjectKind(ctx, targetType, kind).ok() ||
                      (kind != kKindFloppyImage && kind != kKindHxcImage)))
      mode = 0;
  }

  void FindSource() {
    int count = 0, checked = 0;
    overview = CheckItemSelection(ctx, current,
                                  {.subcode = 1379,
                                   .wantedTypes = kOsOverviewScreens,
                                   .noListMode = kReportFatal,
                                   .noneSelectedMode = kReportFatal,
                                   .tooManyMode = kReportFatal,
                                   .maxSelected = 1,
                                   .showFlag = 1},
                                  &count, &checked, &result);
    // The check runs with showFlag 1, so its message counts as displayed and Finish adds no result
    // screen.
    if (checked != 1 || overview == nullptr) return Fail(result, true);
    const int index = FindSelectedLineIndex(*overview);
    // Three cases end here: no selected line, an overview without a system list, and a line beyond
    // the end of that list. The negative test must come first, because the cast would turn -1 into
    // a huge index.
    if (index < 0 || !overview->source.osList ||
        static_cast<std::size_t>(index) >= overview->source.osList->size())
      return Fail(MakeResult(kOsNotFound));
    // Taken as a copy, so the later steps do not depend on the overview staying on the stack.
    source = (*overview->source.osList)[static_cast<std::size_t>(index)];
  }

  void PrepareSourceTexts() {
    ResultRecord r = GetOsTypeName(ctx, source.modelIndex, source.osType, &model, 0, &family, nullptr);
    if (r.ok()) r = GetImageTypeLabel(ctx, source.location.imageType, kLongName, kAsWritten, kAsWritten,
                                      kKeepPunctuation, 1, 0, sourceLabel);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, source.location.imageType, sourceKind);
    if (!r.ok()) return Fail(r);
    suffix = IsDiskKind(sourceKind) ? "" : " file";
    int found = 0;
    samplerType = SamplerType{ConvertSamplerMenuIndex(ctx, source.modelIndex, 0, &found)};
    // The model index has no sampler type. The message names the place of the system, so the
    // location is described here just for this case.
    if (found != 1) {
      DetailTextRecord where;
      DescribeLocation(ctx, source.location, &where);
      return Fail(MakeResult(1974, 'E',
                             Format("The operating system %s %s %s %s is not supported.", model.c_str(),
                                    where.preposition.c_str(), where.noun.c_str(), where.name.c_str())));
    }
    r = GetSamplerTypeName(ctx, samplerType,
                           {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                        .keepPunctuation = kKeepPunctuation}},
                           nullptr, &samplerName, nullptr);
    if (!r.ok()) return Fail(r);
    samplerArticle = GetIndefiniteArticle(ctx, samplerName, 0);
    // Decided on the type the caller asked for. TakeChosenType may change targetType later, and
    // that does not alter this flag.
    unwind = source.location.imageType == targetType;
  }

  void FindListScreen() {
    int count = 0, checked = 0;
    EventObject* list = CheckItemSelection(ctx, overview,
                                           {.subcode = 2330,
                                            .wantedTypes = kOsFlowListScreens,
                                            .noListMode = kReportFatal,
                                            .noneSelectedMode = kReportFatal,
                                            .tooManyMode = kReportFatal,
                                            .maxSelected = 1,
                                            .showFlag = 1},
                                           &count, &checked, &result);
    if (checked != 1 || list == nullptr) return Fail(result, true);
    // Only the type is kept. Finish looks for the screen again by walking the parents, so no
    // pointer to it has to stay valid while other screens come and go.
    listType = list->type;
  }

  // Fills everything derived from targetType: the info, the label, the sampler name and the kind.
  // It must run again whenever targetType changes, or texts and kind checks would still describe
  // the former type. It stops at the first failure, and the caller then ends the flow.
  ResultRecord DescribeTargetType() {
    int present = 0;
    // Emptied first, so that nothing of an earlier type is left when this runs a second time.
    targetInfo = ImageTypeInfo{};
    ResultRecord r = GetImageTypeInfo(ctx, targetType, targetInfo, present);
    // A type absent from the general table may still be described by the operating system table;
    // the internal error follows only when neither has it.
    if (r.ok() && present == 0) r = GetImageTypeOsInfo(ctx, targetType, targetInfo, present);
    if (!r.ok()) return r;
    if (present == 0)
      return MakeResult(1701, 'F',
                        Format("Internal error. No meta information found for image type %d. QORV can not continue.",
                               targetType.value()));
    // The family variant counts only for a type that serves two or more sampler types; with one,
    // variant 0 is used for the label and the name.
    const int variant = targetInfo.SamplerTypeCount >= 2 ? targetInfo.FamilyVariant : 0;
    r = GetImageTypeLabel(ctx, targetType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, 1, variant,
                          targetLabel);
    if (!r.ok()) return r;
    SamplerType st = kSamplerNone;
    r = GetImageTypeSamplerType(ctx, targetType, kLongName, kFirstCapital, kKeepPunctuation, variant, st,
                                &targetSamplerName);
    if (!r.ok()) return r;
    return GetImageTypeObjectKind(ctx, targetType, targetKind);
  }

  void PrepareTarget() {
    target = source;
    InitLocationForImageType(ctx, targetType, &target.location);
    target.location.slot = 0;
    target.location.status = 1;
    // Name and path are emptied so that nothing of the source's file can pass for the target; the
    // drive, overview or file name step fills in the place.
    target.location.name.clear();
    target.location.fullPath.clear();
    ResultRecord r = DescribeTargetType();
    // Measured only once the target type is known; DisksAndImages needs the byte count to find the
    // file kind of the system.
    if (r.ok()) r = MeasureOsData(ctx, target, &osBytes);
    if (!r.ok()) Fail(r);
  }

  void AskAboutUnverifiedSource() {
    // Status 2 marks an unverified system. Systems with any other status are copied without this
    // question.
    if (source.status != 2) return;
    const bool yes =
        AskOnScreen(ctx, depth,
                    {Format("The selected %s operating system is unverified", samplerName.c_str()),
                     "and might be invalid or corrupt.",
                     Format("Are you sure you want to copy it to %s %s ?",
                            GetIndefiniteArticle(ctx, targetLabel, 0).c_str(), targetLabel.c_str()),
                     "Press [Y] to continue or any other key to cancel the copy process."});
    if (!yes) state = FlowOutcome::Cancelled;
  }

  void ChooseDriveTarget() {
    std::unique_ptr<DriveSelection> selection = NewDriveSelection(ctx);
    ResetDriveSelection(ctx, targetType, selection.get());
    selection->devicePath = target.location.device.path;
    selection->addressScheme = target.location.addressScheme;
    selection->role = 1;
    selection->diskRequired = 1;
    // A source on a disk is barred as its own target by device path and address scheme. A source
    // in an image file needs no such bar here, since this screen offers drives.
    if (IsDiskKind(sourceKind)) {
      selection->excludedDevicePath = source.location.device.path;
      selection->excludedScheme = source.location.addressScheme;
      selection->noExclusion = 0;
      selection->exclusionLines = {Format("The source and target %s", Source().c_str()), "must be different.",
                                   Format("Please select another target %s", Source().c_str())};
    }
    int chosen = 0;
    ResultRecord r = InitResultRecord();
    current = SelectDrive(ctx, current, depth, selection.get(), {}, &r, &chosen);
    // 0 means the user left without choosing and 1 that a drive was chosen; anything else is a
    // failure the drive screen has already shown.
    if (chosen == 0) {
      state = FlowOutcome::Cancelled;
      return;
    }
    if (chosen != 1) return Fail(r, true);
    // The drive is copied because the selection ends with this function, while ChooseConfiguration
    // still needs the drive. haveDrive tells it that there is one.
    drive = selection->chosenDrive;
    haveDrive = true;
    target.location = drive.location;
  }

  void ChooseImageTarget() {
    std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
    // Fills the request for the type first; the settings below then override it, so this call has
    // to stay ahead of them.
    SetupFileChoiceRequest(ctx, targetType, request.get());
    // The target files get a list of their own, not the overview of the
    // system being copied rescanned in place.
    request->refreshInPlace = 0;
    // Only existing files can be chosen here; new files are the business of NameTargetFile.
    request->offerNewFile = 0;
    request->title = UpperCaseCopy(Format("POSSIBLE TARGET %s FILES", targetLabel.c_str()));
    // A source in a file is barred from being its own target. For a source on a disk there is no
    // file to exclude.
    if (!IsDiskKind(sourceKind)) {
      request->excludedLocation = source.location;
      request->allowExcluded = 0;
      request->excludedWarning1 = Format("The source and target %s", Source().c_str());
      request->excludedWarning2 = "must be different.";
      request->excludedWarning3 = Format("Please select another target %s", Source().c_str());
    }
    EventObject* before = current;
    int chosen = 0;
    ResultRecord r = InitResultRecord();
    current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0, {}, &r, &chosen);
    // Pops one screen only when the overview left a new one on top. If current is unchanged there
    // is nothing to remove, and popping would take away the screen the flow started from.
    if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
    if (chosen == 0) {
      state = FlowOutcome::Cancelled;
      return;
    }
    if (chosen != 1) return Fail(r, true);
    // Even a successful answer is checked for a file before it is used, so the next line never
    // reads through an empty pointer.
    if (!request->chosenFile)
      return Fail(MakeResult(561, 'E', Format("No selected %s file found.", targetLabel.c_str())));
    target.location = request->chosenFile->location;
  }

  // The chosen location decides the type from here on.
  void TakeChosenType() {
    // With the type unchanged, the label, kind and names from PrepareTarget still hold and nothing
    // is looked up again.
    if (target.location.imageType == targetType) return;
    targetType = target.location.imageType;
    const ResultRecord r = DescribeTargetType();
    if (!r.ok()) Fail(r);
  }

  void ConfirmHardDiskImage() {
    // Asked only for hard disk images, and no longer once the preference is 1, which the answer
    // 'A' sets below.
    if (targetKind != kKindHardDiskImage || Prefs().ConfirmOverwrite == 1) return;
    std::string kindName;
    ResultRecord r = GetObjectKindName(ctx, targetKind, kLongName, kAsWritten, kKeepPunctuation, 0, 0, kindName);
    if (!r.ok()) return Fail(r);
    TemporaryScreen question(ctx, depth);
    const std::vector<std::string> lines{
        Format("File %s", ShortenFlowName(ctx, target.location.name, 70).c_str()),
        Format("may be an important backup-file of one of your %s disks.", targetSamplerName.c_str()),
        Format("Are you sure you want to copy data to this %s %s?", targetSamplerName.c_str(), kindName.c_str()),
        Format("Press [A] to always copy to %ss and never ask again,", kindName.c_str()),
        Format("or press [Y]es to copy to %s %s this time only,", GetIndefiniteArticle(ctx, kindName, 0).c_str(),
               kindName.c_str()),
        "or press any other key to cancel."};
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
    ConfirmWithAlways(ctx, question.get(), 0, 0);
    // 'A' goes on with this copy too and saves the user the question next time; 'D' goes on this
    // once; any other key cancels.
    if (question->key == 'A') Prefs().ConfirmOverwrite = 1;
    else if (question->key != 'D') state = FlowOutcome::Cancelled;
  }

  void CheckCompatibility(const DetailTextRecord& where) {
    ImageTypeInfo osSide;
    int present = 0;
    ResultRecord r = GetImageTypeOsInfo(ctx, targetType, osSide, present);
    if (r.ok() && present == 0)
      r = MakeResult(1975, 'F',
                     Format("Internal error. No meta information found for image type %d. QORV can not continue.",
                            targetType.value()));
    if (!r.ok()) return Fail(r);
    // The count comes from the table and the slots are a fixed array, so the loop stops at
    // whichever ends first. One matching sampler type is enough and leaves the method without a
    // message.
    for (int i = 0; i < osSide.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
      if (osSide.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return;
    WarnOnTemporaryScreen(
        ctx, depth,
        {Format("%s %s is an %s %s.", where.capNoun.c_str(), ShortenFlowName(ctx, where.name, 35).c_str(),
                targetSamplerName.c_str(), where.mediumNoun.c_str()),
         Format("It is not possible to install an %s operating system on it.", family.c_str()),
         "Press any key to continue..."});
    // Cancelled rather than Failed, because the warning above has told the user why and no result
    // screen should follow.
    state = FlowOutcome::Cancelled;
  }

  void CheckModel() {
    int accepted = 0, checked = 0;
    ResultRecord r = InitResultRecord();
    current = CheckOsForTarget(ctx, current, depth, target, targetType, &accepted, &r, &checked);
    // Value 2 is a failure that has been shown. Without a failure, the copy goes on only when the
    // target was accepted.
    if (checked == 2) return Fail(r, true);
    if (accepted != 1) state = FlowOutcome::Cancelled;
  }

  // The banks in the OS area of a hard disk, when the system does not fit.
  void CheckOsArea() {
    int canPlace = 0;
    std::uint32_t start = 0;
    OsAreaFindings findings;
    // Needs the disk index read beforehand. A negative size counts as 0, because a direct
    // conversion to unsigned would turn -1 into 4294967295 bytes.
    ResultRecord r = CheckOsAreaBanks(ctx, osFileCode, static_cast<std::uint32_t>(std::max(target.size, 0)), disk,
                                      &canPlace, &start, &findings);
    if (!r.ok()) return Fail(r);
    if (canPlace == 1) return;
    std::vector<std::string> lines{Format("The operating system can not be copied to the %s", targetLabel.c_str())};
    if (findings.reason == kOsAreaFixedStartTaken) {
      const int count = static_cast<int>(findings.occupying.size());
      lines.push_back(
          Format("because the OS area is being used by %d %s bank(s).", count, targetSamplerName.c_str()));
      lines.push_back(count > 10 ? "The first 10 banks are:" : "These bank(s) are:");
      // At most ten banks are listed: with 12 in the way the text says "The first 10 banks are:"
      // and ten lines follow; with 3 all three appear.
      for (int i = 0; i < count && i < 10; ++i) {
        const DiskIndexEntry& e = findings.occupying[static_cast<std::size_t>(i)];
        // Cut or padded to exactly 14 characters, so "BASS" gets ten blanks behind it and each
        // bank line has the same name width.
        std::string name = e.name.substr(0, std::min<std::size_t>(e.name.size(), 14));
        name.resize(14, ' ');
        lines.push_back(Format("[%s] %s", Format("%02d", e.number).c_str(), name.c_str()));
      }
      lines.push_back("You should remove them before copying the operating system.");
    } else if (findings.reason == kOsAreaNoNominalRun) {
      lines.push_back("because the number of available consecutive data clusters is not sufficient.");
      lines.push_back("You can free up space by removing some sound banks first.");
    } else {
      lines.push_back("because there's not enough available space.");
      lines.push_back("You can free up space by removing some sound banks first.");
    }
    lines.push_back("This can be done by copying these banks to your computer first and by");
    // The sentence runs on from the line before and into the one after, so a change to one of the
    // three has to fit the others.
    lines.push_back(findings.reason == kOsAreaTooFewClusters
                        ? Format("copying them back to the %s", targetLabel.c_str())
                        : Format("trying to copy some of them back to the %s", targetLabel.c_str()));
    lines.push_back("after having copied the operating system.");
    lines.push_back("Press any key to continue...");
    WarnOnTemporaryScreen(ctx, depth, lines);
    state = FlowOutcome::Cancelled;
  }

  void AskOverwrite(const OsInfo& present, const DetailTextRecord& where) {
    // Used when the model of the system found on the target has no sampler type or no name, so
    // that the question always has a name to show.
    std::string presentName = samplerName;
    int found = 0;
    const SamplerType presentType{ConvertSamplerMenuIndex(ctx, present.modelIndex, 0, &found)};
    if (found == 1) {
      std::string name;
      if (GetSamplerTypeName(ctx, presentType,
                             {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                          .keepPunctuation = kKeepPunctuation}},
                             nullptr, &name, nullptr)
              .ok() &&
          !name.empty())
        presentName = name;
    }
    const std::string article = GetIndefiniteArticle(ctx, presentName, 0);
    const std::string first =
        Format("%s %s", where.capNounRef.c_str(), ShortenFlowName(ctx, where.taggedName, 70).c_str());
    // The name of the present system is shown only when its status is 1; otherwise the sentence
    // ends at "OS".
    const std::string second =
        present.status == 1 ? Format("already contains %s %s OS named %s", article.c_str(), presentName.c_str(),
                                     present.name.c_str())
                            : Format("already contains %s %s OS", article.c_str(), presentName.c_str());
    std::vector<std::string> lines;
    const std::string joined = first + " " + second;
    // Up to 77 characters fit on one line. From 78 on, the place and the statement each get their
    // own.
    if (joined.size() < 78) {
      lines.push_back(joined);
    } else {
      lines.push_back(first);
      lines.push_back(second);
    }
    lines.push_back(Format("Press [Y]es to overwrite this OS with the selected OS %s,", source.name.c_str()));
    lines.push_back("or any other key to cancel.");
    if (!AskOnScreen(ctx, depth, lines)) state = FlowOutcome::Cancelled;
  }

  void DisksAndImages() {
    // Worked out from the type asked for, before the user chooses a drive or an image.
    if (IsDiskKind(targetKind) || targetKind == kKindHardDiskImage) {
      OsFileKindInfo kindInfo;
      const ResultRecord r = GetOsFileKindName(ctx, 0, source.modelIndex, samplerType, osBytes, 0, &kindInfo);
      if (!r.ok()) return Fail(r);
      osFileCode = kindInfo.OtherKey;
    }
    if (IsDiskKind(targetKind)) ChooseDriveTarget();
    else ChooseImageTarget();
    // From here the order matters: the type of the chosen place must be settled before the
    // questions and checks, which read its kind, label and sampler name.
    if (go()) TakeChosenType();
    if (go()) ConfirmHardDiskImage();
    DetailTextRecord where;
    if (go()) DescribeLocation(ctx, target.location, &where);
    if (go()) CheckCompatibility(where);
    if (go()) CheckModel();
    // Evaluated after TakeChosenType, since the chosen place can bring another kind with it.
    const bool hardDisk = targetKind == kKindHardDisk || targetKind == kKindHardDiskImage;
    if (go() && hardDisk) {
      // Both the reading of the present system and the area check work on this index, so it must
      // be read before either.
      const ResultRecord r = ReadDiskIndex(ctx, target.location, 1, 1, &disk);
      if (!r.ok()) return Fail(r);
      diskRead = true;
    }
    // The reading writes into this copy, so target keeps the data of the system to be copied and
    // the present one serves just for the overwrite question.
    OsInfo present = target;
    bool holdsOs = false;
    if (go()) {
      OsDetailsRequest req;
      req.context = diskRead ? &disk : nullptr;
      const ResultRecord r = ReadImageOsInfo(ctx, &present, req, nullptr);
      // Code 198 is let through and counts as a target without a system, so no overwrite question
      // follows. Any other error ends the flow.
      if (r.code != 0 && r.code != 198) return Fail(r);
      holdsOs = r.code == 0;
    }
    // The area check comes before the overwrite question, so the user is not asked to confirm a
    // copy that has no room.
    if (go() && hardDisk) CheckOsArea();
    if (go() && holdsOs) AskOverwrite(present, where);
  }

  void NameTargetFile() {
    // Must come before the titles and intro lines below, which are built from the label. When an
    // image is generated the label stays as it is.
    if (mode == 0) targetLabel = Format("%s %s", family.c_str(), targetLabel.c_str());
    // True for a type that has a system in its image but no banks. It only switches the wording to
    // an empty image.
    const bool osOnly = targetInfo.OsInImage == 1 && targetInfo.HoldsBanks == 0;
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    request.composeName = 1;
    request.baseNameText = MakeSafeFileNameTrimmed(ctx, 0, source.name);
    // A name no file of the folder has: the composed one can be the name of
    // an earlier copy or of the source itself.
    request.uniqueName = 1;
    request.includePlainName = 1;
    request.imageType = targetType;
    request.folderImageType = targetType;
    request.titleKind = 2;
    request.purposeText = "target";
    request.kindText = mode == 0 ? "OS" : targetLabel;
    request.nounText = "file name";
    const std::string quoted = Format("\"%s\"", source.name.c_str());
    if (mode == 0)
      request.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE FILE IN WHICH\n%s OPERATING SYSTEM %s "
                                           "SHOULD BE SAVED",
                                           family.c_str(), quoted.c_str()));
    else
      request.title =
          UpperCaseCopy(osOnly ? Format("PLEASE SPECIFY A NAME FOR THE EMPTY TARGET %s\nWHICH WILL BE BOOTABLE WITH OS %s",
                                        targetLabel.c_str(), quoted.c_str())
                               : Format("PLEASE SPECIFY A NAME FOR THE TARGET %s\nWHICH WILL BE BOOTABLE WITH OS %s",
                                        targetLabel.c_str(), quoted.c_str()));
    request.introLine1 = mode == 0 ? Format("Ready to create %s file for %s", targetLabel.c_str(), source.name.c_str())
                         : osOnly  ? Format("Ready to create an empty bootable %s", targetLabel.c_str())
                                   : Format("Ready to create a bootable %s", targetLabel.c_str());
    request.introLine2 = Format("%s %s", "containing operating system", quoted.c_str());
    // Declared outside the block because the request keeps a pointer to it. Inside, the list would
    // be gone before RunFileNameScreen reads it.
    LocationList sources;
    if (!IsDiskKind(sourceKind)) {
      sources.push_back(source.location);
      request.nameList = &sources;
      request.checkListOnAccept = 1;
      // The second text set is the one of the list check.
      request.takenText2 = Format("The source and target %s are the same.", Source().c_str());
      request.overwriteText2 = Format("Copying to the same %s is not supported.", Source().c_str());
      // Overwriting is not offered for the source itself: the file cannot be read and replaced in
      // the same copy.
      request.askOverwrite2 = 0;
    }
    int named = 0;
    ResultRecord r = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &r, &named);
    if (named == 0) {
      state = FlowOutcome::Cancelled;
      return;
    }
    if (named != 1) return Fail(r, true);
    // Only name and path are taken over; the rest of the location stays as PrepareTarget set it
    // for the image type.
    target.location.name = request.result.location.name;
    target.location.fullPath = request.result.location.fullPath;
  }

  void ChooseConfiguration() {
    PhysicalConfigurationChoice choice;
    choice.sourceImageType = source.location.imageType;
    choice.targetImageType = targetType;
    choice.source = source;
    choice.target = target.location;
    choice.drive = haveDrive ? &drive : nullptr;
    int index = -1;
    FlowOutcome chosen = FlowOutcome::Cancelled;
    ResultRecord unshown = InitResultRecord();
    // A registered service makes the choice. Without one, Emulator II hard disks end in a
    // not-available failure, and all other types go on with index -1.
    const PhysicalConfigChoiceService* service = FindService<PhysicalConfigChoiceService>(ctx);
    if (service != nullptr && service->choose != nullptr) {
      current = service->choose(ctx, current, depth, choice, &index, &unshown, &chosen, nullptr);
    } else if (!IsEmuIIHardDiskType(targetType)) {
      chosen = FlowOutcome::Done; // only Emulator II hard disks take a configuration
    } else {
      NotAvailableYet(unshown, "ChoosePhysicalConfiguration");
      chosen = FlowOutcome::Failed;
    }
    if (chosen == FlowOutcome::Done) {
      configIndex = index;
      return;
    }
    if (chosen == FlowOutcome::Cancelled) {
      state = FlowOutcome::Cancelled;
      return;
    }
    // A failure with an ok record is taken as already displayed by the service, so the ok() answer
    // serves as the shown flag. A record holding an error is still left for Finish to show.
    Fail(unshown, unshown.ok());
  }

  void Copy() {
    OsCopyRequest how;
    how.show = 1;
    how.generate = mode;
    how.configIndex = configIndex;
    how.progress = {.progressOn = 1, .progressShare = 1000};
    // The copy shows its own result screen, which is why any answer other than 1 is marked as
    // reported below.
    how.resultScreen = 1;
    int copied = NumberOf(state);
    current = CopyOrGenerateOs(ctx, current, depth, source, target, how, nullptr, &copied);
    // A failure there has been shown by it.
    if (copied != 1) {
      state = FlowOutcome::Failed;
      reported = true;
    }
  }

  EventObject* Finish(FlowOutcome* outState) {
    if (outState != nullptr) *outState = state;
    // Only a failure nobody has shown gets a result screen. In every other case the key is
    // cleared, so the caller does not act on a key pressed during the flow.
    if (state == FlowOutcome::Failed && !reported) current = ShowResultScreen(ctx, result, current, 0, depth);
    else if (current != nullptr) current->key = 0;
    // The state plays no part here: a cancelled or failed run goes back to the list as well,
    // provided FindListScreen has stored its type.
    if (unwind && listType != 0) {
      // The list is searched for along the parents before anything is popped. Popping straight
      // away would empty the whole stack if no screen of that type were left.
      EventObject* list = current;
      while (list != nullptr && list->type != listType) list = list->parent;
      if (list != nullptr) {
        while (current != nullptr && current != list) current = PopEventObject(ctx, current, depth);
        // Set last, because the key of the screen was cleared further up and this value has to
        // reach the caller.
        list->key = 'Z';
      }
    }
    return current;
  }
};

} // namespace

EventObject* RunOsCopyFlow(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType, int mode,
                           FlowOutcome* outState) {
  // A key left over from the screen before must not be taken for an answer within the flow.
  if (current != nullptr) current->key = 0;
  OsCopyFlowRun run(ctx, current, depth, targetImageType, mode);
  run.NormaliseMode();
  run.FindSource();
  if (run.go()) run.PrepareSourceTexts();
  if (run.go()) run.FindListScreen();
  if (run.go()) run.PrepareTarget();
  if (run.go()) run.AskAboutUnverifiedSource();
  // Generating adds 10000, so one switch tells both modes apart: type 29 copied is 29 and goes
  // onto an existing image, while type 29 generated is 10029 and gets a new file name.
  const int key = run.targetType + (run.mode == 1 ? 10000 : 0);
  if (run.go()) {
    switch (key) {
    case 2: case 3: case 4: case 5: case 6: case 19: case 20: case 29: case 32: case 42: case 43: case 44: case 45:
    case 46: case 47: case 52: case 53: case 54: case 55: case 56:
      run.DisksAndImages();
      break;
    // These go into a new file. The first four are copied types; the rest are generated ones. A
    // type must be listed under each mode it supports: type 10 generated would be 10010 and end in
    // the default branch.
    case 10: case 30: case 33: case 51:
    case 10029: case 10032: case 10042: case 10043: case 10044: case 10045: case 10046: case 10047: case 10053:
    case 10054:
      run.NameTargetFile();
      break;
    default:
      run.Fail(MakeResult(2306, 'F',
                          Format("Internal error. Target image type not supported for copying operating systems. "
                                 "Reasoncode is %d. QORV can not continue",
                                 key)));
      break;
    }
  }
  // Runs once the target is settled, because the choice is given the final location and, for a
  // disk, the chosen drive.
  if (run.go()) run.ChooseConfiguration();
  if (run.go()) run.Copy();
  return run.Finish(outState);
}

EventObject* ChooseTargetOsFile(CallContext& ctx, EventObject* current, int* depth, const TargetOsFileRequest& req,
                                ChosenTargetOsFile& choice, int* outState) {
  int state = 1, newFile = 1;
  choice.soundIndex = -1;
  choice.shown = 0;
  // Stands for "no file chosen": it goes back to the caller when the screen is left without a name
  // or when the system is to stay blank.
  LocationRecord pcHd;
  InitLocationForImageType(ctx, req.targetImageType, &pcHd);
  pcHd.name = "PC HD";
  pcHd.fullPath = "PC HD";
  LocationRecord chosen = pcHd;
  // For such types the entry for a new file means leaving the system blank, which changes its
  // text, whether it closes the screen and how an empty path is read.
  const bool blankFirst = ImageOsTraitsOf(req.targetImageType).osTargetLeftBlank;
  std::string workingName = req.initialName;
  while (state == 1) {
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    // Without a working name the folder and the type's extension are proposed.
    request.composeName = workingName.empty() ? 0 : 1;
    request.baseNameText = workingName;
    // Without a name to compose from, the screen needs a ready proposal, so the folder is looked
    // up for the target type.
    if (workingName.empty()) {
      InitFileNameRecord(ctx, &request.proposal);
      request.proposal.location = pcHd;
      request.proposal.folder = GetTypeFolder(ctx, req.targetImageType);
    }
    request.imageType = req.targetImageType;
    request.folderImageType = req.targetImageType;
    // The list shows the systems of the target's own family; the request's
    // first family would hide every one of them.
    SamplerType family = kSamplerNone;
    // If the look-up fails, the request keeps the sampler type it was initialised with.
    if (GetImageTypeSamplerType(ctx, req.targetImageType, family).ok()) request.samplerType = family;
    request.titleKind = 2;
    request.title = req.title;
    request.purposeText = "target";
    request.kindText = "OS";
    request.nounText = "file name";
    request.showOverview = 1;
    request.listExistingFiles = 1;
    request.offerNewFile = 1;
    request.newFileText = blankFirst ? "-- LEAVE OS BLANK--" : "-- NEW FILE -------";
    request.newFileEndsScreen = blankFirst ? 1 : 0;
    if (req.warningFlag == 1) request.introLine1 = req.warningText;
    choice.shown = 1;
    int named = 0;
    ResultRecord r = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &r, &named);
    // The screen's own answer becomes the state, so the caller can tell leaving from failing. The
    // location falls back to the "PC HD" one and counts as new.
    if (named != 1) {
      state = named;
      newFile = 1;
      chosen = pcHd;
      break;
    }
    // All three conditions are needed: a new name with a path is a real file even for a type that
    // may stay blank, and an existing file is never taken for the blank entry.
    if (blankFirst && request.newName == 1 && request.result.location.fullPath.empty()) {
      chosen = pcHd; // the OS stays blank
      newFile = 1;
    } else {
      chosen = request.result.location;
      workingName = request.result.baseName;
      newFile = request.newName == 1 ? 1 : 0;
    }
    break;
  }
  choice.location = chosen;
  choice.newFile = newFile;
  if (outState != nullptr) *outState = state;
  // Cleared on every way out, so the caller does not take the key from the file name screen as its
  // own.
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
