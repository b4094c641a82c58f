/*
 * Turns the result of a drive scan into the lines of a list screen, and makes and realigns screens
 * that stand for one drive. BuildDriveList scans, warns about drives that do not suit, removes the
 * rejected ones and then formats the rest, so lines and drive records share one order. The records
 * are kept in the list's source contexts, which must exist beforehand. PushDriveEntryScreen pairs
 * one selected line with one location; RealignDriveScreenLocation relies on that pairing by index
 * when it looks up the selected location and replaces it.
 */
#include "browse/drive_list.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/drive_scan.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "records/partition_records.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

const char* const kPlaceholder = "    -";

// A sampler's long name that the column would cut (into another sampler's
// name: "EMULATOR-III" into "EMULATOR-I") is given in its everyday form.
std::string FittingLabel(CallContext& ctx, const DriveInfo& d, std::size_t width) {
  const std::string label = UpperCaseCopy(d.fileSystemName);
  // Types below kSamplerWav keep the long label even when it is too wide.
  if (label.size() <= width || d.foundSamplerType < kSamplerWav) return label;
  std::string name;
  const ResultRecord r = GetSamplerTypeName(ctx, d.foundSamplerType,
                                            {.wording = {.caseMode = kAllCapitals,
                                                         .keepPunctuation = kKeepPunctuation, .familyVariant = std::max(d.foundVariant, 0)}},
                                            nullptr, &name, nullptr);
  // The looked-up name is taken if it was found and fits; otherwise the long label goes back at
  // full length and the caller fits it to the column.
  return r.ok() && !name.empty() && name.size() <= width ? name : label;
}

// The first test that applies wins, so the order matters: disk status, zero bytes, volume, then
// the file system name. With disksMode 1 but mediaPresent 0, the whole first block is passed over
// and the result is "NO DISK". A mediaPresent other than 0 or 1 gives the placeholder.
std::string StatusText(CallContext& ctx, const DriveInfo& d, int disksMode) {
  if (disksMode == 1 && d.mediaPresent == 1) {
    if (d.diskStatus == 0) return "NO SUPPORT";
    if (d.diskStatus == 2) return "NO DISK";
    if (d.holdsOnlyZeroBytes == 1) return "NO FORMAT";
    const bool partition = d.location.addressScheme.partitioned == kMarkerYes &&
                           d.location.addressScheme.partitionNumber >= 0;
    // A volumeState of 1 is a refusal only without a file system name; with one, the sampler media
    // test below still decides.
    if (d.volumeState == 1 && d.fileSystemName.empty()) return partition ? "NOT EMU" : "NO SUPPORT";
    if (d.volumeState == 2 || d.samplerMediaState == 0 || d.samplerMediaState == 2) return "NO SUPPORT";
    return FittingLabel(ctx, d, 10);
  }
  if (d.mediaPresent == 1) return "DISK FOUND";
  if (d.mediaPresent == 0) return "NO DISK";
  return kPlaceholder;
}

} // namespace

ScreenLine FormatDriveLine(CallContext& ctx, const DriveInfo& d, int disksMode, int number, int ownerType) {
  ScreenLine line = NewScreenLine();
  line.number = line.lineNumber = number;
  line.ownerType = ownerType;
  line.selected = 0;
  // Columns without a known value keep the placeholder: bus type -2, vendor state 0 and product
  // state 0 skip their assignment below.
  for (std::string& c : line.columns) c = kPlaceholder;
  const AddressScheme& scheme = d.location.addressScheme;
  std::string text;
  if (scheme.partitioned == kMarkerYes && scheme.partitionNumber >= 0) {
    PartitionEntry entry;
    (void)GetPartitionEntryAt(ctx, scheme.profile, static_cast<int>(scheme.partitionIndex), &entry);
    const int type = scheme.profile.partitionType;
    // The partition's label and number go into the text because a drive letter alone would not
    // tell two partitions of one drive apart.
    text = Format("%c:  %s%d: %s", UpperCaseChar(d.letter), GetPartitionIdLabel(ctx, 0, 0, type, 0).c_str(),
                  PickByIdKind(ctx, 0, 0, type, entry), d.kindShortText.c_str());
  } else {
    text = Format("%c:  %s", UpperCaseChar(d.letter), d.kindText.c_str());
  }
  line.text = FitTextToWidth(ctx, text, 20, 0, 1);
  if (d.busType != -2) line.columns[0] = FitTextToWidth(ctx, d.busText, 10, 0, 1);
  if (d.vendorState != 0) line.columns[1] = FitTextToWidth(ctx, d.vendorId, 10, 0, 1);
  if (d.productState != 0) line.columns[2] = FitTextToWidth(ctx, d.productId, 10, 0, 1);
  // The width must stay equal to the 10 that StatusText gives FittingLabel, or a name judged to
  // fit would no longer match the column.
  line.columns[3] = FitTextToWidth(ctx, StatusText(ctx, d, disksMode), 10, 0, 1);
  return line;
}

