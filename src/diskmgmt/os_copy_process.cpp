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

constexpr std::size_t kOsReadWork = 1638400;

int OsCopyDigits(int n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

void BeginOsCopyProgress(CallContext& ctx, const std::string& osName, const std::string& noun, int diskMode, int count,
                         int total) {
  const std::string second = diskMode == 1 ? Format("to the %s", noun.c_str())
                             : count == 1  ? Format("to the selected %s", noun.c_str())
                                           : Format("to the selected %ss", noun.c_str());
  BeginProgressLevel(ctx, "OPERATING SYSTEM COPY PROCESS IN PROGRESS",
                     Format("QORV is copying operating system %s", osName.c_str()), second, 1, 0);
  ShowProgressLevel(ctx, 0);
  BeginProgressStep(ctx, 0, 0, std::max(total, 1), 1000);
}

} // namespace

EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, int* statusOut) {
  int ownStatus = 1;
  int& outStatus = statusOut != nullptr ? *statusOut : ownStatus;
  outStatus = 1;
  int status = 1;
  int unshown = 1;
  ResultRecord result = InitResultRecord();
  CopyReportLists lists;
  OpenCopyReportLists(ctx, lists, 1);

  static constexpr std::int32_t kWanted[] = {70, 273, 274, 282, 283, 169, 280, 189, 281};
  ItemSelectionCheck check;
  check.subcode = 1987;
  check.wantedTypes = kWanted;
  check.noListMode = 1;
  check.noneSelectedMode = 1;
  check.maxSelected = -1;
  check.showFlag = 1;
  int N = 0, st = 1;
  EventObject* S = CheckItemSelection(ctx, current, check, &N, &st, &result);
  if (st != 1 || S == nullptr) {
    status = 2;
    unshown = 2;
  }
  int diskMode = 0, expected = 0;
  int targetType = kImageTypeNone, samplerType = kSamplerNone, variant = 0, kind = 0;
  std::string label, noun, preposition;
  if (status == 1) {
    diskMode = S->type == 70 ? 1 : 0;
    targetType = GetScreenImageType(ctx, S->type);
    if (targetType == kImageTypeNone) {
      result = MakeResult(1982, 'F',
                          Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                                 "QORV can not continue.",
                                 S->type));
    } else {
      ImageTypeInfo info;
      int present = 0;
      result = GetImageTypeInfo(ctx, targetType, info, present);
      if (result.ok() && present != 1)
        result = MakeResult(1983, 'F',
                            Format("Inconsistency problem. The image type (%d) of the selected items is not "
                                   "supported. QORV can not continue.",
                                   targetType));
      if (result.ok()) {
        variant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
        result = GetImageTypeSamplerType(ctx, targetType, samplerType);
      }
      if (result.ok())
        result = GetImageTypeLabel(ctx, targetType, kLongName, kAsWritten, 1, kKeepPunctuation, kWithFamily, variant,
                                   label);
      if (result.ok()) result = GetImageTypeObjectKind(ctx, targetType, kind);
    }
    if (!result.ok()) status = 2;
    noun = IsDiskKind(kind) ? label : Format("%s file", label.c_str());
    preposition = IsDiskKind(kind) ? "on" : "in";
  }
  if (status == 1) {
    int common = -3;
    result = GetSelectedLinesImageType(
        ctx, *S, 1980, 1981,
        "QORV does not allow copying an operating system to a mix of image types. QORV can not continue.", &common);
    if (!result.ok()) status = 2;
    else if (common != -3) targetType = common;
  }
  if (status == 1 && diskMode == 1) {
    int same = 0, common = -1;
    std::string commonLabel;
    result = CallGetCommonSelectionImageType(ctx, *S, &same, &common, &commonLabel);
    if (!result.ok()) status = 2;
    else diskMode = same == 1 ? 1 : 0;
  }
  if (status == 1 && diskMode == 0) expected = N;

  // The operating system and, where one is needed, the physical configuration.
  OsInfo os;
  InitOsInfo(ctx, &os);
  DetailTextRecord osText;
  int configIndex = -1;
  if (status == 1) {
    int step = 1;
    while (step == 1 || step == 2) {
      if (step == 1) {
        current = CallSelectTargetOs(ctx, current, depth, targetType, samplerType, variant, 5, &os, &st);
        if (st == 1) {
          DescribeLocation(ctx, os.location, &osText);
          step = 2;
        } else {
          step = 0;
          if (st != 0) unshown = 2;
        }
      } else {
        PhysicalConfigurationChoice choice;
        choice.sourceImageType = os.location.imageType;
        choice.targetImageType = targetType;
        choice.source = os;
        ResultRecord notShown;
        current = ChoosePhysicalConfiguration(ctx, current, depth, choice, &configIndex, &notShown, &st);
        if (st == 1) {
          step = 3;
        } else if (st == 0) {
          step = 1;
        } else {
          step = 0;
          if (!notShown.ok()) result = notShown;
          else unshown = 2;
        }
      }
    }
    if (step == 0) status = st == 0 ? 0 : 2;
  }

  // The confirmation.
  if (status == 1) {
    const std::string countText = diskMode == 1 ? std::string("one or more") : Format("%d selected", N);
    const bool single = diskMode == 0 && N == 1;
    std::vector<std::string> lines = {
        Format("You are about to copy operating system %s", os.name.c_str()),
        Format("from %s", ShortenReportName(ctx, osText.taggedShortName, 74, 0).c_str()),
        single ? Format("to %s %s", countText.c_str(), noun.c_str())
               : Format("to %s %ss", countText.c_str(), noun.c_str()),
        " ",
        single ? Format("Any existing operating system %s the %s", preposition.c_str(), noun.c_str())
               : Format("Any existing operating system %s the %ss", preposition.c_str(), noun.c_str()),
        "will be overwritten.",
        " ",
        "Are you sure you want to continue ?",
        "Press [Y]es to continue or any other key to cancel."};
    TemporaryScreen question(ctx, depth);
    for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*question, static_cast<int>(k) + 1, lines[k]);
    ConfirmYesNo(ctx, question.get());
    if (question->key != 'D') status = 0;
  }

  // The operating system, read once.
  int osArea = 0, placement = 0, osOnly = 0, mismatch = 0;
  std::int32_t L = 0;
  std::vector<std::uint8_t> buffer;
  std::vector<std::uint8_t> targetRoom; // an image file target's bytes on their way
  if (status == 1) {
    result = GetImageTypeSizes(ctx, targetType, 1, nullptr, nullptr, &osArea, nullptr, nullptr, &placement);
    if (result.ok())
      result = GetImageTypeLayout(ctx, targetType, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &osOnly);
    if (result.ok()) {
      L = osOnly == 1 ? os.size : osArea;
      buffer.assign(std::max<std::size_t>(static_cast<std::size_t>(std::max(L, 0)), kOsReadWork), 0);
      ImageAreaRead read;
      read.selector = 1;
      read.placement = 0;
      read.location = os.location;
      read.lengthLimit = L;
      result = ReadImageToBuffers(ctx, read, nullptr, buffer.data(), nullptr);
    }
    if (result.ok())
      result = GetEiiOsAddresses(ctx, os, configIndex,
                                 std::span<std::uint8_t>(buffer.data(), static_cast<std::size_t>(std::max(L, 0))), {},
                                 &mismatch, nullptr);
    if (!result.ok()) status = 2;
  }

  OsCopyReportTexts texts;
  OsCopyReportCounts counts;
  int loopEntered = 0, attempted = 0;
  if (status == 1) {
    loopEntered = 1;
    texts.osName = os.name;
    texts.osFileName = osText.taggedShortName;
    texts.osFullPath = os.location.fullPath;
    texts.noun = noun;
    texts.targetKind = kind;
    texts.numberWidth = diskMode == 1 ? 2 : OsCopyDigits(N);
    AddOsCopyReportHeader(ctx, lists, texts);
    BeginOsCopyProgress(ctx, os.name, noun, diskMode, N, N);
  }

  int k = 0, p = 0, haveDisk = 0;
  LocationRecord diskLocation;
  std::size_t lineIndex = 0;
  while (status == 1 && S != nullptr && lineIndex < S->lines.size()) {
    const ScreenLine line = S->lines[lineIndex];
    if (line.selected != 1) {
      ++lineIndex;
      continue;
    }
    result = InitResultRecord();
    unshown = 1;
    int itemStatus = 1;
    int readOnly = 0;
    LocationRecord target;
    int ok = 0;
    const LocationRecord* listed =
        S->source.locations ? GetNthLocation(*S->source.locations, line.lineNumber, &ok) : nullptr;
    if (haveDisk == 1) {
      target = diskLocation;
    } else if (listed != nullptr && ok == 1) {
      target = *listed;
    } else {
      itemStatus = 4;
      result = MakeResult(1984, 'F',
                          Format("Inconsistency problem. Image information about selected item %d of type %d can not "
                                 "be found in the internal memory. QORV can not continue.",
                                 line.number, line.ownerType));
    }
    DetailTextRecord targetText;
    if (itemStatus == 1) {
      target.imageType = targetType;
      DescribeLocation(ctx, target, &targetText);
      counts.targetReached = 1;
      counts.lastTargetPath = target.fullPath;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(plat::RawDriveLetter(target.device.path))));
    if (itemStatus == 1 && diskMode == 0) {
      const int state = GetFileReadOnlyState(ctx, target.fullPath);
      if (state == 2) {
        itemStatus = 3;
        result = MakeResult(1985, 'E', Format("File %s is not available.", target.name.c_str()));
      } else if (state == 1) {
        itemStatus = 3;
        result = MakeResult(1986, 'E', Format("%s file %s is Read-Only.", label.c_str(), targetText.name.c_str()));
      }
    } else if (itemStatus == 1 && k == 0) {
      DriveInfo drive;
      InitDriveInfo(ctx, 0, &drive);
      drive.location = target;
      drive.devicePath = FolderPrefs().defaultDevices[static_cast<std::size_t>(std::clamp(targetType, 0, 58))].path;
      std::int32_t probed = 0;
      result = ProbeDrive(ctx, letter, 0, &drive, &probed);
      if (result.ok() && drive.writeProtected == 1) readOnly = 1;
      if (result.ok() && readOnly == 0) {
        std::int32_t examined = 0;
        result = GetDiskInformation(ctx, targetType, -2, 0, 0, target.addressScheme, 0, 0, 0, &drive, nullptr, nullptr,
                                    &examined);
        if (result.ok() && drive.writeProtected == 1) readOnly = 1;
      }
      if (!result.ok()) {
        itemStatus = 2;
      } else if (readOnly == 1) {
        itemStatus = 3;
        result = MakeResult(1986, 'E', Format("The %s in drive %c (or the drive itself) is Read-Only.", noun.c_str(),
                                              letter));
      }
    }
    if (itemStatus == 1) {
      const int cells = CountProgressCells(ctx, 0, 0, p + 1);
      attempted = 1;
      ImageFileWriteRequest w;
      w.writeMode = kWriteImageOs;
      w.target = target;
      w.dataLimit = static_cast<std::uint32_t>(std::max(L, 0));
      w.akaiDensity = placement;
      w.applyLimit = mismatch;
      w.source = std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(std::max(L, 0)));
      w.progressShare = cells;
      w.progressOn = 1;
      w.progressLevel = 0;
      w.progressStep = 0;
      result = WriteCopyTarget(ctx, w, &targetRoom);
      if (!result.ok()) itemStatus = 3;
      AdvanceProgress(ctx, 0, 0, 0, p + 1);
      ++p;
    }
    if (itemStatus == 1) ++counts.succeeded;
    else ++counts.failed;
    AddOsCopyReportEntry(ctx, lists, texts, itemStatus, k + 1,
                         IsDiskKind(kind) ? std::string(1, letter) : targetText.taggedShortName, result);
    if (itemStatus == 4 || (!result.ok() && result.severity == 'F')) itemStatus = 2;
    if (itemStatus == 3) itemStatus = 1;
    status = itemStatus;
    ++k;
    if (diskMode == 0) {
      ++lineIndex;
      continue;
    }
    if (status != 1) break;
    if (readOnly == 1) current = ShowResultScreen(ctx, result, current, 0, depth);
    const std::string upper = UpperCaseCopy(noun);
    DriveState prompt;
    InitDriveState(ctx, &prompt);
    prompt.driveLetter = letter;
    prompt.addressScheme = target.addressScheme;
    prompt.imageType = targetType;
    prompt.samplerType = kSamplerNone;
    prompt.diskCheck = 1;
    prompt.diskRequired = 1;
    prompt.driveFirst = 1;
    prompt.driveChange = 1;
    prompt.role = 1;
    prompt.promptTitle = readOnly == 1 ? Format("PLEASE INSERT A WRITE-ENABLED %s OR PRESS ESCAPE", upper.c_str())
                                       : Format("PLEASE INSERT THE NEXT %s OR PRESS ESCAPE", upper.c_str());
    prompt.writeAccess = 1;
    prompt.inUseCheck = 2;
    prompt.expectedContent = 2;
    prompt.rememberDrive = 1;
    prompt.acceptCurrent = 1;
    prompt.diskInfoOption = 0;
    ResultRecord opened;
    int shownFlag = 0;
    st = 1;
    current = DriveChecks(ctx).OpenDriveDevice(ctx, current, depth, S, 5, &prompt, 0, &opened, &shownFlag, &st);
    if (st == 1) {
      diskLocation = prompt.driveInfo.location;
      haveDisk = 1;
    } else if (st == 2) {
      unshown = 2;
      result = opened;
    }
    (void)DriveChecks(ctx).UpdateOverviewReturnRequest(ctx, current, st, prompt.changeRequested, 6);
    status = st;
    if (st == 1) {
      ++N;
      lineIndex = 0;
      p = 0;
      BeginOsCopyProgress(ctx, os.name, noun, diskMode, N, 1);
    }
  }

  if (status == 2 && !result.ok() && (unshown == 1 || result.severity == 'F'))
    current = ShowResultScreen(ctx, result, current, 0, depth);
  if (loopEntered == 1) {
    counts.expected = expected;
    FinishOsCopyReport(ctx, lists, texts, counts);
  }
  if (diskMode == 0 && attempted == 1 && S != nullptr) {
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
      for (int n = 0; n < above && current != nullptr; ++n) current = PopEventObject(ctx, current, depth);
      if (current != nullptr) current->key = 'Z';
    }
  } else if (current != nullptr) {
    current->key = 0;
  }
  outStatus = status;
  CloseCopyReportLists(ctx, lists);
  return current;
}

} // namespace qorv
