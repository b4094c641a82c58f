/*
 * Settles where the output of one target image type goes, ending with a file, a drive or a folder
 * in a location record. SelectTargetLocation builds a short-lived TargetLocationChoice and runs
 * DescribeKind before Choose, because the object kind and the name fragments found first steer the
 * branch taken and fill the screen texts. The steps share the fields current, r, dir, wasShown and
 * work, which SelectTargetLocation reads back at the end. Each screen call returns the event
 * object to go on with, so current has to be replaced after every one. The caller's location is
 * written when a choice succeeded.
 */
#include "process/target_location.h"

#include <memory>

#include "base/format.h"
#include "browse/drive_selection.h"
#include "browse/folder_selection.h"
#include "browse/overview_screen.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/step_family_traits.h"
#include "screen/event_types.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kPromptScreen = kPromptScreenType;

// The kinds Choose sends to the file screen (2) or the drive screen (3 and 4); every other kind
// ends in a folder.
bool IsDiskOrImageKind(int kind) { return kind == 2 || kind == 3 || kind == 4; }

} // namespace

std::string MakeTargetTitlePrefix(CallContext& ctx, const std::string& itemName) {
  if (itemName.empty() || itemName == "-") return std::string();
  // 76 characters plus the three of " - " make 79, the line limit in JoinTargetTitle, so the
  // longest prefix still fits on a line by itself.
  return UpperCaseCopy(FitTextToWidth(ctx, itemName, 76, 0, 0)) + " - ";
}

std::string JoinTargetTitle(const std::string& prefix, const std::string& title) {
  // A prefix of 40 and a title of 39 characters share a line; one character more in either puts
  // the title on a second line.
  if (prefix.size() + title.size() <= 79) return Format("%s%s", prefix.c_str(), title.c_str());
  return Format("%s\n%s", prefix.c_str(), title.c_str());
}

namespace {

// One choice of a target location: the names its screens use, then a file,
// a drive or a folder as the image type's kind asks.
class TargetLocationChoice {
public:
  // The item name is kept as a reference, so the string passed in must outlive this object; the
  // request given to SelectTargetLocation does.
  TargetLocationChoice(CallContext& c, EventObject* at, int* d, int internalMode, int type, int sampler,
                       int nesting, const std::string& item)
      : ctx(c), current(at), depth(d), internal(internalMode), imageType(type), samplerType(sampler),
        nestingLevel(nesting), itemName(item) {}

  // The kind of the image type and the names; false when a failure was shown.
  bool DescribeKind(int nameVariant) {
    r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (!r.ok()) return FailShown(r);
    std::string kindUpper;
    r = GetObjectKindNameEx(ctx, kind, 1, 1, 1, 0, kindUpper);
    if (r.ok()) r = GetObjectKindNameEx(ctx, kind, 1, 0, 1, 0, kindLower);
    // The family variant of the sampler name needs both a nonzero nameVariant and an image type
    // whose last flag is 1; otherwise the first form is used.
    const int family = nameVariant != 0 && GetImageTypeLastFlag(ctx, imageType) == 1 ? 1 : 0;
    if (r.ok()) r = GetSamplerTypeName(ctx, samplerType,
                                       {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                    .keepPunctuation = kKeepPunctuation, .familyVariant = family}},
                                       nullptr, &samplerName, nullptr);
    if (!r.ok()) return FailShown(r);
    // Each fragment carries its own trailing space and is empty when the kind has no name, so a
    // title such as "SELECT TARGET %s %sFILE" closes up without a double space.
    upperKind = kindUpper.empty() ? std::string() : kindUpper + " ";
    lowerKind = kindLower.empty() ? std::string() : kindLower + " ";
    lowerKinds = kindLower.empty() ? std::string() : kindLower + "s ";
    article = kindLower.empty() ? std::string() : GetIndefiniteArticle(ctx, kindLower, 0) + " ";
    prefix = MakeTargetTitlePrefix(ctx, itemName);

    // Internal mode works with folders, so kinds 2, 3 and 4 stop here with a fatal result. Past
    // this point internal == 1 implies that Choose reaches its folder branch.
    if (internal == 1 && IsDiskOrImageKind(kind))
      return FailShown(MakeResult(1887, 'F',
                                  Format("Incompatibility detected between requested image type and internal "
                                         "processing mode. Reasoncode is %d. QORV can not continue.",
                                         kind)));
    return true;
  }