// Request errors return before the stored drive list is touched. After the scan, each drive's
// access mode decides whether it is warned about and whether it stays; the screen's lines are
// replaced at the end, or cleared if no drive is left.
ResultRecord BuildDriveList(CallContext& ctx, EventObject* list, int* depth, const DriveListRequest& req) {
  const int step = req.progressStep + 1;
  if (req.progressFlag != 0) BeginProgressStep(ctx, req.progressLevel, step, req.progressAmount, 1000);
  // A companion type matters for partitioned drives alone; if the caller chose none, the image
  // type's default partition member is used.
  const ImageType companion = IsPartitionedDrive(req.imageType)
                            ? (req.companionImageType == kImageTypeNotChosen
                                   ? ImageMediumTraitsOf(req.imageType).defaultPartitionMember
                                                                             : req.companionImageType)
                            : kImageTypeNotChosen;
  if (list == nullptr || list->source.contexts.empty())
    return MakeResult(1670, 'F', "Internal error. No memory available for drive information. QORV can not continue.");
  const std::string prefix = IsGivenText(req.nounPrefix) ? std::string(req.nounPrefix) : std::string();
  const std::string title = IsGivenText(req.namePrefix) ? std::string(req.namePrefix) : std::string();
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, req.imageType, kind);
  if (!r.ok()) return r;
  // A type that several samplers share (the Emax floppy) is named for their family.
  std::string label;
  const bool withFamily = !(IsPartitionedType(req.imageType) && req.scanOn == 1);
  r = GetImageTypeLabel(ctx, req.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                        withFamily ? kWithFamily : kWithoutFamily, GetImageTypeLastFlag(ctx, req.imageType), label);
  if (!r.ok()) return r;
  // The wording follows the object kind: with the label X and no prefix, kinds 3 and 4 give "X
  // drives", others "drives for X files". Only the warnings use it.
  const std::string description = kind == 3 || kind == 4 ? Format("%s%s drives", prefix.c_str(), label.c_str())
                                                         : Format("drives for %s%s files", prefix.c_str(), label.c_str());
  if (req.scanOn == 1) {
    // A profile is checked only when one is used; without it the type alone is stored.
    const bool withProfile = req.profileUse == 1 && req.profileIndex >= 0;
    r = ValidatePartitionData(ctx, 1, withProfile ? 1 : 0, 0, 0, nullptr,
                              {.partitioned = kMarkerYes,
                               .type = req.partitionType,
                               .profileId = withProfile ? req.profileIndex : kKeepSchemeValue},
                              1);
    if (!r.ok()) return r;
  }
  std::string geometry1, geometry2;
  (void)ComposeMissingGeometryMessage(ctx, 0, 0, &geometry1, &geometry2);

  ScreenContextSet& set = *list->source.contexts;
  // Remembers whether the drive list was made here, so that a search without result can drop it
  // again, while a list that was already there is kept.
  const bool created = set.drives.empty();
  if (created) set.drives.Set(DriveInfoList());
  DriveInfoList& drives = *set.drives;
  drives.clear();
  int count = 0;
  r = ScanDrives(ctx,
                 {.letter = req.currentLetter,
                  .withDiskInfo = req.disksMode,
                  .imageType = req.imageType,
                  .samplerType = kSamplerNone,
                  .partitionedList = req.scanOn,
                  .partitionType = req.partitionType,
                  .profileId = req.profileUse == 1 ? req.profileIndex : -1,
                  .partitionImageType = companion,
                  .progressShare = req.progressAmount,
                  .withProgress = req.progressFlag,
                  .progressLevel = req.progressLevel,
                  .progressStep = step},
                 &drives, nullptr, &count);
  if (!r.ok()) return r;
  if (req.progressFlag != 0) AdvanceProgress(ctx, 0, req.progressLevel, step, req.progressAmount);
  // Both empty outcomes show the same text; the code tells them apart: 1671 when the scan found
  // nothing, 1672 when every drive found was removed. Callers must return at once, since the reset
  // can end the list that drives refers to.
  auto noDrives = [&](int code) {
    if (created) set.drives.reset();
    list->lines.clear();
    list->lineCount = 0;
    return MakeResult(code, 'E', "No drives found.");
  };
  if (drives.empty()) return noDrives(1671);

  bool warned = false;
  bool skip = false;
  for (DriveInfo& d : drives) {
    // Mode 1 keeps the drive silently, mode 0 warns and removes it, and mode 2 warns with the
    // geometry lines but keeps it. Without req.warn the removal still happens, just unannounced.
    const int mode = GetDiskAccessMode(ctx, d, req.disksMode);
    if (mode == 1) continue;
    if (req.warn == 1 && !skip) {
      EventObject* note = PushEventObject(ctx, list, depth, kPromptScreenType);
      int n = 1;
      // The opening words take 18 characters, so a description of up to 61 shares their line of
      // 79; one of 62 moves to a line of its own.
      const std::string looking = "While looking for " + description;
      if (looking.size() <= 79) {
        SetScreenLine(*note, n++, looking);
      } else {
        SetScreenLine(*note, n++, "While looking for");
        SetScreenLine(*note, n++, description);
      }
      DetailTextRecord texts;
      DescribeLocation(ctx, d.location, &texts);
      const std::string name = texts.taggedDrive.empty() ? std::string(1, UpperCaseChar(d.letter)) : texts.taggedDrive;
      // Drive problems are tested before disk problems, as the disk fields say little about a
      // drive that could not be probed. This needs the scan's own probeStatus, which is why the
      // removal mark is set after the warning.
      if (d.probeStatus == 2)
        SetScreenLine(*note, n++, Format("QORV detected that drive %s is not available.", name.c_str()));
      else if (d.probeStatus == 0)
        SetScreenLine(*note, n++, Format("QORV detected that drive %s is not supported.", name.c_str()));
      else if (d.mediaPresent == 0 || d.diskStatus == 2)
        SetScreenLine(*note, n++, Format("QORV detected that the disk in drive %s is not available.", name.c_str()));
      else
        SetScreenLine(*note, n++, Format("QORV detected that the disk in drive %s is not supported.", name.c_str()));
      if (mode == 2) {
        SetScreenLine(*note, n++, Format("The disk in drive %s %s", name.c_str(), geometry1.c_str()));
        SetScreenLine(*note, n++, geometry2);
      }
      SetScreenLine(*note, n++, "Press any key to continue or press ESC to skip these warnings...");
      SetScreenLine(*note, n, "(change Preferences if you never want to see these warnings)");
      if (title.empty())
        ShowWarningPrompt(ctx, note);
      else
        ShowSkippablePrompt(ctx, note, title + "WARNING");
      // The key is read before the note is popped. Once set, skip silences the remaining warnings,
      // but the drives are still marked for removal.
      skip = note->key == 'Z';
      PopEventObject(ctx, note, depth);
      warned = true;
    }
    // Marked here and removed after the loop, because taking elements out of the list while
    // iterating over it would upset the iteration.
    if (mode == 0) d.probeStatus = -1;
  }
  int left = 0;
  r = RemoveMarkedDrives(ctx, drives, &left);
  if (!r.ok()) return r;
  if (left == 0) return noDrives(1672);
  if (req.progressFlag != 0) AdvanceProgress(ctx, warned ? 1 : 0, req.progressLevel, step, req.progressAmount);

  list->lines.clear();
  int n = 0;
  // Formatted after the removal, so numbers run from 1 without gaps and line n belongs to the
  // drive at index n - 1.
  for (const DriveInfo& d : drives) list->lines.push_back(FormatDriveLine(ctx, d, req.disksMode, ++n, list->type));
  list->lineCount = n;
  list->columnCount = 4;
  list->selectedCount = 0;
  return InitResultRecord();
}

