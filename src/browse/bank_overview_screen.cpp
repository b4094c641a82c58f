#include "browse/bank_overview_screen.h"

#include <string>

#include "records/bank_record.h"
#include "base/format.h"
#include "browse/bank_overview.h"
#include "browse/drive_check_calls.h"
#include "browse/os_and_play_stand_ins.h"
#include "catalogue/image_types.h"
#include "catalogue/emax_floppy_layout.h"
#include "filesys/bank_clusters.h"
#include "platform/paths.h"
#include "records/eiii_view_data.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {


bool IsEmulatorIIIFamily(int samplerType) { return samplerType == 3 || samplerType == 4 || samplerType == 10; }

// 1 a floppy drive, 2 a hard disk, 0 no drive (files and images): by the
// image type's object kind, and by the device record for types without one.
int DriveClassOf(CallContext& ctx, const LocationRecord& location) {
  int kind = 0;
  if (GetImageTypeObjectKind(ctx, location.imageType, kind).ok()) {
    if (kind == kKindFloppyDisk) return 1;
    if (kind == kKindHardDisk) return 2;
    return 0;
  }
  const DeviceRecord& d = location.device;
  if (d.kind == 1 || d.kind == 4 || d.driveClass == 1) return 1;
  if (d.kind == 2 || d.kind == 3 || d.kind == 5 || d.driveClass == 2) return 2;
  return 0;
}

} // namespace

int GetBankOverviewScreenType(int imageType, bool* firstLineSelected) {
  if (firstLineSelected != nullptr) *firstLineSelected = imageType == 2;
  switch (imageType) {
  case 2: return 75;
  case 3: return 222;
  case 4: return 223;
  case 5: return 65;
  case 6: return 67;
  case 19: return 18;
  case 20: return 19;
  case 55: return 332;
  case 56: return 333;
  default: return 0;
  }
}

const LocationRecord* FindFirstSelectedLocation(const EventObject& screen) {
  const std::vector<LocationRecord>* locations = screen.source.locations.get();
  for (std::size_t i = 0; i < screen.lines.size(); ++i) {
    if (screen.lines[i].selected != 1) continue;
    if (locations == nullptr || i >= locations->size()) return nullptr;
    return &(*locations)[i];
  }
  return nullptr;
}