  // The location as the kind asks; false when the choice ended without one.
  bool Choose(const LocationRecord* location, int userChoosesFolders) {
    // The choice is made on a copy, so a cancelled or failed screen leaves the caller's record as
    // it was.
    if (location != nullptr) {
      work = *location;
    } else {
      InitLocation(ctx, &work);
      work.status = 1;
      work.imageType = imageType;
    }
    wasShown = 0;
    if (kind == 2) return ChooseFile();
    if (kind == 3 || kind == 4) return ChooseDrive(location != nullptr);
    // Internal mode takes the folder of the temporary type instead of the one belonging to the
    // requested image type.
    const ImageType folderType = internal == 1 ? kImageTypeTemporary : imageType;
    // An empty path and "-" both mean that no folder was given. The record is then reset and
    // filled from the type's folder, so the folder screen and the search below start from that
    // path.
    if (work.fullPath.empty() || work.fullPath == "-") {
      InitLocation(ctx, &work);
      work.fullPath = GetTypeFolder(ctx, folderType);
      work.imageType = kImageTypeNone;
    }
    // Internal mode never asks for a folder, even when the caller lets the user choose. The silent
    // search always settles on some path, which is why true follows it unconditionally.
    if (userChoosesFolders == 1 && internal != 1) return ChooseFolder();
    FindExistingFolder(folderType);
    return true;
  }

  CallContext& ctx;
  EventObject* current;
  int* depth;
  ResultRecord r = InitResultRecord();
  int dir = 1;
  // Choose clears this and the screen steps set it again. A failure in DescribeKind leaves it at
  // 1, since that failure has put up a result screen.
  int wasShown = 1;
  LocationRecord work;

private:
  // Records the failure, marks the choice as stopped and shows the result. It returns false so
  // that a step can end with "return FailShown(...)" and have both the state and the return value
  // right.
  bool FailShown(const ResultRecord& failure) {
    r = failure;
    dir = 2;
    current = ShowResultScreen(ctx, failure, current, 0, depth);
    return false;
  }

  // A screen left without a choice: cancelled (0) or failed.
  bool Left(int st, const ResultRecord& screenResult) {
    // r is replaced by a failing result and not by a good one, so a plain cancel hands back the
    // good result DescribeKind left. State 0 becomes direction 0; the callers have ruled out 1, so
    // anything else becomes 2.
    if (!screenResult.ok()) r = screenResult;
    dir = st == 0 ? 0 : 2;
    return false;
  }

