#include "diskmgmt/copy_targets.h"

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/file_name_screen.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/copy_report_lists.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "diskmgmt/copy_services.h"
#include "records/file_name_request.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

std::string DriveNameOf(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  return text.name;
}

// A yes/no question on a screen of its own: true for Y.
bool AskCopyQuestion(CallContext& ctx, int* depth, const std::vector<std::string>& lines, const std::string& title) {
  TemporaryScreen question(ctx, depth);
  for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*question, static_cast<int>(k) + 1, lines[k]);
  AskYesNo(ctx, question.get(), title);
  return question->key == 'D';
}

std::string TargetTitle(CallContext& ctx, const CopyTargetRequest& q, const CopyItemIdentity& item, int insert) {
  if (IsDiskKind(q.sourceKind))
    return UpperCaseCopy(Format("PROCESSING ITEM %s - SELECT A TARGET %s\nFOR A COPY OF THE CURRENT %s",
                                q.numberText.c_str(), item.targetNoun.c_str(), q.sourceNoun.c_str()));
  const std::string source = ShortenReportName(ctx, q.sourceFullName, 64, 0);
  if (insert == 1)
    return UpperCaseCopy(Format("PROCESSING ITEM %s - INSERT A TARGET %s\nFOR COPYING %s", q.numberText.c_str(),
                                UpperCaseCopy(q.diskNoun).c_str(), source.c_str()));
  return UpperCaseCopy(Format("PROCESSING ITEM %s - SELECT A TARGET %s\nFOR COPYING %s", q.numberText.c_str(),
                              item.targetNoun.c_str(), source.c_str()));
}

} // namespace

ResultRecord NameCopyTargetAutomatically(CallContext& ctx, const CopyTargetRequest& q, const CopyItemIdentity& item,
                                         LocationRecord* target, int* outcome) {
  UniqueNameRequest u;
  InitUniqueNameRequest(ctx, &u);
  u.kind = 1;
  u.folderImageType = item.itemTargetImageType;
  u.useFolderText = 1;
  u.folderText = q.targetFolder;
  u.extensionImageType = item.itemTargetImageType;
  u.extensionCode = item.itemSamplerType;
  u.extensionVariant = -1;
  u.baseName = q.sourceWorkingName;
  u.nameMode = 1;
  u.numberPlacement = 1;
  const ResultRecord r = GenerateUniqueFileName(ctx, &u);
  if (!r.ok()) {
    *outcome = kCopyTargetStop;
    return r;
  }
  if (u.found != 1) {
    *outcome = kCopyTargetFailed;
    return MakeResult(2188, 'E',
                      "It's not possible to determine a unique target file name. You may have to clean up the "
                      "destination folder, or change the default folder in the Preferences menu.");
  }
  *target = u.resultRecord.location;
  target->imageType = item.itemTargetImageType;
  *outcome = kCopyTargetFound;
  return r;
}

EventObject* SelectCopyTargetDisk(CallContext& ctx, EventObject* current, int* depth, const CopyTargetRequest& q,
                                  const CopyItemIdentity& item, LocationRecord* drive, int* driveChosen,
                                  LocationRecord* target, ResultRecord* result, int* outcome) {
  *result = InitResultRecord();
  // A floppy-to-floppy copy asks for the target drive once, after the first
  // source disk was read.
  if (q.sourceKind == kKindFloppyDisk && q.targetKind == kKindFloppyDisk && *driveChosen == 0) {
    LocationRecord chosen = *drive;
    ResultRecord selection;
    int shown = 0, st = 1;
    current = CallSelectTargetLocation(
        ctx, current, depth,
        {.imageType = q.targetImageType, .samplerType = q.sourceSamplerType, .nameVariant = q.sourceVariant}, &chosen,
        &selection, &shown, &st);
    if (st != 1) {
      *result = selection;
      *outcome = st == 2 ? kCopyTargetStop : kCopyTargetCancelled;
      return current;
    }
    *drive = chosen;
    *driveChosen = 1;
  }

  LocationRecord work;
  InitLocationForImageType(ctx, item.itemTargetImageType, &work);
  int state = 1;
  while (state == 1) {
    const std::string driveName = DriveNameOf(ctx, *drive);
    DriveState check;
    InitDriveState(ctx, &check);
    check.driveLetter = plat::RawDriveLetter(drive->device.path);
    check.addressScheme = drive->addressScheme;
    check.imageType = item.itemTargetImageType;
    check.nameByImageType = 0;
    check.samplerType = kSamplerNone;
    check.diskCheck = 1;
    check.diskRequired = 1;
    check.driveFirst = 1;
    check.driveChange = 1;
    check.role = 1;
    check.promptTitle = TargetTitle(ctx, q, item, 1);
    check.name = Format("PROCESSING ITEM %s", q.numberText.c_str());
    check.writeAccess = 1;
    check.inUseCheck = 2;
    check.expectedContent = 2;
    check.floppyDensity = q.density;
    check.rememberDrive = 1;
    check.acceptCurrent = 1;
    ResultRecord checked;
    int st = 1;
    current = CheckDriveAndDisk(ctx, current, depth, &check, {}, &checked, nullptr, &st);
    state = st;
    const std::string confirmTitle = Format("PROCESSING ITEM %s - PLEASE CONFIRM", q.numberText.c_str());
    if (state == 1) {
      const int kind = check.driveInfo.location.device.kind;
      if ((kind == 1 && q.density == 0) || (kind == 4 && q.density == 1)) {
        state = 3;
        *target = check.driveInfo.location;
        target->imageType = item.itemTargetImageType;
      } else {
        const bool again = AskCopyQuestion(
            ctx, depth,
            {Format("The %s in drive %s", q.diskNoun.c_str(), driveName.c_str()),
             Format("is not a %s.", q.densityText.c_str()),
             Format("Do you want to insert another %s ?", q.diskNoun.c_str()),
             Format("Press [Y]es to use another %s or any other key to cancel.", q.diskNoun.c_str())},
            confirmTitle);
        state = again ? 1 : 0;
      }
    } else if (state == 2) {
      *result = MakeResult(1995, 'E', Format("Failure while selecting a target %s. Reason code is %d.",
                                             q.diskNoun.c_str(), checked.code));
    } else {
      if (check.changeRequested == 1) {
        state = 1;
      } else {
        const bool other = AskCopyQuestion(
            ctx, depth,
            {"You pressed ESC when QORV requested for inserting",
             Format("a target %s in drive %s", q.diskNoun.c_str(), driveName.c_str()),
             "Do you want to use another disk drive ?",
             "Press [Y]es to change the drive or any other key to cancel."},
            confirmTitle);
        state = other ? 1 : 0;
      }
      if (state == 1) {
        LocationRecord chosen = *drive;
        ResultRecord selection;
        int shown = 0, sel = 1;
        current = CallSelectTargetLocation(ctx, current, depth,
                                           {.imageType = item.itemTargetImageType,
                                            .samplerType = item.itemSamplerType,
                                            .nameVariant = item.itemVariant,
                                            .itemName = Format("PROCESSING ITEM %s", q.numberText.c_str())},
                                           &chosen, &selection, &shown, &sel);
        if (sel == 1) {
          *drive = chosen;
        } else if (sel == 2) {
          state = 2;
          *result = MakeResult(1996, 'E', Format("Failure while selecting a target %s drive. Reason code is %d.",
                                                 q.diskNoun.c_str(), selection.code));
        } else {
          state = 0;
        }
      }
    }
  }
  *outcome = state == 3 ? kCopyTargetFound : state == 2 ? kCopyTargetFailed : kCopyTargetCancelled;
  return current;
}

