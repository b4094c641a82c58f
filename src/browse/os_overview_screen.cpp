/*
 * Takes the one line selected on a drive, image or file list, looks for operating systems behind
 * it and pushes a list screen showing them. A drive is opened first and its location replaces the
 * selected one; the catalogue facts of the image type then choose the screen type and wait texts,
 * and the list builder fills the pushed screen. The screen's description comes last because it can
 * depend on the models found. Result and state live in two locals that a shared closing step
 * copies out.
 */
#include "browse/os_overview_screen.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/os_overview_list.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "platform/paths.h"
#include "records/os_info.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/overview_return.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

// Event types accepted as the starting list. The drive types tested below (70, 316, 90, 217, 17,
// 330) have to stand here too, or the selection check would turn them away before a drive is
// opened.
constexpr std::array<std::int32_t, 25> kOsSourceLists{70,  90,  217, 73,  219, 2,   4,   189, 169,
                                                      273, 274, 280, 281, 282, 283, 284, 316, 317,
                                                      318, 321, 322, 17,  27,  330, 331};

bool IsFloppyDriveList(int type) { return type == 70 || type == 316; }
bool IsHardDiskDriveList(int type) { return type == 90 || type == 217 || type == 17 || type == 330; }

bool MayHoldSeveralModels(ImageType imageType) { return ImageScreenTraitsOf(imageType).severalOsModels; }

bool HoldsAkaiCatalogue(const ObjectLists& lists) { return lists.contexts && lists.contexts->akaiIndex; }

// Pops the screens pushed here, down to `below`.
EventObject* PopOverview(CallContext& ctx, EventObject* top, EventObject* below, int* depth) {
  while (top != nullptr && top != below) top = PopEventObject(ctx, top, depth);
  return below;
}

// A drive is opened and its disk checked before its systems are looked for;
// once open, the location is the drive's.
EventObject* OpenOsSourceDrive(CallContext& ctx, EventObject* current, int* depth, EventObject* list,
                               LocationRecord& location, int* opened) {
  DriveState check;
  InitDriveState(ctx, &check);
  check.driveLetter = plat::RawDriveLetter(location.device.path);
  check.addressScheme = location.addressScheme;
  check.imageType = location.imageType;
  check.diskCheck = 1;
  check.diskRequired = 1;
  // 2 for the floppy lists 70 and 316, otherwise 3; the caller comes here only for floppy or hard
  // disk lists.
  check.expectedContent = IsFloppyDriveList(list->type) ? 2 : 3;
  check.acceptCurrent = 1;
  check.escAllowed = 1;
  current = OpenDriveDevice(ctx, current, depth, list, 5, &check, {}, nullptr, nullptr, opened);
  (void)UpdateOverviewReturnRequest(ctx, current, *opened, check.changeRequested, 3);
  // Overwritten only after a successful opening; otherwise the caller's location keeps the
  // selected line's values.
  if (*opened == 1) location = check.driveInfo.location;
  return current;
}

// On media that may hold several models, each verified system gives its line
// (and the overview) its model's screen; the screen is described as that
// model's when it is the only system there can be or the only one found.
int TypeOverviewByVerifiedModels(EventObject& overview, const ImageTypeInfo& info, int descriptor) {
  const std::vector<OsInfo>& systems = *overview.source.osList;
  int verifiedType = 0;
  for (std::size_t i = 0; i < overview.lines.size() && i < systems.size(); ++i) {
    if (systems[i].status != 1) continue;
    verifiedType = OsOverviewScreenTypeOfModel(systems[i].modelIndex);
    overview.type = verifiedType;
    overview.lines[i].ownerType = verifiedType;
  }
  // With OsCount 2, a single line of verified model 6 returns 315, while two lines return the
  // descriptor passed in, whatever their models are.
  if (verifiedType != 0 && (info.OsCount < 2 || overview.lineCount < 2)) return verifiedType;
  return descriptor;
}

} // namespace