  // The target file from the overview of the type's files, asked again
  // until one is taken.
  bool ChooseFile() {
    wasShown = 1;
    // A new round starts when the backup question is declined; all other outcomes return. The
    // request is built anew each time because the previous one has been given up by then.
    for (;;) {
      std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
      // The setup call comes first so that the assignments below have the last word on the fields
      // they set.
      SetupFileChoiceRequest(ctx, imageType, request.get());
      // The target's files get a screen of their own: refreshing the screen
      // the copy was started from in place would replace and pop it.
      request->refreshInPlace = 0;
      request->samplerType = samplerType;
      request->notFoundAdvice =
          Format("Select another target type, or make sure %s%sexists.", article.c_str(), lowerKind.c_str());
      request->title = JoinTargetTitle(prefix, Format("SELECT TARGET %s %sFILE", samplerName.c_str(), upperKind.c_str()));
      request->purposeText = "target";
      request->offerNewFile = 0;
      request->offerChangeFolder = 0;
      request->checkFileOnAccept = 0;
      request->checkFolderOnAccept = 0;
      int st = 1;
      ResultRecord overview = InitResultRecord();
      current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0, {.progressLevel = nestingLevel},
                                  &overview, &st);
      // State 1 alone is not a choice: the overview can be accepted with no file behind it, and
      // that case ends in the "No ... files" message below.
      const bool chose = st == 1 && request->chosenFile && request->selectedCount >= 1;
      LocationRecord chosen;
      // The location is copied out before DeleteOverviewRequest is handed the request that owns
      // chosenFile.
      if (chose) chosen = request->chosenFile->location;
      DeleteOverviewRequest(ctx, request.get());
      // The overview's event object is popped here for state 1 alone; with other states current is
      // passed on just as RunOverviewScreen returned it.
      if (st == 1) current = PopEventObject(ctx, current, depth);
      if (st == 1 && chose) {
        // Sampler types without user backups skip the question and take the file at once.
        if (!StepFamilyTraitsOf(samplerType).holdsUserBackups) {
          work = chosen;
          return true;
        }
        const int answer = AskBackupTarget(chosen);
        if (answer == 'D' || answer == 'A') {
          // The value 1 switches the question off: AskBackupTarget then answers 'D' by itself the
          // next time.
          if (answer == 'A') Prefs().ConfirmOverwrite = 1;
          work = chosen;
          return true;
        }
        continue;
      }
      if (st != 1) return Left(st, overview);
      r = MakeResult(1455, 'E',
                     Format("No %s %sfiles can be found as target for the selected banks", samplerName.c_str(),
                            lowerKind.c_str()));
      current = ShowResultScreen(ctx, r, current, 0, depth);
      dir = 2;
      return false;
    }
  }

  // Whether a file that may be a backup is to be written to: 'D' without a
  // question when the preferences say so, else the key pressed.
  int AskBackupTarget(const LocationRecord& chosen) {
    if (Prefs().ConfirmOverwrite == 1) return 'D';
    EventObject* question = PushEventObject(ctx, current, depth, kPromptScreen);
    DetailTextRecord text;
    DescribeLocation(ctx, chosen, &text);
    const NameDisplaySettings& look = PrefTables().FileNameDisplay;
    const std::string file = ShortenWithDisplayMode(ctx, look, text.name, 77);
    SetScreenLine(*question, 1, file);
    SetScreenLine(*question, 2, Format("may be an important backup of one of your %s disks.", samplerName.c_str()));
    SetScreenLine(*question, 3,
                  Format("Are you sure you want to copy files to this %s %s?", samplerName.c_str(), kindLower.c_str()));
    SetScreenLine(*question, 4, Format("Press [A] to always copy to %sand never ask again,", lowerKinds.c_str()));
    SetScreenLine(*question, 5,
                  Format("or press [Y]es to copy to %s%sthis time only,", article.c_str(), lowerKind.c_str()));
    SetScreenLine(*question, 6, "or press any other key to cancel.");
    if (prefix.empty())
      ConfirmWithAlways(ctx, question);
    else
      ConfirmWithAlwaysTitled(ctx, question, prefix + "PLEASE CONFIRM");
    // The key is read while the question is still on the stack, because the pop takes that event
    // object away.
    const int answer = question->key;
    current = PopEventObject(ctx, question, depth);
    return answer;
  }

  // The target disk or image from the drive screen; the given location's
  // drive is offered first.
  bool ChooseDrive(bool given) {
    wasShown = 1;
    std::unique_ptr<DriveSelection> selection = NewDriveSelection(ctx);
    ResetDriveSelection(ctx, imageType, selection.get());
    // The drive letter sits at index 4 of a Windows device path: in \\.\C: it is the C. Five
    // characters are therefore the least that can be read, and the path is rebuilt from the letter
    // alone. A shorter path leaves the drive set by ResetDriveSelection.
    if (given && work.device.path.size() >= 5) {
      selection->devicePath = Format("\\\\.\\%c:", work.device.path[4]);
      selection->addressScheme = work.addressScheme;
    }
    selection->imageType = imageType;
    selection->samplerType = samplerType;
    // The drive screen puts the item's name before its title itself; the
    // disk check's title is taken as it is.
    selection->title = Format("SELECT TARGET %s %sDRIVE", samplerName.c_str(), upperKind.c_str());
    selection->checkTitle = JoinTargetTitle(prefix, Format("SELECT TARGET %s %s", samplerName.c_str(), upperKind.c_str()));
    selection->name = itemName.empty() || itemName == "-" ? std::string() : itemName;
    selection->role = 1;
    int st = 1;
    ResultRecord drive = InitResultRecord();
    current = SelectDrive(ctx, current, depth, selection.get(), {.progressLevel = nestingLevel}, &drive, &st);
    if (st != 1) return Left(st, drive);
    work = selection->chosenDrive.location;
    return true;
  }

  // The target folder from the folder screen.
  bool ChooseFolder() {
    wasShown = 1;
    std::unique_ptr<FolderSelection> selection = NewFolderSelection(ctx);
    InitFolderSelection(ctx, imageType, selection.get());
    // Choose has already replaced an empty or "-" path, so the screen opens on a real folder text.
    selection->originalFolder = work.fullPath;
    // The folder screen puts the item's name before this title itself.
    selection->title = Format("SELECT TARGET FOLDER FOR %s %sFILES", samplerName.c_str(), upperKind.c_str());
    selection->name = itemName.empty() || itemName == "-" ? std::string() : itemName;
    selection->samplerType = samplerType;
    selection->role = 1;
    selection->remember = 1;
    selection->markOnEntry = 0;
    selection->markMode = 1;
    selection->markName.clear();
    int st = 1;
    ResultRecord folder = InitResultRecord();
    current = SelectFolder(ctx, current, depth, selection.get(), {.progressLevel = nestingLevel}, &folder, &st);
    if (st != 1) return Left(st, folder);
    // Accepting without a folder keeps the one the screen started from. The other fields of work
    // stay as they are in both cases.
    if (!selection->chosenFolder.empty()) work.fullPath = selection->chosenFolder;
    return true;
  }

  // Without a screen: the folder when it exists, else the type's folder,
  // else the default one, else the program's folder.
  void FindExistingFolder(ImageType folderType) {
    std::int32_t reason = 0;
    // The lookup fills a copy, so a failed one cannot disturb work, whose path is still needed for
    // the comparison below.
    LocationRecord probe = work;
    if (GetFileEntryInfo(ctx, work.fullPath, &reason, &probe) == 1) {
      work = probe;
      return;
    }
    std::string program;
    // The order matters: a braced list is evaluated from left to right and the comma operator runs
    // GetProgramFolder first, so program is filled before GetDefaultFolder reads it. The last
    // resort after the loop uses it too.
    const std::string candidates[] = {GetTypeFolder(ctx, folderType),
                                      (GetProgramFolder(ctx, program), GetDefaultFolder(ctx, folderType, program.c_str()))};
    for (const std::string& path : candidates) {
      // Skips a path that was just tried. As work takes over each candidate before its test, the
      // default folder is compared with the type's folder when that one was tried, and else with
      // the starting path.
      if (path.empty() || CompareNamesNoCase(ctx, path, work.fullPath) == 0) continue;
      LocationRecord next;
      InitLocation(ctx, &next);
      next.fullPath = path;
      next.imageType = kImageTypeNone;
      work = next;
      if (GetFileEntryInfo(ctx, path, &reason, &probe) == 1) {
        work = probe;
        return;
      }
    }
    // The program folder is taken without a test, so the search ends with this path when none of
    // the others was found.
    InitLocation(ctx, &work);
    work.fullPath = program;
    work.imageType = kImageTypeNone;
  }

  int internal;
  ImageType imageType;
  SamplerType samplerType;
  int nestingLevel;
  const std::string& itemName;
  int kind = 0;
  std::string kindLower, samplerName;
  std::string upperKind, lowerKind, lowerKinds, article, prefix;
};

} // namespace

EventObject* SelectTargetLocation(CallContext& ctx, EventObject* current, int* depth,
                                  const TargetLocationRequest& request, LocationRecord* location,
                                  ResultRecord* result, int* shown, int* direction) {
  if (result != nullptr) *result = InitResultRecord();
  TargetLocationChoice choice(ctx, current, depth, request.internal, request.imageType, request.samplerType,
                              request.nestingLevel, request.itemName);
  // The && chain keeps the order: Choose does not run after a failed DescribeKind. With a null
  // location the screens still run, but the chosen place is dropped and the caller learns just the
  // outcome.
  if (choice.DescribeKind(request.nameVariant) && choice.Choose(location, request.userChoosesFolders) &&
      location != nullptr)
    *location = choice.work;
  // Direction 1 occurs only after a successful Choose, so this marks the record that was just
  // copied, whatever status the screen had left in it.
  if (choice.dir == 1 && location != nullptr) location->status = 1;
  if (result != nullptr) *result = choice.r;
  if (shown != nullptr) *shown = choice.wasShown;
  if (direction != nullptr) *direction = choice.dir;
  return choice.current;
}

} // namespace qorv