EventObject* RunBankOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int samplerType,
                                   int showNow, int driveFlag, const char* title, const char* driveText,
                                   int listKind, int* status, int* recorded) {
  int outcome = 1;
  int recordedValue = 0;
  ResultRecord r = InitResultRecord();
  bool showFailure = false; // failures of the reading steps are shown here
  EventObject* pushed = nullptr;
  ScreenBuffer buffer;
  if (listKind == -1) listKind = 2;

  [&] {
    int count = 0;
    int found = 0;
    EventObject* source = CheckItemSelection(ctx, current,
                                             {.subcode = 1384,
                                              .wantedTypes = kBankOverviewSourceTypes,
                                              .noListMode = kReportFatal,
                                              .noneSelectedMode = kReportFatal,
                                              .tooManyMode = kReportError,
                                              .maxSelected = 1,
                                              .showFlag = 1},
                                             &count, &found, nullptr);
    if (found != 1 || source == nullptr) {
      outcome = 2;
      return;
    }
    const LocationRecord* selected = FindFirstSelectedLocation(*source);
    if (selected == nullptr) {
      // The lines and the locations of the list are out of step.
      SetResult(r, kSelectedLocationMissing, 'F',
                "Inconsistency error. No location found for the selected line. QORV can not continue.");
      outcome = 2;
      showFailure = true;
      return;
    }
    LocationRecord location = *selected;
    const int imageType = location.imageType;

    ImageTypeInfo typeInfo;
    int present = 0;
    r = GetImageTypeInfo(ctx, imageType, typeInfo, present);
    if (r.ok() && present == 0)
      SetResult(r, 1705, 'F',
                Format("Internal error. No meta information can be found for image type %d. QORV can not continue.",
                       imageType));
    int locationSamplerType = -2;
    if (r.ok()) r = GetImageTypeSamplerType(ctx, imageType, locationSamplerType);
    SamplerTypeInfo samplerInfo;
    if (r.ok()) r = GetSamplerTypeInfo(ctx, locationSamplerType, -1, &samplerInfo);
    bool firstLineSelected = false;
    const int screenType = GetBankOverviewScreenType(imageType, &firstLineSelected);
    if (r.ok() && screenType == 0)
      SetResult(r, 1388, 'F',
                Format("Image type %d not supported for bank overviews. QORV can not continue.", imageType));
    if (!r.ok()) {
      outcome = 2;
      showFailure = true;
      return;
    }

    const int driveClass = DriveClassOf(ctx, location);
    if (driveClass != 0) {
      if (driveClass == 1) buffer.assign(kScreenBufferSize, 0);
      DriveState check;
      InitDriveState(ctx, &check);
      check.driveLetter = plat::RawDriveLetter(location.device.path);
      check.addressScheme = location.addressScheme;
      check.imageType = imageType;
      check.samplerType = -2;
      check.name = IsGivenText(driveText) ? driveText : "-";
      check.driveChange = driveFlag;
      // The banks are read from the disk: it must be in the drive, and a
      // missing one is asked for before anything is read.
      check.diskCheck = 1;
      check.diskRequired = 1;
      check.escAllowed = 1;
      int checked = 0;
      current = DriveChecks().OpenDriveDevice(ctx, current, depth, source, 5, &check, 0, nullptr, nullptr, &checked);
      const bool accepted = checked == 1 && check.driveAccepted == 1;
      if (accepted && !check.driveInfo.location.fullPath.empty()) location = check.driveInfo.location;
      recordedValue = DriveChecks().UpdateOverviewReturnRequest(ctx, current, checked, check.driveChanged, listKind);
      if (!accepted) {
        // The check has shown its own messages.
        outcome = checked == 2 ? 2 : 0;
        return;
      }
      if (driveClass == 1) {
        // The bank of an Emax floppy is read from its parameter area.
        r = ReadBankClusters(ctx, 0, location, {.first = kEmaxFloppyLayout.bankParameters.first,
                             .last = kEmaxFloppyLayout.bankParameters.last, .buffer = buffer}, nullptr);
        if (!r.ok()) {
          outcome = 2;
          showFailure = true;
          return;
        }
      }
    }

    std::string label;
    r = GetImageTypeLabel(ctx, imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation, kWithFamily,
                          kFirstFamilyVariant, label);
    if (!r.ok()) {
      outcome = 2;
      showFailure = true;
      return;
    }
    BeginProgressLevel(ctx, "FINDING BANKS", Format("QORV is looking for banks on the %s", label.c_str()),
                       "This can take a while", 0, 0);
    ShowProgressLevel(ctx, 0);

    ObjectLists lists;
    lists.device = CopyDeviceRecord(ctx, current->source.device);
    lists.banks.Set(BankList{});
    if (IsEmulatorIIIFamily(locationSamplerType)) {
      lists.contexts = NewScreenContextSet(ctx);
      lists.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    }
    lists.locations.Set(LocationList{location});
    pushed = PushEventObject(ctx, current, depth, screenType, &lists, nullptr, buffer.empty() ? nullptr : &buffer);
    current = pushed;

    r = BuildBankOverviewList(ctx, pushed, location, samplerType, pushed->buffer);
    // A bank check still to come is told once; its banks are listed unchecked.
    if (r.code == 4991 && r.severity == 'W') {
      current = ShowResultScreen(ctx, r, pushed, 0, depth);
      r = InitResultRecord();
    }
    if (!r.ok()) {
      outcome = 2;
      showFailure = true;
      return;
    }

    if (imageType == 2) {
      // Emax II banks on an Emax floppy make it the Emax II list; only valid
      // banks carry a sampler code to decide by, the last one winning.
      const std::vector<BankListNode>* banks = pushed->source.banks.get();
      for (std::size_t i = 0; banks != nullptr && i < banks->size() && i < pushed->lines.size(); ++i) {
        const BankListNode& bank = (*banks)[i];
        if (bank.status != kStatusValid) continue;
        const int type = bank.samplerCode == kSamplerCodeEmaxI ? 75 : 221;
        pushed->type = type;
        pushed->lines[i].ownerType = type;
      }
    }
    if (firstLineSelected && !pushed->lines.empty()) {
      pushed->lines[0].selected = 1;
      pushed->selectedCount = 1;
    }

    ScreenHeader header;
    InitScreenHeader(ctx, header);
    r = DescribeEventType(ctx, pushed, pushed->type, {.form = 1, .samplerCaseMode = 1}, {.header = &header});
    if (!r.ok()) {
      outcome = 2;
      showFailure = true;
      return;
    }
    if (showNow == 1) {
      const std::string titleText = IsGivenText(title) ? title : std::string();
      r = RunTitledListScreen(ctx, pushed, IsGivenText(title) ? &titleText : nullptr, header, header.selectionStyle,
                              nullptr);
      if (!r.ok()) {
        outcome = 2;
        showFailure = true;
        return;
      }
      if (pushed->key == 'Z') outcome = 0;
    }
  }();

  if (status != nullptr) *status = outcome;
  if (recorded != nullptr) *recorded = recordedValue;
  if (outcome == 2 && showFailure) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (pushed != nullptr && outcome != 1) current = PopEventObject(ctx, pushed, depth);
  // A key left on the screen would be handled again in the next turn.
  if (outcome != 1 && current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