int OsOverviewScreenType(ImageType imageType) { return ImageScreenTraitsOf(imageType).osOverviewScreen; }

// Unlisted models fall back to 68, so the result is never 0 and the caller above can use 0 for
// "nothing verified".
int OsOverviewScreenTypeOfModel(int modelIndex) {
  switch (modelIndex) {
  case 1: return 237;
  case 5: return 314;
  case 6: return 315;
  default: return 68;
  }
}

EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, ImageType /*imageType*/,
                                 int /*reserved*/, int runNow, int waitMode, const char* title,
                                 ResultRecord* outResult, FlowOutcome* outState) {
  FlowOutcome state = FlowOutcome::Done;
  ResultRecord r = InitResultRecord();
  // Captures by reference, so `r` and `state` must be set before the call. Either output pointer
  // may be null.
  auto finish = [&](EventObject* screen) {
    if (outResult != nullptr) *outResult = r;
    if (outState != nullptr) *outState = state;
    return screen;
  };
  ScreenHeader header;
  InitScreenHeader(ctx, header);

  int count = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1396,
                                          .wantedTypes = kOsSourceLists,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1,
                                          .showFlag = 1},
                                         &count, &checked, &r);
  if (checked != 1 || list == nullptr) {
    state = FlowOutcome::Failed;
    if (current != nullptr) current->key = 0;
    return finish(current);
  }
  // The index counts from 0 and GetNthLocation is asked from 1: the first line, index 0, asks for
  // location 1. A negative index means no selected line and ends in the error below.
  const int index = FindSelectedLineIndex(*list);
  const LocationRecord* selected =
      index >= 0 && list->source.locations ? GetNthLocation(*list->source.locations, index + 1) : nullptr;
  if (selected == nullptr) {
    r = MakeResult(kSelectedItemMissing);
    state = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    return finish(current);
  }
  // A copy, because opening a drive replaces it and the list's own record must stay as it is.
  LocationRecord location = *selected;

  if (IsFloppyDriveList(list->type) || IsHardDiskDriveList(list->type)) {
    int opened = 0;
    current = OpenOsSourceDrive(ctx, current, depth, list, location, &opened);
    if (opened != 1) return finish(current);
  }

  // Read only after the drive step, which may have exchanged the location together with its image
  // type.
  const ImageType type = location.imageType;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeOsInfo(ctx, type, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(1700, 'F',
                   Format("Internal error. No meta information available for image type %d. QORV can not continue.",
                          type.value()));
  std::string samplerName, suffix;
  if (r.ok()) {
    const int variant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
    if (info.OsCount > 1) suffix = "(s)";
    SamplerType samplerType = kSamplerNone;
    r = GetImageTypeSamplerType(ctx, type, kLongName, kAsWritten, kKeepPunctuation, variant, samplerType,
                                &samplerName);
  }
  // Settled before anything is pushed, so a type without an overview fails with no screen to take
  // down; an earlier error in `r` is kept.
  const int overviewType = OsOverviewScreenType(type);
  if (r.ok() && overviewType == 0)
    r = MakeResult(kOsOverviewTypeUnsupported,
                   Format(kOsOverviewTypeUnsupportedText,
                          type.value()));
  if (!r.ok()) {
    state = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    return finish(current);
  }
  bool singleOs = true;
  // Mode 0 stays 0 for floppy and hard disks and becomes 2 for other kinds, so the wait screen
  // appears either way; a caller passing 1 gets none.
  if (waitMode == 0) {
    int kind = 0;
    (void)GetImageTypeObjectKind(ctx, type, kind); // known to the catalogue: its OS record was found
    waitMode = kind == kKindFloppyDisk || kind == kKindHardDisk ? 0 : 2;
  }
  const std::string article = samplerName.empty() ? "an" : GetIndefiniteArticle(ctx, samplerName, 0);
  const std::string waitLine = Format("QORV is looking for %s %s operating system%s", article.c_str(),
                                      samplerName.c_str(), suffix.c_str());
  const std::string waitTitle =
      UpperCaseCopy(Format("FINDING %s OPERATING SYSTEM%s", samplerName.c_str(), suffix.c_str()));

  ObjectLists lists = list->source;
  // The system of an Akai volume is copied and erased by the volume's
  // catalogue and location, which the volume screen holds and a drive list
  // below it does not.
  if (overviewType == kScreenAkaiVolumeOperatingSystemFileOverview && !HoldsAkaiCatalogue(lists))
    for (const EventObject* s = current; s != nullptr && s != list; s = s->parent)
      if (HoldsAkaiCatalogue(s->source)) {
        // The walk runs from the top screen down and stops before `list`, so the nearest screen
        // holding a catalogue wins; if none does, the list's own lists remain.
        lists = s->source;
        break;
      }
  // `current` stays the screen below and marks how far to pop; each later exit either pops down to
  // it or returns the overview still on the stack.
  EventObject* overview = PushEventObject(ctx, current, depth, overviewType, &lists, &list->target);
  if (waitMode == 0 || waitMode == 2)
    ShowWaitScreen(ctx, overview, waitTitle, waitLine, "This can take a while", "PLEASE WAIT...",
                   waitMode == 0 ? 0 : 1, 0);

  OsOverviewListRequest req;
  req.location = location;
  req.sortKey = 0;
  r = BuildOsOverviewList(ctx, overview, depth, req);
  // Both codes mean nothing usable was found, which the builder has already reported. Clearing
  // them leads to the empty-list exit with state Done instead of a second message.
  if (r.code == 204 || r.code == 206) r = InitResultRecord();
  if (!r.ok()) state = FlowOutcome::Failed;

  // The helper reads osList without a null check, so the condition here has to test it first.
  int descriptor = overviewType;
  if (state == FlowOutcome::Done && MayHoldSeveralModels(type) && overview->lineCount > 0 && overview->source.osList)
    descriptor = TypeOverviewByVerifiedModels(*overview, info, descriptor);
  if (state == FlowOutcome::Done) {
    // The caller's title goes in after this call, because the description supplies the header's
    // own title, which stays for null or "-".
    r = DescribeEventType(ctx, overview, descriptor, {}, {.header = &header});
    if (r.code == 2574)
      r = MakeResult(1446, 'F',
                     Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                            descriptor));
    if (!r.ok()) state = FlowOutcome::Failed;
    else if (title != nullptr && std::string(title) != "-") header.title = title;
  }
  if (state == FlowOutcome::Done && overview->lineCount == 0) {
    // The building of the list has said why nothing was found.
    current = PopOverview(ctx, overview, current, depth);
    if (current != nullptr) current->key = 0;
    return finish(current);
  }
  if (state == FlowOutcome::Done) {
    // A lone system is selected in advance; the line's flag and the screen's count are set
    // together to agree.
    if (overview->lineCount > 1) singleOs = false;
    if (singleOs && !overview->lines.empty()) {
      overview->lines.front().selected = 1;
      overview->selectedCount = 1;
    }
  }
  if (state == FlowOutcome::Done && runNow == 1) {
    r = RunDefaultListScreen(ctx, overview, header);
    if (!r.ok()) {
      state = FlowOutcome::Failed;
    } else if (overview->key == 'Z') {
      // 'Z' is the key left by ESC. After other keys the overview stays on the stack and is
      // returned.
      state = FlowOutcome::Cancelled;
      current = PopOverview(ctx, overview, current, depth);
      return finish(current);
    }
  }
  // Failures of building, describing and running meet here. The result screen becomes the new top,
  // and popping down to `current` removes it along with the overview.
  if (state == FlowOutcome::Failed) {
    overview = ShowResultScreen(ctx, r, overview, 0, depth);
    current = PopOverview(ctx, overview, current, depth);
    return finish(current);
  }
  return finish(overview);
}

} // namespace qorv