EventObject* PushDriveEntryScreen(CallContext& ctx, EventObject* current, int* depth, int eventType,
                                  const DriveInfo& drive, int useKey, char key, int item, const ViewState* viewState) {
  // Works on a copy, so resetting slot and status leaves the caller's drive record as it was.
  LocationRecord location = drive.location;
  location.slot = 0;
  location.status = 1;
  EventObject* screen = PushEventObject(ctx, current, depth, eventType, nullptr, nullptr, nullptr, viewState);
  screen->source.device.Set(location.device);
  screen->source.locations.Set(LocationList{location});
  DetailTextRecord texts;
  DescribeLocation(ctx, location, &texts);
  ScreenLine line = NewScreenLine();
  line.number = line.lineNumber = 1;
  line.ownerType = eventType;
  line.selected = 1;
  line.text = Format("DRIVE %s", texts.taggedDrive.c_str());
  screen->lines = {line};
  screen->lineCount = 1;
  screen->selectedCount = 1;
  screen->type = eventType;
  // Without useKey the new screen keeps the key and item it was pushed with.
  if (useKey == 1) {
    screen->key = key;
    screen->item = item;
  }
  return screen;
}

// Gives the selected drive a fresh location when its image type differs from the one eventType
// stands for. The current screen is returned unchanged except on failure, when it is the result
// screen. Both outputs may be null.
EventObject* RealignDriveScreenLocation(CallContext& ctx, EventObject* current, int* depth, int eventType, int* changed,
                                        FlowOutcome* status) {
  if (changed != nullptr) *changed = 0;
  const std::int32_t wanted[] = {eventType};
  int count = 0, found = 0;
  EventObject* screen =
      CheckItemSelection(ctx, current,
                         {.subcode = 2298,
                          .wantedTypes = wanted,
                          .noListMode = kReportNone,
                          .noneSelectedMode = kReportNone,
                          .tooManyMode = kReportNone},
                         &count, &found, nullptr);
  // Anything but exactly one matching screen means there is nothing to realign: the outcome is
  // Done, changed stays 0 and no message is shown.
  if (found != 1 || screen == nullptr) {
    if (status != nullptr) *status = FlowOutcome::Done;
    return current;
  }
  const ImageType imageType = GetScreenImageType(ctx, eventType);
  if (imageType == kImageTypeNone) {
    const ResultRecord r =
        MakeResult(kDriveListTypeWrong, Format(kDriveListTypeWrongText,
                                     eventType, -2));
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (status != nullptr) *status = FlowOutcome::Failed;
    return current;
  }
  const LocationRecord* selected = nullptr;
  if (screen->source.locations) {
    const LocationList& locations = *screen->source.locations;
    // Lines and locations are matched by index, and the shorter of the two ends the search. The
    // first selected line wins.
    for (std::size_t i = 0; i < screen->lines.size() && i < locations.size(); ++i)
      if (screen->lines[i].selected == 1) {
        selected = &locations[i];
        break;
      }
  }
  if (selected != nullptr && selected->imageType != imageType) {
    LocationRecord fresh;
    InitLocationForImageType(ctx, imageType, &fresh);
    // Child screens are updated too, or they would go on with the old drive. Locations and devices
    // are replaced where a screen already has them, not added.
    for (EventObject* s = screen; s != nullptr; s = s->child) {
      if (s->source.locations && !s->source.locations->empty()) (*s->source.locations)[0] = fresh;
      if (s->source.device) *s->source.device = fresh.device;
      // The Akai catalogue of a floppy screen is read again.
      if (eventType == 4 && s->source.contexts) s->source.contexts->akaiIndex.reset();
    }
    if (changed != nullptr) *changed = 1;
  }
  if (status != nullptr) *status = FlowOutcome::Done;
  return current;
}

} // namespace qorv
