#include "browse/drive_selection.h"

#include "base/format.h"
#include "catalogue/image_types.h"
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
#include "browse/drive_screen_stand_ins.h"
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

void ClearDriveSelection(CallContext& ctx, DriveSelection* s) {
  if (s == nullptr) return;
  *s = DriveSelection();
  InitAddressScheme(ctx, &s->addressScheme);
  InitAddressScheme(ctx, &s->markScheme);
  InitAddressScheme(ctx, &s->excludedScheme);
  InitAddressScheme(ctx, &s->startScheme);
  s->rememberDrive = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  s->warnUnavailable = Prefs().WarnUnavailableDrives != 0 ? 1 : 0;
  InitDriveInfo(ctx, 0, &s->chosenDrive);
}

void InitDriveSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  if (s == nullptr) return;
  ClearDriveSelection(ctx, s);
  s->imageType = imageType;
  s->markMode = 1;
  s->markSource = 2;
  const int type = imageType == -1 ? 7 : imageType;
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

void ResetDriveSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->role = 1;
  s->fromDriveScreen = 0;
}

void InitDriveScreenSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->pushEntryScreen = 1;
  s->inUseCheck = 1;
  s->nameByImageType = 0;
  s->fromDriveScreen = 1;
  s->allowRelatedType = 0;
}

void PrepareDriveScreenSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  if (s == nullptr) return;
  s->fromDriveScreen = 1;
  s->devicePath = GetTypeFolder(ctx, imageType);
  InitAddressScheme(ctx, &s->addressScheme);
  s->markMode = 3;
  s->markSource = 3;
  s->imageType = imageType;
}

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
int ListEventType(int imageType) {
  switch (imageType) {
  case 2: return 70;
  case 12: return 4;
  case 52: return 316;
  case 3: return 217;
  case 5: return 90;
  case 19: return 17;
  case 55: return 330;
  case 15: return 5;
  case 26: return 146;
  default: return 212;
  }
}

bool IsDriveScreen(int imageType) {
  switch (imageType) {
  case 2: case 3: case 5: case 12: case 15: case 19: case 26: case 52: case 55: return true;
  default: return false;
  }
}

int ViewByte(const ViewState& v, std::size_t i) { return v[i] == 0 ? -99 : static_cast<int>(v[i]) - 1; }

} // namespace

TargetDetailsCall& TargetDriveDetails() {
  static TargetDetailsCall call = nullptr;
  return call;
}

