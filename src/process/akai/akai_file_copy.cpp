#include "process/akai/akai_file_copy.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "browse/file_name_screen.h"
#include "browse/flow_calls.h"
#include "catalogue/akai_chars.h"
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
#include "samplers/akai/akai_writing.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::int32_t kAkaiCopySources[] = {6, 7, 3, 21, 9, 10, 11, 12, 22, 23};
constexpr std::int32_t kAkaiImageListScreens[] = {2, 284};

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

std::string CapitalsOf(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string StripExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

ResultRecord CopyOutOfStep(int eventType) {
  return MakeResult(1643, 'F',
                    Format("Inconsistency error. The lines of screen %d and the files to copy are out of step. QORV "
                           "can not continue.",
                           eventType));
}

} // namespace

EventObject* CopySelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int targetImageType) {
  AkaiFileCopyRequest request;
  request.targetImageType = targetImageType;
  int status = 1;
  return RunAkaiFileCopy(ctx, current, depth, request, &status);
}

EventObject* RunAkaiFileCopy(CallContext& ctx, EventObject* current, int* depth, const AkaiFileCopyRequest& req,
                             int* status) {
  *status = 1;
  int showErrors = req.errorsShownByCaller == 0 ? 1 : 0;
  int questions = 0, failed = 0, shownAny = 0;
  const int automatic = req.automatic == 1 ? 1 : 0;
  const std::string prefix = req.titlePrefix != nullptr ? Format("%s - ", req.titlePrefix) : std::string();
  ResultRecord r = InitResultRecord();
  std::string family, familyTag;
  r = GetSamplerTypeName(ctx, kSamplerAkai, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                         kKeepPunctuation, kFirstFamilyVariant, nullptr, &family, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, kSamplerAkai, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                           kBlankPunctuation, kFirstFamilyVariant, nullptr, &familyTag, nullptr);
  const int nameLength = GetAkaiNameLength(ctx, 0);

  EventObject* sourceScreen = nullptr;
  int selected = 0;
  if (r.ok()) {
    int checked = 1;
    sourceScreen = CheckItemSelection(ctx, current,
                                      {.subcode = 1420,
                                       .wantedTypes = kAkaiCopySources,
                                       .noListMode = kReportFatal,
                                       .noneSelectedMode = kReportNone,
                                       .showFlag = showErrors},
                                      &selected, &checked, &r);
    if (sourceScreen == nullptr) *status = 2;
  }
  const int targetType = req.targetImageType;
  std::string targetNoun, word = "file", preposition = "in";
  if (r.ok() && *status == 1) {
    int kind = 0;
    std::string label;
    r = GetImageTypeObjectKind(ctx, targetType, kind);
    if (r.ok())
      r = GetImageTypeLabel(ctx, targetType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                            kFirstFamilyVariant, label);
    if (r.ok() && (kind == 3 || kind == 4)) {
      targetNoun = label, word = "disk", preposition = "on";
    } else if (r.ok()) {
      targetNoun = Format("%s file", label.c_str());
    }
  }
  if (r.ok() && *status == 1 && selected == 0)
    r = MakeResult(1642, 'E',
                   Format("No %s %ss have been found, so there's nothing to be copied by QORV.", family.c_str(),
                          targetNoun.c_str()));
  const std::vector<LocationRecord>* sourceLocations =
      sourceScreen != nullptr ? sourceScreen->source.locations.get() : nullptr;
  const int sourceType =
      sourceLocations != nullptr && !sourceLocations->empty() ? sourceLocations->front().imageType : -2;
  const bool sourceVolume = IsAkaiVolumeSide(sourceType);
  const bool targetVolume = IsAkaiVolumeSide(targetType);
  if (r.ok() && *status == 1) {
    if (!sourceVolume && !IsAkaiComputerSide(sourceType))
      r = MakeResult(367, 'F', Format("Non-%s source files are not supported by this function.", family.c_str()));
    // Only the two pairings the screens ask for: computer to volume and back.
    else if ((!targetVolume && !IsAkaiComputerSide(targetType)) || targetVolume == sourceVolume)
      r = MakeResult(368, 'F', Format("Non-%s target files are not supported by this function.", family.c_str()));
  }
  const DiskIndexRecord* catalogue = sourceScreen != nullptr && sourceScreen->source.contexts
                                         ? sourceScreen->source.contexts->akaiIndex.get()
                                         : nullptr;
  if (r.ok() && *status == 1 && catalogue == nullptr)
    r = MakeResult(1423, 'F', "Extended sampler information is not available in event. QORV can not continue.");

  std::string folder;
  if (r.ok() && *status == 1 && !targetVolume && req.targetLocation != nullptr &&
      !req.targetLocation->fullPath.empty())
    folder = req.targetLocation->fullPath;
  int derivedType = kImageTypeAkaiAnyFile;
  if (r.ok() && !targetVolume && sourceScreen != nullptr) {
    int counterpart = -2, flag = 0;
    if (GetCounterpartEventType(ctx, -1, kSamplerAkai, &counterpart, &flag, sourceScreen->type) > 0 &&
        flag == 0)
      derivedType = GetScreenImageType(ctx, counterpart);
  }

  // The source location and the source volume's name.
  LocationRecord sourceLocation;
  std::string volumeName;
  if (r.ok() && *status == 1) {
    if (sourceType == kImageTypeAkaiFloppyImage || sourceType == kImageTypeAkaiHxcImage) {
      int count = 0, checked = 1;
      EventObject* images = CheckItemSelection(ctx, sourceScreen,
                                               {.subcode = 369,
                                                .wantedTypes = kAkaiImageListScreens,
                                                .noListMode = kReportFatal,
                                                .noneSelectedMode = kReportFatal,
                                                .tooManyMode = kReportError,
                                                .maxSelected = 1,
                                                .showFlag = showErrors},
                                               &count, &checked, &r);
      if (checked != 1) {
        *status = 2;
      } else {
        const std::vector<LocationRecord>* list = images->source.locations.get();
        std::size_t at = 0;
        while (at < images->lines.size() && images->lines[at].selected != 1) ++at;
        if (list == nullptr || at >= list->size()) r = CopyOutOfStep(images->type);
        else sourceLocation = (*list)[at];
        volumeName = StripExtension(sourceLocation.name);
      }
    } else if (sourceType == kImageTypeAkaiFloppyDisk) {
      sourceLocation = sourceLocations->front();
      volumeName = MakeSafeFileNameTrimmed(ctx, 0, catalogue->indexData.volumeName);
    } else {
      sourceLocation.status = 1;
      sourceLocation.imageType = sourceType;
      if (sourceScreen->source.device) sourceLocation.device = *sourceScreen->source.device;
      sourceLocation.name = "PC HD";
      sourceLocation.fullPath = "PC HD";
    }
  }
  bool hasOs = false;
  if (r.ok() && *status == 1 && !sourceVolume) {
    for (std::size_t i = 0; i < sourceScreen->lines.size() && i < sourceLocations->size(); ++i)
      if (sourceScreen->lines[i].selected == 1 && (*sourceLocations)[i].imageType == kImageTypeAkaiOs) hasOs = true;
  }

  // The target location.
  LocationRecord target;
  target.status = 1;
  target.imageType = targetVolume ? targetType : derivedType;
  {
    const auto t = static_cast<std::size_t>(target.imageType);
    if (target.imageType >= 0 && t < FolderPrefs().defaultDevices.size()) target.device = FolderPrefs().defaultDevices[t];
  }
  if (req.targetLocation != nullptr) {
    if (targetType == kImageTypeAkaiFloppyImage || targetType == kImageTypeAkaiHxcImage) target = *req.targetLocation;
    else if (targetType == kImageTypeAkaiFloppyDisk) target.device = req.targetLocation->device;
    target.addressScheme = req.targetLocation->addressScheme;
  }
  const LocationRecord initialTarget = target;

  BankReadingContext sourceShown = NewBankReadingContext(ctx);
  BankReadingContext targetShown = NewBankReadingContext(ctx);
  if (sourceVolume && catalogue != nullptr) {
    sourceShown.indexData = catalogue->indexData;
    sourceShown.entries = catalogue->entries;
    sourceShown.clusters = catalogue->clusters;
    sourceShown.indexLoaded = 1;
    sourceShown.medium.imageType = sourceType;
    sourceShown.medium.addressScheme = sourceLocation.addressScheme;
  }
  targetShown.medium.imageType = targetType;
  targetShown.medium.addressScheme = target.addressScheme;

  // Target selection: 0 from a question goes back out, 2 cancels.
  int mode = 1, nameFormat = 1;
  bool created = false;
  auto answer = [&](int st) {
    if (st == 0) *status = 0;
    else if (st == 2) *status = 2, showErrors = 2;
  };
  auto askAssignment = [&](int toVolume) {
    const int shown = toVolume == 1 ? Prefs().FileNameAssignmentC : Prefs().FileNameAssignmentD;
    if (shown == 1 && automatic == 0) {
      int st = 1;
      current = ChooseFileNameAssignment(ctx, current, depth, 1, toVolume, targetType, showErrors, &st);
      questions = 1;
      answer(st);
    }
    mode = automatic == 1 ? 1 : (toVolume == 1 ? Prefs().FileNameAssignment : Prefs().FileNameAssignmentB);
  };
  if (r.ok() && *status == 1) {
    if (targetType == kImageTypeAkaiFloppyDisk) {
      askAssignment(1);
      if (*status == 1 && req.targetLocation == nullptr) {
        auto selection = NewDriveSelection(ctx);
        ResetDriveSelection(ctx, targetType, selection.get());
        selection->addressScheme = target.addressScheme;
        selection->title = Format("%sSELECT TARGET %s %s DRIVE", prefix.c_str(), family.c_str(),
                                  CapitalsOf(targetNoun).c_str());
        int st = 1;
        current = SelectDrive(ctx, current, depth, selection.get(), 0, &r, &st);
        answer(st);
        if (st == 1) {
          target.device.path = selection->devicePath;
          target.addressScheme = selection->addressScheme;
        }
      }
      if (*status == 1 && r.ok()) {
        DriveState state;
        const std::string& path = target.device.path;
        state.driveLetter = path.size() > 4 ? path[4] : 0;
        state.imageType = targetType;
        state.addressScheme = target.addressScheme;
        state.promptTitle = Format("%sPLEASE INSERT TARGET %s %s", prefix.c_str(), family.c_str(),
                                   CapitalsOf(targetNoun).c_str());
        state.role = 1;
        state.writeAccess = 1;
        int shown = 0, st = 1;
        current = OpenDriveDevice(ctx, current, depth, nullptr, 0, &state, 0, &r, &shown, &st);
        answer(st);
      }
    } else if (targetVolume) {
      askAssignment(1);
      if (*status == 1 && req.targetLocation == nullptr) {
        FileNameRequest ask;
        InitFileNameRequest(ctx, &ask);
        ask.imageType = targetType;
        ask.folderImageType = targetType;
        ask.samplerType = kSamplerAkai;
        ask.baseNameText = Format("%s_IMAGE", familyTag.c_str());
        ask.composeName = 1;
        ask.title = Format("PLEASE SELECT A TARGET %s", CapitalsOf(targetNoun).c_str());
        ask.titleKind = 2;
        ask.introLine1 = Format("Ready to create new %s", targetNoun.c_str());
        ask.introLine2 = "The size of the file can be defined in the next screen.";
        ask.takenText1 = Format("You have selected an existing %s", targetNoun.c_str());
        ask.overwriteText1 = Format("It may be an important backup-file of one of your %s disks.", family.c_str());
        ask.offerAlways = 1;
        int st = 1;
        current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, 0, &r, &st);
        questions = 1;
        answer(st);
        if (st == 1) {
          target = ask.result.location;
          target.imageType = targetType;
          if (ask.alwaysOverwrite == 1) Prefs().ConfirmDelete = 1;
        }
      }
      std::int32_t missing = 0;
      if (*status == 1 && r.ok()) r = ValidateFileOfType(ctx, 0, 0, target, &missing, nullptr);
      if (*status == 1 && r.ok() && missing == 1) {
        if (req.targetLocation == nullptr) {
          int st = 1;
          current = Flows(ctx).RunFormatOrCreate(ctx, current, depth, targetType, 0, 0, &target, 1, req.progressFlag,
                                                 0, &st);
          answer(st);
          created = st == 1;
        } else {
          FileSystemGenerationRequest make;
          make.diskImageType = targetType;
          make.location = target;
          r = GenerateFileSystem(ctx, make);
          created = r.ok();
        }
      } else if (*status == 1 && r.ok()) {
        r = ValidateFileOfType(ctx, 0, 1, target, &missing, nullptr);
      }
    } else {
      askAssignment(0);
      if (*status == 1 && Prefs().CopiedNameFormatB == 1 && automatic == 0) {
        int st = 1, value = Prefs().CopiedNameFormat;
        current = ChooseCopiedFileNameFormat(ctx, current, depth, 1, sourceType, 1, &value, &st);
        questions = 1;
        answer(st);
      }
      nameFormat = Prefs().CopiedNameFormat;
      if (*status == 1 && req.targetLocation == nullptr && mode == 1 && folder.empty()) {
        LocationRecord chosen = target;
        int shownFlag = 0;
        int st = 1;
        current = SelectTargetLocation(ctx, current, depth, 0, derivedType, kSamplerAkai, 0, automatic, prefix,
                                       req.progressLevel, &chosen, &r, &shownFlag, &st);
        answer(st);
        if (st == 1) folder = chosen.fullPath;
      }
    }
  }
  if (r.ok() && *status == 1 && targetVolume) {
    r = ReadDiskIndex(ctx, target, 1, 0, &targetShown);
    targetShown.medium.imageType = targetType;
    targetShown.medium.addressScheme = target.addressScheme;
  }

  // Checks of a volume target.
  if (r.ok() && *status == 1 && targetVolume) {
    for (const DiskIndexEntry& e : targetShown.entries)
      if (hasOs && e.typeCode == kAkaiKindOs)
        r = MakeResult(456, 'E',
                       Format("The %s already contains an OS. Please remove this OS first before copying another OS "
                              "to the %s.",
                              targetNoun.c_str(), targetNoun.c_str()));
    if (r.ok()) {
      const std::uint32_t block = targetShown.indexData.clusterSize == 0 ? 1024 : targetShown.indexData.clusterSize;
      std::uint32_t blocks = 0, files = 0;
      std::size_t next = 0;
      const int filter = CopyKindFilter(sourceScreen->type);
      for (const ScreenLine& line : sourceScreen->lines) {
        while (sourceVolume && next < catalogue->entries.size() && filter != 5 &&
               catalogue->entries[next].typeCode != filter)
          ++next;
        if (next >= catalogue->entries.size()) break;
        const DiskIndexEntry& e = catalogue->entries[next++];
        if (line.selected != 1) continue;
        ++files;
        blocks += (e.size + block - 1) / block;
      }
      std::uint32_t freeBlocks = 0, freeEntries = 0;
      r = CheckAkaiFreeSpace(ctx, targetShown.indexData, targetShown.entries, targetShown.clusters, blocks, files,
                             &freeBlocks, &freeEntries);
    }
  }

  // The file loop: every selected file gets its target name.
  DiskIndexEntryList selection;
  LocationList sourceFiles;
  DiskIndexEntryList targetEntries;
  LocationList targetFiles;
  if (r.ok() && *status == 1) {
    AkaiVolumeNaming volumeNaming;
    AkaiComputerNaming computerNaming;
    if (targetVolume) {
      volumeNaming.volumeEntries = &targetShown.entries;
      volumeNaming.chosen = &targetEntries;
      volumeNaming.mode = mode;
      volumeNaming.automatic = automatic;
      volumeNaming.blockSize = targetShown.indexData.clusterSize;
      volumeNaming.prefix = prefix;
      volumeNaming.family = family;
      volumeNaming.targetNoun = targetNoun;
      volumeNaming.word = word;
      volumeNaming.preposition = preposition;
      volumeNaming.nameLength = nameLength;
    } else {
      computerNaming.chosen = &targetFiles;
      computerNaming.mode = mode;
      computerNaming.automatic = automatic;
      computerNaming.nameFormat = nameFormat;
      computerNaming.volumeSource = sourceVolume ? 1 : 0;
      computerNaming.volumeName = volumeName;
      computerNaming.prefix = prefix;
      computerNaming.source = sourceLocation;
    }
    const int filter = CopyKindFilter(sourceScreen->type);
    std::size_t next = 0;
    int loop = 1;
    for (std::size_t i = 0; i < sourceScreen->lines.size() && loop == 1; ++i) {
      if (sourceVolume)
        while (next < catalogue->entries.size() && filter != 5 && catalogue->entries[next].typeCode != filter) ++next;
      if (next >= catalogue->entries.size() || (!sourceVolume && i >= sourceLocations->size())) {
        r = CopyOutOfStep(sourceScreen->type);
        break;
      }
      const DiskIndexEntry& entry = catalogue->entries[next++];
      if (sourceScreen->lines[i].selected != 1) continue;
      selection.push_back(entry);
      if (!sourceVolume) sourceFiles.push_back((*sourceLocations)[i]);
      if (targetVolume) {
        const LocationRecord& own = sourceVolume ? sourceLocation : (*sourceLocations)[i];
        DetailTextRecord texts;
        DescribeLocation(ctx, own, &texts);
        volumeNaming.sourceName = texts.taggedName;
        (void)GetImageTypeLabel(ctx, own.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                                kFirstFamilyVariant, volumeNaming.sourceLabel);
        DiskIndexEntry named;
        current = NameAkaiVolumeTarget(ctx, current, depth, volumeNaming, entry, &named, &questions, &r, &loop);
        if (loop == 1) targetEntries.push_back(named);
      } else {
        LocationRecord named;
        current = NameAkaiComputerTarget(ctx, current, depth, computerNaming, entry, &folder, &named, &questions,
                                         &r, &loop);
        if (loop == 1) targetFiles.push_back(named);
      }
    }
    if (loop == 0) *status = 0;
    if (loop == 2) *status = 2;
  }
  if (!r.ok() && *status == 1) *status = 2;

  // The copy.
  if (*status == 1) {
    if (!targetVolume) target = initialTarget;
    const bool floppy = sourceType == kImageTypeAkaiFloppyDisk || targetType == kImageTypeAkaiFloppyDisk;
    const bool ownLevel = req.progressFlag == 1 && (floppy || req.progressMode == 2);
    int level = req.progressLevel, step = req.progressStep, start = req.progressStart, span = req.progressSpan;
    if (ownLevel) {
      const bool standard = req.progressText == nullptr || std::string(req.progressText) == "-";
      level = req.progressLevel + (req.progressLevel > 0 ? 1 : 0);
      BeginProgressLevel(ctx, Format("%sCOPYING %s FILES", prefix.c_str(), family.c_str()),
                         standard ? Format("QORV is copying the selected %s files.", family.c_str())
                                  : FitTextToWidth(ctx, req.progressText, 79, 0, 0),
                         "This can take a few seconds", req.progressFlag, level);
      ShowProgressLevel(ctx, level);
      shownAny = 1;
      step = 0, start = 0, span = 1000;
    }
    r = CopyFilesToAkaiVolume(ctx, sourceVolume ? sourceLocation : (sourceFiles.empty() ? sourceLocation
                                                                                          : sourceFiles.front()),
                              selection, sourceFiles, targetVolume ? target : initialTarget,
                              targetVolume ? &targetEntries : nullptr, targetFiles,
                              sourceVolume ? &sourceShown : nullptr, targetVolume ? &targetShown : nullptr, nullptr,
                              span, start, req.progressFlag, level, step);
    if (!r.ok()) *status = 2;
    if (r.ok() && req.completionMessage == 1 && req.progressFlag == 1) {
      EventObject* done = PushEventObject(ctx, current, depth, 113);
      done->lines.clear();
      SetScreenLine(*done, 1, Format("The selected %s files have successfully been copied.", family.c_str()));
      SetScreenLine(*done, 2, "Press any key to continue.");
      ShowContinuePrompt(ctx, done, Format("%sCOPY PROCESS COMPLETED", prefix.c_str()));
      current = PopEventObject(ctx, done, depth);
      shownAny = 1;
    }
  }

  // The end.
  if (req.questionsShown != nullptr) *req.questionsShown = questions;
  if (req.countOut != nullptr) *req.countOut = *status == 1 ? selected : 0;
  if (*status == 1 && req.targetFilesOut != nullptr && !targetVolume) *req.targetFilesOut = targetFiles;
  if (req.targetLocation != nullptr) {
    if (!targetVolume && !folder.empty()) {
      LocationRecord withFolder = *req.targetLocation;
      withFolder.fullPath = folder;
      int same = 0;
      (void)IsSameLocation(ctx, withFolder, *req.targetLocation, &same); // a failed comparison counts as different
      if (same != 1 || req.targetLocation->fullPath != folder) req.targetLocation->fullPath = folder;
    } else if (targetVolume && *status == 1) {
      *req.targetLocation = target;
    }
  }
  if (*status != 1 && created) (void)DeleteLocationFile(ctx, target); // a failure here is not reported
  if ((*status == 2 && showErrors == 1 && !r.ok()) || r.severity == 'F') {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    failed = 1;
  }
  if (showErrors == 2) failed = 1;
  if (req.resultOut != nullptr) *req.resultOut = r;
  if (req.failedOut != nullptr) *req.failedOut = failed;
  if (req.screenChanged != nullptr) *req.screenChanged = failed == 1 || shownAny == 1 ? 1 : 0;
  FreeBankReadingContext(ctx, &sourceShown);
  FreeBankReadingContext(ctx, &targetShown);
  current->key = 0;
  return current;
}

} // namespace qorv