std::string ProposeCopyTargetName(CallContext& ctx, const CopyTargetRequest& q, const CopyItemIdentity& item) {
  if (!IsDiskKind(q.sourceKind) && !IsDiskKind(q.targetKind)) return q.sourceWorkingName;
  const std::string name = UpperCaseCopy(StripCharacter(ctx, item.itemName, ' ', 2));
  if (name.empty() || name == "NONAME" || name == "NOT NAMED")
    return Format("%sDisk_%d", q.sourceSamplerName.c_str(), q.itemCount);
  return Format("%s%s", item.itemName.c_str(), item.nameSuffix.c_str());
}

EventObject* AskCopyTargetFile(CallContext& ctx, EventObject* current, int* depth, const CopyTargetRequest& q,
                               const CopyItemIdentity& item, LocationRecord* target, ResultRecord* result,
                               int* outcome) {
  *result = InitResultRecord();
  FileNameRequest ask;
  InitFileNameRequest(ctx, &ask);
  ask.composeName = 1;
  ask.baseNameText = ProposeCopyTargetName(ctx, q, item);
  // A name no file of the folder has: the composed one can be an earlier
  // copy's, or the source's own.
  ask.uniqueName = 1;
  ask.includePlainName = 1;
  ask.folderImageType = item.itemTargetImageType;
  ask.imageType = item.itemTargetImageType;
  ask.samplerType = item.itemSamplerType;
  ask.skipFirstEntry = 1;
  ask.updateFolderPrefs = 1;
  ask.titleKind = 2;
  ask.title = TargetTitle(ctx, q, item, 0);
  ask.purposeText = Format("PROCESSING ITEM %s", q.numberText.c_str());
  ask.qualifierText = "target";
  ask.kindText = item.targetLabel;
  ask.nounText = "filename";
  ask.introLine1 = Format("Ready to create %s %s", GetIndefiniteArticle(ctx, item.targetNoun, 0).c_str(),
                          item.targetNoun.c_str());
  if (IsDiskKind(q.sourceKind)) {
    ask.introLine2 = Format("from the current %s in drive %s", q.sourceNoun.c_str(), q.sourceFullName.c_str());
    ask.introLine3 = item.contentLine;
  } else {
    ask.introLine2 = Format("from the current %s", q.sourceNoun.c_str());
    ask.introLine3 = ShortenReportName(ctx, q.sourceFullName, 77, 0);
    ask.introLine4 = item.contentLine;
  }
  ResultRecord screen;
  int st = 1;
  current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, {}, &screen, &st);
  if (st == 1) {
    *target = ask.result.location;
    target->imageType = item.itemTargetImageType;
    *outcome = kCopyTargetFound;
  } else if (st == 2) {
    *result = MakeResult(1997, 'E', Format("Failure while selecting a target %s. Reason code is %d.",
                                           item.targetNoun.c_str(), screen.code));
    *outcome = kCopyTargetFailed;
  } else {
    *outcome = kCopyTargetCancelled;
  }
  return current;
}

} // namespace qorv