EventObject* SelectDrive(CallContext& ctx, EventObject* current, int* depth, DriveSelection* request,
                         int progressLevelBase, ResultRecord* result, int* status) {
  ResultRecord r = InitResultRecord();
  int st = 1;
  bool shown = false;
  const int level = progressLevelBase + 1;
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  ViewState scanState{};
  DriveSelection* working = request;
  std::unique_ptr<DriveSelection> copy;
  request->chosenDevicePath = request->devicePath;
  request->startScheme = request->addressScheme;
  request->driveChanged = request->currentFound = 0;
  request->writable = -2;
  request->driveCheckState = 0;
  request->diskState = -2;
  request->diskConfirmed = 0;
  char letter = LetterOf(ctx, request->devicePath);
  AddressScheme scheme = request->addressScheme;
  bool driveScreenCase = false;
  std::string driveScreenPath;
  AddressScheme driveScreenScheme;
  InitAddressScheme(ctx, &driveScreenScheme);
  int imageType = request->imageType == -1 ? 7 : request->imageType;
  bool firstScanSilent = false;
  EventObject* chosenScreen = nullptr;

  auto finish = [&](EventObject* screen) {
    if (st == 2 && !r.ok() && (!shown || r.severity == 'F')) screen = ShowResultScreen(ctx, r, screen, 0, depth);
    if (result != nullptr) *result = st == 1 ? InitResultRecord() : r;
    if (status != nullptr) *status = st;
    if (st != 1 && screen != nullptr) screen->key = 0;
    return screen;
  };
  auto fail = [&](const ResultRecord& failure, EventObject* screen) {
    r = failure;
    st = 2;
    return finish(screen);
  };

  // A drive screen of the main loop is replaced by the selection.
  if (request->fromDriveScreen == 1 && current != nullptr) {
    int nounClass = -1, listFlag = 0, menuFlag = 0;
    const ResultRecord d = DescribeEventType(ctx, current, current->type, {},
                                             {.nounClass = &nounClass, .listFlag = &listFlag, .menuFlag = &menuFlag});
    if (!d.ok()) return fail(d, current);
    if ((nounClass == 1 || nounClass == 4 || nounClass == 6) && listFlag == 1 && menuFlag == 0 &&
        current->source.locations && !current->source.locations->empty() && current->source.device) {
      driveScreenCase = true;
      imageType = GetScreenImageType(ctx, current->type);
      if (current->type == 90 || current->type == 217) imageType = (*current->source.locations)[0].imageType;
      driveScreenPath = current->source.device->path;
      driveScreenScheme = (*current->source.locations)[0].addressScheme;
      letter = LetterOf(ctx, driveScreenPath);
      scheme = driveScreenScheme;
      scanState = current->viewState;
      copy = CopyDriveSelection(ctx, request);
      PrepareDriveScreenSelection(ctx, imageType, copy.get());
      working = copy.get();
      firstScanSilent = true;
    }
  }
  DriveSelection& sel = *working;
  const AddressScheme markScheme = sel.markSource == 0 ? sel.markScheme : sel.markSource == 3 ? driveScreenScheme : sel.addressScheme;

  if (sel.openCatalogue != nullptr && sel.openCatalogue->open == 1)
    return fail(MakeResult(1678, 'F',
                           "Internal error. No disk device should be open when trying to change a drive. QORV can not "
                           "continue."),
                current);
  const int companion = imageType == 50 ? (sel.companionImageType == -1 ? 3 : sel.companionImageType) : -1;
  int objectKind = 0;
  r = GetImageTypeObjectKind(ctx, imageType, objectKind);
  if (!r.ok()) return fail(r, current);
  std::string label;
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                        kFirstFamilyVariant, label);
  if (!r.ok()) return fail(r, current);
  int samplerType = sel.samplerType;
  if (samplerType == -2) {
    r = GetImageTypeSamplerType(ctx, imageType, samplerType);
    if (!r.ok()) return fail(r, current);
  }
  std::string nounPrefix = IsGivenText(sel.nounPrefix) ? sel.nounPrefix.substr(0, 19) + " " : std::string();
  if (nounPrefix.empty() && sel.role == 1) nounPrefix = "target ";
  const std::string upperNounPrefix = UpperCaseCopy(nounPrefix);
  const std::string article =
      UpperCaseCopy(nounPrefix.empty() ? std::string("a") : GetIndefiniteArticle(ctx, nounPrefix, 0));
  const std::string namePrefix = IsGivenText(sel.name) ? UpperCaseCopy(sel.name.substr(0, 52)) + " - " : std::string();
  const int listType = ListEventType(imageType);

  // Partition settings.
  int partitionType = -1;
  bool partitionable = false;
  int scanOn = 0, profileUse = 0, profileIndex = -1, noProfile = 0, disksMode = -1;
  const bool fromState = driveScreenCase && ViewByte(scanState, kViewPartitionType) >= 0 &&
                         ViewByte(scanState, kViewScanOn) >= 0 &&
                         IsPartitionTypeAllowed(ctx, ViewByte(scanState, kViewPartitionType), imageType, 0, 0) == 1;
  if (fromState) {
    partitionType = ViewByte(scanState, kViewPartitionType);
    partitionable = true;
    scanOn = ViewByte(scanState, kViewScanOn) == 0 ? 0 : 1;
    if (ViewByte(scanState, kViewAskProfile) >= 0) noProfile = ViewByte(scanState, kViewAskProfile);
    if (ViewByte(scanState, kViewProfileMode) >= 0) profileUse = ViewByte(scanState, kViewProfileMode);
    const int stored = ViewByte(scanState, kViewProfile);
    profileIndex = profileUse == 0 ? stored
                   : noProfile == 0 ? GetDefaultPartitionProfile(ctx, partitionType, stored, imageType, 0)
                                    : -1;
    const int listDisks = ViewByte(scanState, kViewListDisks);
    if (listDisks == 0 || listDisks == 1) disksMode = listDisks;
  } else {
    const bool schemePartitioned = sel.forceScan == 0 && scheme.partitioned == kMarkerYes && sel.markMode == 1 &&
                                   (sel.markSource == 0 || sel.markSource == 2);
    partitionType = sel.partitionType != -1 ? sel.partitionType : schemePartitioned ? scheme.profile.partitionType : 0;
    partitionable = partitionType >= 0 && IsPartitionTypeAllowed(ctx, partitionType, imageType, 0, 0) == 1 &&
                    (objectKind == 3 || objectKind == 4);
    if (partitionable) {
      auto& prefs = PrefTables();
      const auto it = static_cast<std::size_t>(std::clamp(imageType, 0, kImageTableSize - 1));
      const auto pt = static_cast<std::size_t>(partitionType);
      noProfile = sel.noProfile;
      if (sel.forceScan == 1) prefs.PartitionScanEnabled[it][pt] = 1;
      if (schemePartitioned) {
        prefs.PartitionScanEnabled[it][pt] = 1;
        noProfile = 0;
        profileIndex = scheme.profile.id;
        if (sel.markSource == 0 && LetterOf(ctx, sel.markPath) != 0) letter = LetterOf(ctx, sel.markPath);
      }
      if (sel.profileUse != -1) prefs.PartitionScanFlagB[it][pt] = sel.profileUse;
      scanOn = prefs.PartitionScanEnabled[it][pt] == 1 ? 1 : 0;
      profileUse = prefs.PartitionScanFlagB[it][pt] == 1 ? 1 : 0;
      if (profileUse == 1)
        profileIndex = noProfile == 1 ? -1
                                      : GetDefaultPartitionProfile(ctx, partitionType,
                                                                   schemePartitioned ? profileIndex : sel.profileIndex,
                                                                   imageType, 1);
      if (profileUse == 1 && noProfile == 0 && profileIndex < 0) scanOn = 0;
    }
  }
  PartitionTypeInfo partitionInfo;
  if (partitionable) {
    r = GetPartitionTypeInfo(ctx, partitionType, partitionInfo);
    if (!r.ok()) return fail(r, current);
  }
  if (disksMode < 0) disksMode = scanOn;
  if (driveScreenCase) {
    SetScreenPartitionChoice(ctx, current, partitionable ? 0 : 2, 3, partitionType, scanOn, profileIndex, noProfile,
                             profileUse, disksMode);
    scanState = current->viewState;
  }

  r = DescribeEventType(ctx, current, listType,
                        {.form = 1, .samplerCaseMode = 1, .defaultLegend = sel.role == 1 ? 1 : 0}, {.header = &header});
  if (!r.ok())
    return fail(MakeResult(1669, 'F',
                           Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                                  listType)),
                current);
  if (driveScreenCase) current = PopEventObject(ctx, current, depth);

  const ScreenHeader baseHeader = header;
  bool again = true;
  bool chosen = false;
  bool keepMarking = true;
  char chosenKey = 0;
  int chosenItem = 0;
  DriveInfo chosenDrive;
  enum class End { kNone, kChosen, kLeft, kFailed } end = End::kNone;
  while (again && end == End::kNone) {
    again = false;
    BeginProgressLevel(ctx,
                       Format(disksMode == 1 ? "%sFINDING %sDISKS" : "%sFINDING %sDRIVES", namePrefix.c_str(),
                              upperNounPrefix.c_str()),
                       Format(disksMode == 1 ? "QORV is looking for %sdisks" : "QORV is looking for %sdrives",
                              nounPrefix.c_str()),
                       "This can take a while...", 1, level);
    ShowProgressLevel(ctx, level);
    EventObject* list = PushEventObject(ctx, current, depth, listType, nullptr, nullptr, nullptr, &scanState);
    list->source.contexts = NewScreenContextSet(ctx);
    const int warn = firstScanSilent ? 0 : sel.warnUnavailable;
    firstScanSilent = false;
    r = BuildDriveList(ctx, list, depth, disksMode, imageType, sel.nameByImageType, nounPrefix.c_str(),
                       namePrefix.c_str(), warn, scanOn, letter, profileUse, partitionType, profileIndex, companion,
                       1000, 1, level, 0);
    if (r.code == 1671 || r.code == 1672) r = InitResultRecord();
    if (!r.ok()) {
      end = End::kFailed;
      st = 2;
    }
    const DriveInfoList empty;
    const DriveInfoList& drives = list->source.contexts->drives ? *list->source.contexts->drives : empty;
    if (end == End::kNone && drives.empty()) {
      list->lines.clear();
      list->lineCount = 0;
    }

    // Marking the current drive.
    int marked = 0;
    if (end == End::kNone && (sel.markMode == 1 || sel.markMode == 3) && keepMarking) {
      for (ScreenLine& line : list->lines) line.selected = 0;
      list->selectedCount = 0;
      const char markLetter = sel.markSource == 0 ? LetterOf(ctx, sel.markPath)
                              : sel.markSource == 3 ? LetterOf(ctx, driveScreenPath)
                                                    : letter;
      for (int attempt = 0; attempt < 3 && marked == 0; ++attempt) {
        if (attempt > 0 && disksMode != 1) break;
        for (std::size_t i = 0; i < drives.size() && i < list->lines.size(); ++i) {
          const DriveInfo& d = drives[i];
          if (UpperCaseChar(d.letter) != UpperCaseChar(markLetter)) continue;
          if (attempt == 0 && IsSameAddressScheme(ctx, d.location.addressScheme, markScheme) != 1) continue;
          if (attempt == 1 && d.foundImageType != imageType) continue;
          marked = static_cast<int>(i) + 1;
          break;
        }
      }
      if (marked > 0) {
        list->lines[static_cast<std::size_t>(marked - 1)].selected = 1;
        list->selectedCount = 1;
        letter = UpperCaseChar(drives[static_cast<std::size_t>(marked - 1)].letter);
        sel.currentFound = 1;
      } else {
        sel.currentFound = 0;
        letter = 0;
      }
    }
    keepMarking = true;
    const int passDisksMode = disksMode;
    disksMode = 0;

    // The partition keys and the scan marker.
    header = baseHeader;
    auto buildMarker = [&]() -> bool {
      header.rulerTitle.clear();
      header.rulerTitleMode = 0;
      if (!partitionable || scanOn != 1) return true;
      const std::string drive = letter != 0 ? Format(" DRIVE %c", letter) : std::string();
      std::string marker;
      if (profileUse == 0 || noProfile == 1) {
        marker = Format("[%s SCAN ON%s]", partitionInfo.name.c_str(), drive.c_str());
      } else {
        PartitionProfile profile;
        int slot = 0;
        const ResultRecord p = GetPartitionProfileForType(ctx, partitionType, profileIndex, &profile, &slot);
        if (!p.ok()) {
          r = p;
          return false;
        }
        marker = profile.name.empty()
                     ? Format("[%s #%d SCAN ON%s]", partitionInfo.name.c_str(), profileIndex, drive.c_str())
                     : Format("[%s #%d-%s SCAN ON%s]", partitionInfo.name.c_str(), profileIndex, profile.name.c_str(),
                              drive.c_str());
      }
      header.rulerTitle = UpperCaseCopy(marker);
      header.rulerTitleMode = 99;
      return true;
    };
    if (end == End::kNone && partitionable) {
      LegendSlot& c = header.legend[0][2];
      c = LegendSlot();
      c.key = 'C';
      c.label = FitTextToWidth(ctx, partitionInfo.name, 8, 0, 0);
      c.minSelected = 0;
      LegendSlot& g = header.legend[0][3];
      g = LegendSlot();
      g.key = 'G';
      g.label = FitTextToWidth(ctx, partitionInfo.configName, 8, 0, 0);
      g.minSelected = 0;
      if (header.legendRowCount < 1) header.legendRowCount = 1;
      if (!buildMarker()) {
        end = End::kFailed;
        st = 2;
      }
    }

    // The title with the current drive under it.
    std::string title = IsGivenText(sel.title) ? sel.title
                                         : Format("PLEASE SELECT %s %sDRIVE", article.c_str(), upperNounPrefix.c_str());
    if (!namePrefix.empty())
      title = namePrefix.size() + title.size() < 80 ? namePrefix + title : namePrefix + "\n" + title;
    std::string currentLine;
    if (marked > 0)
      FormatCurrentDriveLine(ctx, letter, drives[static_cast<std::size_t>(marked - 1)].location.addressScheme,
                             &currentLine);
    else
      FormatCurrentDriveLine(ctx, letter != 0 ? letter : LetterOf(ctx, sel.devicePath), scheme, &currentLine);
    header.title = title + "\n" + currentLine;

    if (end == End::kNone && list->lineCount == 0) {
      std::vector<std::string> lines = {"No available drives were found by QORV."};
      if (RunningUnderWine) {
        lines.push_back("This is normal behaviour when running QORV in Wine (e.g. on Mac OS X).");
        lines.push_back("Direct drive access is not supported by Wine.");
      }
      lines.push_back("Do you want QORV to search for drives again ?");
      lines.push_back("Press [Y]es to search again or any other key to leave.");
      if (AskOnTemporaryScreen(ctx, list, depth, lines, namePrefix, true) == 'D') {
        again = true;
      } else {
        end = End::kLeft;
        st = 0;
      }
    }

    // The key loop.
    list->key = 0;
    while (end == End::kNone && !again) {
      r = RunListScreen(ctx, list, header, nullptr, {.acceptEmpty = 1}, nullptr);
      if (!r.ok()) {
        end = End::kFailed;
        st = 2;
        break;
      }
      const char key = list->key;
      const int row = list->item;
      list->key = 0;
      int cursor = 0;
      for (int n = 1; n <= list->lineCount; ++n)
        if (list->lines[static_cast<std::size_t>(n - 1)].selected == 1) cursor = n;
      const DriveInfo* cursorDrive =
          cursor > 0 && cursor <= static_cast<int>(drives.size()) ? &drives[static_cast<std::size_t>(cursor - 1)] : nullptr;
      auto takeCursorLetter = [&]() {
        if (cursorDrive != nullptr) {
          letter = UpperCaseChar(cursorDrive->letter);
          scheme = cursorDrive->location.addressScheme;
        } else {
          letter = 0;
          keepMarking = false;
        }
      };
      if (key == 'Z') {
        if (sel.confirmCancel == 1) {
          const std::string question = IsGivenText(sel.cancelQuestion)
                                           ? sel.cancelQuestion
                                           : std::string("Are you sure you want to cancel the selection process ?");
          if (AskOnTemporaryScreen(ctx, list, depth, {question, "Press [Y]es to cancel or any other key to continue."},
                                   namePrefix, true) != 'D')
            continue;
        }
        end = End::kLeft;
        st = 0;
        break;
      }
      const bool partitionKey = partitionable && row == 0 && (key == 'W' || key == 'V');
      const bool rescanKey = row == 0 && (key == 'X' || key == 'Y') &&
                             (header.legend[0][key == 'X' ? 0 : 1].key == 'R' || header.legend[0][key == 'X' ? 0 : 1].key == 'S');
      if (partitionKey || (rescanKey && scanOn == 1)) {
        takeCursorLetter();
        bool keepProfile = rescanKey;
        if (partitionKey && key == 'W') scanOn = scanOn == 1 ? 0 : 1;
        if (!keepProfile && scanOn == 1 && profileUse == 1) {
          profileIndex = noProfile == 1 ? -1 : GetDefaultPartitionProfile(ctx, partitionType, profileIndex, imageType, 1);
          const auto it = static_cast<std::size_t>(std::clamp(imageType, 0, kImageTableSize - 1));
          const bool ask = key == 'V' || profileIndex < 0 ||
                           PrefTables().PartitionScanFlagC[it][static_cast<std::size_t>(partitionType)] == 1 ||
                           PrefTables().DefaultPartitionProfile[it][static_cast<std::size_t>(partitionType)] == -2;
          if (ask && noProfile == 0) {
            int chosenProfile = -1, listStatus = 0;
            list = ShowPartitionProfileList(ctx, list, depth, key == 'V' ? 4 : 1, 0, partitionType, imageType,
                                            profileIndex, nullptr, &chosenProfile, nullptr, &listStatus);
            if (listStatus == 1) {
              profileIndex = chosenProfile;
              noProfile = 0;
            } else if (listStatus == 0) {
              if (key == 'W') scanOn = 0;
              if (!buildMarker()) {
                end = End::kFailed;
                st = 2;
              }
              continue;
            } else {
              // The list has shown its own failure; the selection ends failed.
              shown = true;
              end = End::kFailed;
              st = 2;
              r = InitResultRecord();
              break;
            }
          }
        }
        disksMode = 1;
        again = true;
        break;
      }
      if (rescanKey) {
        if (cursorDrive != nullptr) {
          letter = UpperCaseChar(cursorDrive->letter);
          scheme = cursorDrive->location.addressScheme;
        } else {
          keepMarking = false;
        }
        if (key == 'Y') disksMode = 1;
        again = true;
        break;
      }
      // Enter or another legend action: the marked line's drive.
      if (cursorDrive == nullptr) continue; // nothing to take without a marked line
      if (key != 'D') {
        LegendSlot slot;
        int position = 0;
        char letterOfKey = key;
        if (GetLegendSlot(1, header, row, &position, &letterOfKey, slot) != 1) continue;
      }
      const DriveInfo& d = *cursorDrive;
      if (sel.noExclusion == 0 && !sel.excludedDevicePath.empty() &&
          UpperCaseCopy(d.devicePath) == UpperCaseCopy(sel.excludedDevicePath)) {
        const bool eitherWhole = sel.excludedScheme.partitionNumber == -1 || d.location.addressScheme.partitionNumber == -1;
        if (eitherWhole || IsSameAddressScheme(ctx, sel.excludedScheme, d.location.addressScheme) == 1) {
          std::vector<std::string> lines = {" "};
          for (const std::string& line : sel.exclusionLines)
            if (!line.empty()) lines.push_back(line);
          lines.push_back(" ");
          lines.push_back("Press any key to continue...");
          AskOnTemporaryScreen(ctx, list, depth, lines, namePrefix, false);
          continue;
        }
      }
      DriveState checked;
      InitDriveState(ctx, &checked);
      DriveState* check = &checked;
      check->driveLetter = UpperCaseChar(d.letter);
      check->addressScheme = d.location.addressScheme;
      check->imageType = imageType;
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
      check->driveChange = 0;
      check->rememberDrive = 0;
      check->acceptCurrent = 1;
      check->escAllowed = 1;
      int checkStatus = 0;
      list = CheckDriveAndDisk(ctx, list, depth, check, level, nullptr, nullptr, &checkStatus);
      if (checkStatus == 1 && check->driveAccepted == 1) {
        chosenDrive = check->driveInfo;
        letter = UpperCaseChar(chosenDrive.letter);
        scheme = chosenDrive.location.addressScheme;
        sel.chosenDevicePath = Format("\\\\.\\%c:", letter);
        sel.writable = check->writable;
        sel.driveCheckState = check->driveCheckState;
        sel.diskState = check->diskState;
        sel.diskConfirmed = check->diskConfirmed;
        sel.driveChanged = letter != UpperCaseChar(LetterOf(ctx, request->devicePath)) || check->diskConfirmed == 1 ||
                                   IsSameAddressScheme(ctx, scheme, sel.startScheme) != 1
                               ? 1
                               : 0;
        if (sel.role == 1 && key != 'D') {
          LegendSlot slot;
          int position = 0;
          char letterOfKey = key;
          if (GetLegendSlot(1, header, row, &position, &letterOfKey, slot) == 1) {
            EventObject* entry = PushDriveEntryScreen(ctx, list, depth, listType, chosenDrive, 1, 'D', 0, &scanState);
            int detailStatus = 1;
            const bool details = row == 0 && ((key == 'B' && (listType == 217 || listType == 17 || listType == 90)) ||
                                              (key == 'W' && listType == 330));
            if (details && TargetDriveDetails() != nullptr)
              entry = TargetDriveDetails()(ctx, entry, depth, progressLevelBase, 10, &detailStatus);
            list = PopEventObject(ctx, entry, depth);
            if (detailStatus == 1) continue;
            end = detailStatus == 0 ? End::kLeft : End::kFailed;
            st = detailStatus == 0 ? 0 : 2;
            shown = true;
            break;
          }
          continue;
        }
        chosen = true;
        chosenKey = key;
        chosenItem = row;
        end = End::kChosen;
        break;
      }
      if (checkStatus == 1 || checkStatus == 2) {
        again = true;
        break;
      }
    }
    // The list screen's scan state goes on to the next screens.
    if (partitionable)
      SetScreenPartitionChoice(ctx, list, 0, 3, partitionType, scanOn, profileIndex, noProfile, profileUse, passDisksMode);
    scanState = list->viewState;
    current = PopEventObject(ctx, list, depth);
  }

  if (st == 1 && chosen) {
    request->driveChanged = sel.driveChanged;
    request->currentFound = sel.currentFound;
    request->chosenDevicePath = sel.chosenDevicePath;
    request->chosenDrive = chosenDrive;
    request->writable = sel.writable;
    request->driveCheckState = sel.driveCheckState;
    request->diskState = sel.diskState;
    request->diskConfirmed = sel.diskConfirmed;
    if (sel.rememberDrive == 1 && (objectKind == 3 || objectKind == 4) && (sel.driveChanged == 1 || imageType == 50)) {
      auto remember = [&](int type) {
        if (type < 0 || type >= kDefaultDeviceCount) return;
        FolderPrefs().defaultDevices[static_cast<std::size_t>(type)] = chosenDrive.location.device;
        int count = 0;
        (void)GetFolderPrefIndex(ctx, type, -2, &count, nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
          int related = -1;
          (void)GetFolderPrefIndex(ctx, type, i, nullptr, &related, nullptr);
          if (related >= 0 && related < kDefaultDeviceCount)
            FolderPrefs().defaultDevices[static_cast<std::size_t>(related)] = chosenDrive.location.device;
        }
      };
      remember(imageType);
      if (imageType == 50 && sel.companionImageType != -1 && sel.driveChanged == 1) remember(companion);
    }
    if (sel.pushEntryScreen == 1 && IsDriveScreen(imageType)) {
      // Enter is handed on like any legend key: the drive screen's handler
      // opens the drive's menu at once. Drawn without a key, the screen would
      // show a legend whose keys only bring the drive list back.
      chosenScreen = PushDriveEntryScreen(ctx, current, depth, listType, chosenDrive, 1, chosenKey, chosenItem,
                                          &scanState);
      current = chosenScreen;
    }
  } else if (st == 1) {
    st = 0;
  }
  return finish(current);
}

} // namespace qorv
