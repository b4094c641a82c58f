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

constexpr std::size_t kMediumReadWork = 1638400;

int FamilyVariantOfInfo(const ImageTypeInfo& info) { return info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0; }

int DigitsOf(int n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

const char* const kDensityTexts[] = {"Double Sided Double Density (DSDD) disk", "Double Sided High Density (DSHD) disk",
                                     "Single Sided Double Density (SSDD) disk"};

// The texts of the run, composed once before the items.
struct MediumCopyTexts {
  int sourceType = 0, sourceSampler = 0, sourceVariant = 0, sourceKind = 0;
  int targetSampler = 0, targetVariant = 0, targetKind = 0;
  std::string sourceLabel, sourceNoun, mediumWord, sourceSamplerName, filePart;
  std::string targetKindName, diskNoun, targetLabelPlain, targetShortName, targetLabel, targetNoun;
};

ResultRecord ComposeMediumCopyTexts(CallContext& ctx, int sourceType, int targetType, MediumCopyTexts& t) {
  t.sourceType = sourceType;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, sourceType, info, present);
  if (!r.ok()) return r;
  if (present != 1)
    return MakeResult(1990, 'F',
                      Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                             "QORV can not continue.",
                             sourceType));
  t.sourceVariant = FamilyVariantOfInfo(info);
  r = GetImageTypeSamplerType(ctx, sourceType, t.sourceSampler);
  if (r.ok())
    r = GetImageTypeLabel(ctx, sourceType, kLongName, kAsWritten, 1, kKeepPunctuation, kWithFamily, t.sourceVariant,
                          t.sourceLabel);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, sourceType, t.sourceKind);
  if (!r.ok()) return r;
  t.sourceNoun = IsDiskKind(t.sourceKind) ? t.sourceLabel : Format("%s file", t.sourceLabel.c_str());
  t.mediumWord = IsDiskKind(t.sourceKind) ? "disk" : "file";
  r = GetSamplerTypeName(ctx, t.sourceSampler, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                         kKeepPunctuation, 1, nullptr, &t.sourceSamplerName, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, t.sourceSampler, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                           kBlankPunctuation, t.sourceVariant != 0 ? 1 : 0, nullptr, &t.filePart, nullptr);
  if (!r.ok()) return r;
  if (IsAllowedMediumCopyPair(sourceType, targetType) != 1)
    return MakeResult(2178, 'F',
                      Format("Internal error. Source and target image types are incompatible. Reasoncode is %d/%d. "
                             "QORV can not continue",
                             sourceType, targetType));
  r = GetImageTypeObjectKind(ctx, targetType, t.targetKind);
  if (r.ok()) r = GetObjectKindNameEx(ctx, t.targetKind, kLongName, kAsWritten, kKeepPunctuation, 0, t.targetKindName);
  if (!r.ok()) return r;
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
                             targetType));
  t.targetVariant = FamilyVariantOfInfo(targetInfo);
  r = GetImageTypeSamplerType(ctx, targetType, t.targetSampler);
  if (r.ok())
    r = GetSamplerTypeName(ctx, t.targetSampler, kNoOption, kValueIsOption, kWithNames, kMediumName, kAllCapitals,
                           kKeepPunctuation, t.targetVariant, nullptr, &t.targetShortName, nullptr);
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

int IsAllowedMediumCopyPair(int s, int t) {
  if (s == t) return 1;
  // A floppy disk and its images, and a plain image and its HxC twin.
  auto pair = [s, t](int a, int b) { return (s == a && t == b) || (s == b && t == a); };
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
      (s == kImageTypeEmuIIIOsFloppyDisk && (t == kImageTypeEmuIIIOsFloppyImage || t == kImageTypeEmuIIIOsHxcImage)) ||
      ((s == kImageTypeEmuIIIOsFloppyImage || s == kImageTypeEmuIIIOsHxcImage) && t == kImageTypeEmuIIIOsFloppyDisk) ||
      pair(kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage);
  return ok ? 1 : 0;
}

EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, int targetImageType, int* statusOut) {
  int ownStatus = 1;
  int& outStatus = statusOut != nullptr ? *statusOut : ownStatus;
  outStatus = 1;
  int status = 1;
  int unshown = 1; // 1 the failure in `result` is still to be shown, 2 shown
  ResultRecord result = InitResultRecord();
  CopyReportLists lists;
  OpenCopyReportLists(ctx, lists, 0);

  // The selection.
  static constexpr std::int32_t kWanted[] = {70, 273, 274, 282, 283, 4, 2, 284, 169, 280, 189, 281, 316, 317, 318, 321, 322};
  ItemSelectionCheck check;
  check.subcode = 1988;
  check.wantedTypes = kWanted;
  check.noListMode = 1;
  check.noneSelectedMode = 1;
  check.tooManyMode = 1;
  check.showFlag = 1;
  int selected = 0, st = 1;
  EventObject* S = CheckItemSelection(ctx, current, check, &selected, &st, &result);
  if (st != 1 || S == nullptr) {
    status = 2;
    unshown = 2;
  }
  int driveMode = 0, expected = 0;
  MediumCopyTexts t;
  if (status == 1) {
    driveMode = S->type == 70 || S->type == 4 || S->type == 316 ? 1 : 0;
    const int sourceType = GetScreenImageType(ctx, S->type);
    if (sourceType == -2)
      result = MakeResult(1989, 'F',
                          Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                                 "QORV can not continue.",
                                 S->type));
    else result = ComposeMediumCopyTexts(ctx, sourceType, targetImageType, t);
    if (!result.ok()) status = 2;
  }
  const bool sameType = status == 1 && t.sourceType == targetImageType;

  // Every selected line must be of the one image type.
  if (status == 1) {
    int common = -3;
    result = GetSelectedLinesImageType(
        ctx, *S, 1991, 1992, "QORV does not allow copying a mix of different image types. QORV can not continue.",
        &common);
    if (!result.ok()) status = 2;
  }
  if (status == 1 && driveMode == 1) {
    int same = 0, common = -1;
    std::string commonLabel;
    result = CallGetCommonSelectionImageType(ctx, *S, &same, &common, &commonLabel);
    if (!result.ok()) status = 2;
    else driveMode = same == 1 ? 1 : 0;
  }
  if (status == 1 && driveMode == 0) expected = selected;
  int N = selected;

  // How targets are named and where they go.
  int level = 0;
  LocationRecord targetLocation;
  InitLocationForImageType(ctx, targetImageType, &targetLocation);
  std::string targetFolder;
  if (status == 1) {
    const bool askLevel = !IsDiskKind(t.sourceKind) && !IsDiskKind(t.targetKind) && N >= 2;
    int step = 1;
    st = 1;
    while (step >= 1 && step <= 2) {
      if (step == 1) {
        if (!askLevel) {
          step += st == 1 ? 1 : -1;
          continue;
        }
        const int flags = Prefs().AutomaticProcessingFlags;
        int offered = flags & 1;
        int shownFlag = 0;
        current = DefineAutomationPreferences(ctx, current, depth, -2, kTargetBankFileShort, 1, 1, 0, 0, &offered,
                                              nullptr, nullptr, &shownFlag, &st);
        if (st == 1) {
          level = offered == 1 ? 1 : 0;
          Prefs().AutomaticProcessingFlags = (flags & ~1) | level;
          ++step;
        } else {
          Prefs().AutomaticProcessingFlags = flags; // ESC leaves the stored choice as it was
          step = 0;
        }
      } else {
        const bool askLocation =
            (t.targetKind == kKindFloppyDisk && t.sourceKind != kKindFloppyDisk) || t.targetKind == kKindHardDisk ||
            level == 1;
        if (!askLocation) {
          step += st == 1 ? 1 : -1;
          continue;
        }
        InitLocationForImageType(ctx, targetImageType, &targetLocation);
        ResultRecord chosen;
        int shownFlag = 0;
        current = CallSelectTargetLocation(ctx, current, depth, 0, targetImageType, t.sourceSampler, t.sourceVariant, 0,
                                           std::string(), 0, &targetLocation, &chosen, &shownFlag, &st);
        if (st == 1) {
          if (!IsDiskKind(t.targetKind)) {
            FileNameRecord folder;
            BuildFileNameRecord(ctx, targetLocation, &folder);
            targetFolder = folder.folder;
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
      status = st == 2 ? 2 : 0;
      if (st == 2) unshown = 2;
    }
  }

  CopySourceKind kind;
  if (status == 1) {
    result = GetCopySourceKind(ctx, t.sourceType, kind);
    if (!result.ok()) status = 2;
  }

  // The items.
  int loopEntered = 0, written = 0;
  CopyReportTexts texts;
  CopyReportSummary summary;
  if (status == 1) {
    loopEntered = 1;
    AddCopyReportHeader(lists);
    texts.sourceNoun = t.sourceNoun;
    texts.sourceLabel = t.sourceLabel;
    texts.sourceSamplerName = t.sourceSamplerName;
    texts.sourceSamplerFilePart = t.filePart;
    texts.targetKindName = t.targetKindName;
    texts.targetLabelPlain = t.targetLabelPlain;
    texts.sourceKind = t.sourceKind;
    texts.targetKind = t.targetKind;
    texts.numberWidth = IsDiskKind(t.sourceKind) ? 2 : DigitsOf(N);
    summary.expected = expected;
  }
  std::vector<std::uint8_t> image(std::max<std::size_t>(static_cast<std::size_t>(std::max(kind.fullSize, 0)),
                                                        kMediumReadWork),
                                  0);
  std::vector<std::uint8_t> contentWork; // the items' gathered contents, one after the other
  std::vector<std::uint8_t> targetRoom;  // an image file target's bytes on their way
  int remaining = N;
  double amountDone = 0;
  if (status == 1 && level == 1) {
    BeginProgressLevel(ctx, "COPY PROCESS IN PROGRESS", Format("QORV is copying the selected %ss", t.sourceNoun.c_str()),
                       Format("to %ss", t.targetNoun.c_str()), 1, 0);
    ShowProgressLevel(ctx, 0);
    BeginProgressStep(ctx, 0, 0, std::max(N, 1), 1000);
  }
  LocationRecord workingTarget = targetLocation;
  LocationRecord targetDrive = targetLocation;
  int targetDriveChosen = 0;
  LocationRecord inserted;
  int haveInserted = 0;
  int itemCount = 0;
  CopySamplerTracking tracking;
  std::size_t lineIndex = 0;
  while (status == 1 && S != nullptr && lineIndex < S->lines.size()) {
    const ScreenLine line = S->lines[lineIndex];
    if (line.selected != 1) {
      ++lineIndex;
      continue;
    }
    const bool firstDrivePass = driveMode == 1 && haveInserted == 0;
    int share = 1000;
    if (level == 1) share = static_cast<int>((1000 - amountDone) / (2.0 * std::max(remaining, 1)));
    const int count = itemCount + 1;
    const std::string numberText = IsDiskKind(t.sourceKind) ? Format("%d", count) : Format("%d/%d", count, N);
    std::string targetFullName = LocationName(ctx, workingTarget);
    CopyReportEntry entry;
    entry.itemCount = count;
    int writeAttempted = 0;
    unshown = 1;
    result = InitResultRecord();

    // The source.
    LocationRecord source;
    bool found = true;
    if (haveInserted == 1) {
      source = inserted;
    } else if (t.sourceType == kImageTypeEmuIIIOsFloppyImage || t.sourceType == kImageTypeEmuIIIOsHxcImage) {
      int ok = 0;
      OsInfo* os = S->source.osList ? GetNthOsNode(ctx, *S->source.osList, line.lineNumber, &ok) : nullptr;
      if (os != nullptr && ok == 1) source = os->location;
      else found = false;
    } else {
      int ok = 0;
      const LocationRecord* l = S->source.locations ? GetNthLocation(*S->source.locations, line.lineNumber, &ok) : nullptr;
      if (l != nullptr && ok == 1) source = *l;
      else found = false;
    }
    int itemStatus = 1;
    std::string sourceFullName, workingName;
    if (!found) {
      itemStatus = 4;
      result = MakeResult(1994, 'F',
                          Format("Inconsistency problem. Image information about selected item %d of type %d can not "
                                 "be found in the internal memory. QORV can not continue.",
                                 line.number, line.ownerType));
    } else {
      sourceFullName = LocationName(ctx, source);
      if (!IsDiskKind(t.sourceKind)) {
        FileNameRecord parts;
        BuildFileNameRecord(ctx, source, &parts);
        workingName = parts.workingName.empty() ? parts.baseName : parts.workingName;
        summary.sourceFound = 1;
        summary.lastSourcePath = source.fullPath;
      }
    }

    if (!firstDrivePass || itemStatus != 1) {
      CopyItemIdentity identity;
      identity.itemNoun = kind.itemNoun;
      identity.article = kind.article;
      int density = 0;
      if (itemStatus == 1 && level == 0) {
        const std::string first = IsDiskKind(t.sourceKind)
                                      ? Format("QORV is reading %s #%d in drive %s", t.sourceNoun.c_str(), count,
                                               sourceFullName.c_str())
                                      : Format("QORV is reading %s", ShortenReportName(ctx, sourceFullName, 62, 0).c_str());
        std::string second;
        if (IsDiskKind(t.targetKind))
          second = t.sourceKind == kKindFloppyDisk && t.targetKind == kKindFloppyDisk && itemCount == 0
                       ? Format("for being copied to another %s", t.targetNoun.c_str())
                       : Format("for being copied to %s %s in drive %s", GetIndefiniteArticle(ctx, t.targetNoun, 0).c_str(),
                                t.targetNoun.c_str(), LocationName(ctx, targetDrive).c_str());
        else
          second = Format("for being copied to %s %s", GetIndefiniteArticle(ctx, t.targetNoun, 0).c_str(),
                          t.targetNoun.c_str());
        BeginProgressLevel(ctx, Format("PROCESSING ITEM %s - COPY PROCESS IN PROGRESS", numberText.c_str()), first,
                           second, 1, 0);
        ShowProgressLevel(ctx, 0);
        BeginProgressStep(ctx, 0, 0, 1000, 1000);
        amountDone = 0;
      }
      if (itemStatus == 1) {
        std::fill(image.begin(), image.end(), 0);
        ImageAreaRead read;
        read.selector = 3;
        read.placement = 1;
        read.location = source;
        read.progressShare = share;
        read.progressFlag = 1;
        read.progressLevel = 0;
        read.progressStep = 0;
        read.redraw = 0;
        std::int32_t d = 0;
        result = ReadImageToBuffers(ctx, read, nullptr, image.data(), &d);
        if (!result.ok()) itemStatus = 3;
        else density = std::clamp<std::int32_t>(d, 0, 2);
        if (itemStatus == 1 && IsDiskKind(t.sourceKind)) AdvanceProgress(ctx, 0, 0, 0, share);
      }
      if (itemStatus == 1) {
        CopyItemRequest q;
        q.sourceImageType = t.sourceType;
        q.sourceSamplerType = t.sourceSampler;
        q.targetImageType = targetImageType;
        q.source = source;
        q.image = std::span<const std::uint8_t>(image.data(), static_cast<std::size_t>(kind.fullSize));
        q.density = density;
        q.sourceNoun = t.sourceNoun;
        q.sourceMediumWord = t.mediumWord;
        q.sourceSamplerName = t.sourceSamplerName;
        q.targetLabelPlain = t.targetLabelPlain;
        q.kind = kind;
        q.contentWork = &contentWork;
        int idStatus = 1;
        result = IdentifyCopyItem(ctx, q, identity, tracking, &idStatus);
        if (idStatus != 1) itemStatus = idStatus;
        if (itemStatus == 1 && tracking.mixed == 0) summary.itemSamplerName = identity.itemSamplerName;
      }
      LocationRecord target = workingTarget;
      if (itemStatus == 1) {
        CopyTargetRequest tq;
        tq.automationLevel = level;
        tq.targetFolder = targetFolder;
        tq.numberText = numberText;
        tq.itemCount = count;
        tq.sourceKind = t.sourceKind;
        tq.targetKind = t.targetKind;
        tq.targetImageType = targetImageType;
        tq.sourceNoun = t.sourceNoun;
        tq.sourceFullName = sourceFullName;
        tq.sourceWorkingName = workingName;
        tq.sourceSamplerName = t.sourceSamplerName;
        tq.diskNoun = t.diskNoun;
        tq.sourceSamplerType = t.sourceSampler;
        tq.sourceVariant = t.sourceVariant;
        tq.density = density;
        tq.densityText = kDensityTexts[density];
        int outcome = kCopyTargetCancelled;
        if (level == 1) {
          result = NameCopyTargetAutomatically(ctx, tq, identity, &target, &outcome);
        } else if (IsDiskKind(t.targetKind)) {
          current = SelectCopyTargetDisk(ctx, current, depth, tq, identity, &targetDrive, &targetDriveChosen, &target,
                                         &result, &outcome);
          if (outcome == kCopyTargetFailed || outcome == kCopyTargetStop) unshown = 2;
        } else {
          current = AskCopyTargetFile(ctx, current, depth, tq, identity, &target, &result, &outcome);
          if (outcome == kCopyTargetFailed) unshown = 2;
        }
        itemStatus = outcome == kCopyTargetFound    ? 1
                     : outcome == kCopyTargetFailed ? 3
                     : outcome == kCopyTargetStop   ? 2
                                                    : 0;
        if (itemStatus == 1) targetFullName = LocationName(ctx, target);
      }
      if (itemStatus == 1) {
        writeAttempted = 1;
        written = 1;
        if (level == 0) {
          const std::string first = IsDiskKind(t.sourceKind)
                                        ? Format("QORV is copying %s #%d in drive %s", t.sourceNoun.c_str(), count,
                                                 sourceFullName.c_str())
                                        : Format("QORV is copying %s", ShortenReportName(ctx, sourceFullName, 62, 0).c_str());
          const std::string second = IsDiskKind(t.targetKind)
                                         ? Format("to the %s in drive %s", t.diskNoun.c_str(), targetFullName.c_str())
                                         : Format("to %s", ShortenReportName(ctx, targetFullName, 75, 0).c_str());
          BeginProgressLevel(ctx, Format("PROCESSING ITEM %s - COPY PROCESS IN PROGRESS", numberText.c_str()), first,
                             second, 1, 0);
          ShowProgressLevel(ctx, 0);
          BeginProgressStep(ctx, 0, 0, 1000, 1000);
          amountDone = 0;
        } else {
          amountDone += share;
        }
        ImageFileWriteRequest w;
        w.writeMode = kWriteImageWhole;
        w.imageLaidSource = 1;
        w.target = target;
        w.akaiDensity = density;
        w.source = std::span<const std::uint8_t>(image.data(), static_cast<std::size_t>(kind.fullSize));
        w.progressShare = share;
        w.progressOn = 1;
        w.progressLevel = 0;
        w.progressStep = 0;
        result = WriteCopyTarget(ctx, w, &targetRoom);
        if (!result.ok()) itemStatus = 3;
        else if (IsDiskKind(t.targetKind)) AdvanceProgress(ctx, 0, 0, 0, share);
        if (level == 1) amountDone += share;
      }

      // The outcome.
      if (itemStatus == 1) ++summary.successes;
      else ++summary.failures;
      entry.status = itemStatus;
      entry.identity = identity;
      entry.sourceFullName = sourceFullName;
      entry.writeAttempted = writeAttempted;
      entry.targetFullName = targetFullName;
      entry.failure = result;
      AddCopyReportEntry(ctx, lists, texts, entry);
      if (itemStatus != 1 && itemStatus != 0 && !result.ok() && (unshown == 1 || result.severity == 'F'))
        current = ShowResultScreen(ctx, result, current, 0, depth);
      if (itemStatus != 1 && itemStatus != 0) unshown = 2;
      if (itemStatus == 4 || result.severity == 'F') itemStatus = 2;
      if (itemStatus == 3) itemStatus = 1;
      status = itemStatus;
      if (driveMode == 0) --remaining;
      ++itemCount;
      summary.itemsCounted = itemCount;
      if (level == 1) AdvanceProgress(ctx, 0, 0, 0, itemCount);
    }

    if (driveMode == 0) {
      ++lineIndex;
      continue;
    }
    if (status != 1) break;
    // The next disk.
    const std::string noun = UpperCaseCopy(t.sourceNoun);
    DriveState prompt;
    InitDriveState(ctx, &prompt);
    const LocationRecord& at = haveInserted == 1 ? inserted : source;
    prompt.driveLetter = plat::RawDriveLetter(at.device.path);
    prompt.addressScheme = at.addressScheme;
    prompt.imageType = t.sourceType;
    prompt.samplerType = kSamplerNone;
    prompt.diskCheck = 1;
    prompt.diskRequired = 1;
    prompt.driveFirst = 1;
    prompt.driveChange = 1;
    prompt.role = 0;
    prompt.promptTitle = firstDrivePass
                             ? Format("PLEASE INSERT %s %s OR PRESS ESCAPE", GetIndefiniteArticle(ctx, noun, 1).c_str(),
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
    st = 1;
    current = DriveChecks().OpenDriveDevice(ctx, current, depth, S, 5, &prompt, 0, &opened, &shownFlag, &st);
    if (st == 1) {
      inserted = prompt.driveInfo.location;
      inserted.imageType = t.sourceType;
      haveInserted = 1;
      if (itemCount > 0) ++N;
      lineIndex = 0;
    } else if (st == 0) {
      status = 0;
    } else {
      status = 2;
      unshown = 2;
      result = opened;
    }
    (void)DriveChecks().UpdateOverviewReturnRequest(ctx, current, st, prompt.changeRequested, 5);
  }

  if (status == 2 && !result.ok() && (unshown == 1 || result.severity == 'F'))
    current = ShowResultScreen(ctx, result, current, 0, depth);
  if (loopEntered == 1) {
    summary.tracking = tracking;
    FinishCopyReport(ctx, lists, texts, summary);
  }
  if (current != nullptr) current->key = 0;
  outStatus = status;
  CloseCopyReportLists(ctx, lists);
  if (sameType && S != nullptr && written == 1) {
    int above = 0;
    bool reached = false;
    for (EventObject* s = current; s != nullptr; s = s->parent) {
      if (s->type == S->type) {
        reached = true;
        break;
      }
      ++above;
    }
    if (reached) {
      for (int k = 0; k < above && current != nullptr; ++k) current = PopEventObject(ctx, current, depth);
      if (current != nullptr) current->key = 'Z';
    }
  }
  return current;
}

} // namespace qorv
