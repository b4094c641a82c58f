#include "browse/disk_details.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "diskops/image_details.h"
#include "filesys/neighbour_services.h"
#include "filesys/partition_opening.h"
#include "browse/drive_screen_stand_ins.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "platform/paths.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_return.h"
#include "screen/progress.h"

namespace qorv {
namespace {

constexpr int kLabelWidth = 28;

// One line of the page as its columns.
using PageLine = std::vector<ColumnField>;

bool IsDriveContentScreen(int type) { return type == 90 || type == 217 || type == 17 || type == 330; }

// "%u MB" below 4 GiB (megabytes taken upward), else the size with one
// decimal and its unit.
std::string SizeText(std::uint64_t bytes) {
  if ((bytes >> 32) == 0) {
    const std::uint64_t mb = bytes / 1048576 + (bytes % 1048576 != 0 ? 1 : 0);
    return Format("%u MB", static_cast<unsigned>(mb));
  }
  std::int32_t number = 0;
  std::string numberText, unitText;
  FormatByteSize(1, &bytes, nullptr, &number, &numberText, &unitText);
  return Format("%s %s", numberText.c_str(), unitText.c_str());
}

std::uint64_t MediumSize(const ImageDetails& d) {
  if (d.indexData.mediumSize != 0) return d.indexData.mediumSize;
  return (static_cast<std::uint64_t>(d.location.sizeHigh) << 32) | d.location.sizeLow;
}

std::uint64_t FormattedSize(const ImageDetails& d) {
  return (static_cast<std::uint64_t>(d.indexData.dataSizeHigh) << 32) | d.indexData.dataSizeLow;
}

// The drive selection shows this page for its Details key.
[[maybe_unused]] const bool kRegistered = (TargetDriveDetails() = &ShowDiskDetails, true);

} // namespace

EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, int progressLevelBase, int listKind,
                             int* status) {
  if (listKind == -1) listKind = 4;
  const int level = progressLevelBase + 1;
  ResultRecord r = InitResultRecord();
  static const std::int32_t kWanted[] = {90, 73, 217, 219, 308, 27, 17, 331, 330};
  int selected = 0, check = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1404,
                                          .wantedTypes = kWanted,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1,
                                          .showFlag = 1},
                                         &selected, &check, nullptr);
  if (check != 1 || list == nullptr) {
    if (current != nullptr) current->key = 0;
    if (status != nullptr) *status = 2;
    return current;
  }
  auto fail = [&](const ResultRecord& failure) {
    return FinishDetailScreen(ctx, current, depth, failure, kDetailNothing, status);
  };

  LocationRecord item;
  bool inDrive = false;
  if (IsDriveContentScreen(list->type) && list->source.locations && !list->source.locations->empty()) {
    item = (*list->source.locations)[0];
    DriveState check;
    InitDriveState(ctx, &check);
    DriveState* state = &check;
    state->driveLetter = plat::RawDriveLetter(item.device.path);
    state->addressScheme = item.addressScheme;
    state->imageType = item.imageType;
    state->nameByImageType = 0;
    state->samplerType = -2;
    state->diskCheck = 1;
    state->diskRequired = 1;
    state->inUseCheck = 1;
    state->expectedContent = 3;
    state->acceptCurrent = 1;
    state->escAllowed = 1;
    int checkStatus = 0;
    current = OpenDriveDevice(ctx, current, depth, list, 5, state, progressLevelBase, nullptr, nullptr, &checkStatus);
    if (checkStatus == 1) {
      item = state->driveInfo.location;
      BeginProgressLevel(ctx, "FINDING DISK INFORMATION", "QORV is looking for disk information", "This can take a while",
                         1, level);
      ShowProgressLevel(ctx, level);
    }
    UpdateOverviewReturnRequest(ctx, current, checkStatus, state->changeRequested, listKind);
    if (checkStatus != 1) {
      if (current != nullptr) current->key = 0;
      if (status != nullptr) *status = checkStatus;
      return current;
    }
    inDrive = true;
  } else {
    const int index = FindSelectedLineIndex(*list);
    if (index < 0)
      return fail(MakeResult(1675, 'F', "Inconsistency error. Selected item not found. QORV can not continue."));
    const LocationRecord* node =
        list->source.locations ? GetNthLocation(*list->source.locations, list->lines[static_cast<std::size_t>(index)].lineNumber)
                               : nullptr;
    if (node == nullptr)
      return fail(MakeResult(1676, 'F', "Inconsistency error. Selected item not found. QORV can not continue."));
    item = *node;
  }

  DetailTextRecord itemTexts;
  DescribeLocation(ctx, item, &itemTexts);
  int objectKind = 0;
  r = GetImageTypeObjectKind(ctx, item.imageType, objectKind);
  if (!r.ok()) return fail(r);
  const bool inDriveKind = objectKind == 3 || objectKind == 4;
  const AddressScheme scheme = item.addressScheme;
  const bool partitionKind = scheme.partitioned == kMarkerYes;
  PartitionTypeInfo ptype;
  std::string configName;
  if (partitionKind) {
    r = GetPartitionTypeInfo(ctx, scheme.profile.partitionType, ptype);
    if (!r.ok()) return fail(r);
    configName = Format("%s %s", ptype.name.c_str(), "Configuration");
  }
  const std::string partitionNoun = partitionKind ? ptype.entryNoun : std::string("Device");
  auto reasonMessage = [&](int reason, int found, int kept) {
    return MakeResult(2275, 'E',
                      Format("No %ss found %s %s %s. No details can be displayed. Reasoncode is %d/%d/%d",
                             configName.c_str(), itemTexts.preposition.c_str(), itemTexts.noun.c_str(),
                             itemTexts.taggedName.c_str(), reason, found, kept));
  };

  // The locations to show.
  const bool wholeMedium = partitionKind && scheme.partitionNumber == -1;
  LocationList locations;
  int found = 1;
  if (wholeMedium) {
    const int partitionType = scheme.profile.partitionType;
    const int profileId = scheme.profile.id;
    InitAddressScheme(ctx, &item.addressScheme);
    locations.push_back(item);
    int expanded = 0;
    found = 0;
    r = OpenPartitionOfLocation(ctx, {.keepMode = 1, .imageType = item.imageType, .partitionImageType = -1, .count = 1,
                                .partitionedList = 1, .partitionType = partitionType, .profileId = profileId},
                                locations, &found, &expanded);
    if (!r.ok()) return fail(r);
    if (found == 0 || locations.empty()) return fail(reasonMessage(1, 0, 0));
  } else {
    locations.push_back(item);
  }

  // The title.
  std::string label;
  const bool family = !wholeMedium && item.status != 29;
  r = GetImageTypeLabel(ctx, item.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                        family ? kWithFamily : kWithoutFamily, kFirstFamilyVariant, label);
  if (!r.ok()) return fail(r);
  std::string title = inDriveKind && inDrive
                          ? Format("%s DETAILS - DRIVE %s", label.c_str(), itemTexts.taggedDrive.c_str())
                          : Format("%s DETAILS OF %s", label.c_str(), itemTexts.taggedName.c_str());
  if (title.size() > 78 && !(inDriveKind && inDrive))
    title = Format("%s DETAILS OF\n%s", label.c_str(),
                   ShortenForDisplay(ctx, PrefTables().FileNameDisplay, itemTexts.taggedName, 79).c_str());
  title = UpperCaseCopy(title);

  // The details of each location.
  ImageDetailsList details;
  for (const LocationRecord& l : locations) {
    ImageDetails d;
    d.location = l;
    details.push_back(d);
  }
  EiiiBankLayoutList layouts;
  if (item.imageType == 19 || item.imageType == 20)
    r = GetEiiiBankDetails(ctx, 1, details, &layouts, 0, 0, 0, 0);
  else
    r = ReadImageDetails(ctx, 1, details, 0, 0, 0, 0);
  // The details are those of one disk: the failure of any of its parts is
  // the screen's; a reader still to come is a warning.
  for (std::size_t i = 0; r.ok() && i < details.size(); ++i) r = details[i].failure;
  if (r.code == 4991) r.severity = 'W';
  if (!r.ok()) return fail(r);
  const int read = static_cast<int>(details.size());
  if (read == 0) {
    std::string typeLabel;
    (void)GetImageTypeLabel(ctx, item.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                            kFirstFamilyVariant, typeLabel);
    return fail(MakeResult(2276, 'E', Format("No %s found. No details can be displayed.", typeLabel.c_str())));
  }
  r = MarkUnlistedImageTypes(ctx, item.imageType, wholeMedium ? 1 : 0, details);
  if (!r.ok()) return fail(r);
  for (ImageDetails& d : details)
    if (d.location.status == 25) d.location.status = 1;
  int count = static_cast<int>(details.size());
  r = SelectImageDetails(ctx, 0, item.imageType, 29, details, nullptr, nullptr, &count);
  if (!r.ok()) return fail(r);
  if (count <= 0 || details.empty()) {
    if (wholeMedium) return fail(reasonMessage(3, found, 0));
    std::string typeLabel;
    (void)GetImageTypeLabel(ctx, item.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                            kFirstFamilyVariant, typeLabel);
    return fail(MakeResult(2275, 'E', Format("No %s found. No details can be displayed.", typeLabel.c_str())));
  }
  count = static_cast<int>(details.size());
  int width = 75;
  for (const ImageDetails& d : details)
    if (d.location.imageType == 55 || d.location.imageType == 56) width = 78;

  // The lines, all of them before anything is shown.
  std::vector<PageLine> page;
  auto add = [&](PageLine line) { page.push_back(std::move(line)); };
  auto blank = [&]() { add({{width, " "}}); };
  for (int e = 0; e < count; ++e) {
    const ImageDetails& d = details[static_cast<std::size_t>(e)];
    DetailTextRecord texts;
    DescribeLocation(ctx, d.location, &texts);
    const int entryStatus = d.location.status;
    const AddressScheme& es = d.location.addressScheme;
    const bool isPartition = es.partitioned == kMarkerYes && es.partitionNumber >= 0;
    PartitionEntry entry;
    if (isPartition) {
      r = GetPartitionEntryAt(ctx, es.profile, static_cast<int>(es.partitionIndex), &entry);
      if (!r.ok()) return fail(r);
    }
    if (count > 1) {
      std::string separator = Format("...%s %s %d/%d", ptype.name.c_str(), partitionNoun.c_str(), e + 1, count);
      separator.resize(static_cast<std::size_t>(width), '.');
      add({{width, separator}});
      blank();
    }
    std::string kindLabel;
    r = GetImageTypeLabel(ctx, d.location.imageType, kLongName, kFirstCapital, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, kindLabel);
    if (!r.ok()) return fail(r);
    if (inDriveKind && inDrive)
      add({{kLabelWidth, kindLabel + " in drive:"}, {19, std::string(1, texts.driveLetter != 0 ? texts.driveLetter : ' ')}});
    else
      add({{kLabelWidth, kindLabel + ":"},
           {40, ShortenForDisplay(ctx, PrefTables().FileNameDisplay, d.location.name, 40)}});
    std::uint64_t size = MediumSize(d);
    if (isPartition) {
      std::string pairLabel = Format("%s %s", ptype.name.c_str(), partitionNoun.c_str());
      pairLabel = (pairLabel.size() > 24 ? partitionNoun : pairLabel) + ":";
      std::string value = Format("%s%s  (%s %d: %s)", texts.partitionIdLong.c_str(), "", "Configuration", es.profile.id,
                                 es.profile.name.c_str());
      if (static_cast<int>(value.size()) > width - kLabelWidth) value = texts.partitionIdLong;
      add({{kLabelWidth, pairLabel}, {static_cast<int>(value.size()) > 40 ? width - kLabelWidth : 40, value}});
      if (entryStatus == 29) {
        std::int64_t entrySize = 0;
        GetPartitionSizeOnMedium(ctx, entry, static_cast<std::int64_t>(size), &entrySize, nullptr);
        size = static_cast<std::uint64_t>(std::max<std::int64_t>(entrySize, 0));
      }
    }
    std::string sizeLabel;
    if (isPartition) {
      sizeLabel = Format("%s %s Size:", ptype.name.c_str(), partitionNoun.c_str());
      if (sizeLabel.size() > 25) sizeLabel = Format("%s Size:", partitionNoun.c_str());
    } else {
      sizeLabel = inDriveKind && inDrive ? "Disk Size:" : "Image Size:";
    }
    add({{kLabelWidth, sizeLabel}, {19, SizeText(size)}});
    blank();
    std::string samplerName = "NOT IDENTIFIED";
    if (entryStatus != 29) {
      int samplerType = -2;
      std::string name;
      r = GetImageTypeSamplerType(ctx, d.location.imageType, kLongName, kAllCapitals, kKeepPunctuation,
                                  kFirstFamilyVariant, samplerType, &name);
      if (!r.ok()) return fail(r);
      samplerName = name;
    }
    add({{kLabelWidth, "Sampler Type:"}, {19, samplerName}});
    if (entryStatus != 1 && entryStatus != 29) add({{kLabelWidth, " "}, {19, "Invalid File System !"}});
    if (entryStatus == 1) {
      const int used = std::clamp(d.usedPercent, 0, 100);
      add({{kLabelWidth, "Formatted Size:"}, {19, SizeText(FormattedSize(d))}});
      add({{kLabelWidth, "Used Space:"}, {19, Format("%d %%", used)}});
      add({{kLabelWidth, "Available Space:"}, {19, Format("%d %%", 100 - used)}});
      blank();
      const int inUse = std::max(d.bankCount, 0);
      const int slots = std::max(d.indexData.bankSlots, 0);
      int disabled = 0;
      for (const DiskIndexEntry& x : d.indexEntries)
        if (x.state == kSlotUnavailable) ++disabled;
      disabled = std::min(disabled, slots);
      const int availableBanks = std::max(slots - disabled - inUse, 0);
      add({{kLabelWidth, "Number of Banks in Use:"}, {19, Format("%d", inUse)}});
      std::string available = Format("%d", availableBanks);
      if (disabled == 1) available = Format("%d  (%d bank location is disabled)", availableBanks, disabled);
      if (disabled > 1) available = Format("%d  (%d bank locations are disabled)", availableBanks, disabled);
      add({{kLabelWidth, "No of Available Banks:"}, {41, available}});
      blank();
      // The operating systems, one row per slot; nothing while they cannot be read.
      std::vector<OsInfo> systems;
      int slotsOs = 0, several = 0, systemsFound = 0;
      if (PrepareOsSlots(ctx, systems, d.location, &slotsOs, &several).ok() &&
          GetImageOsInfo(ctx, systems, several, 2, &systemsFound).ok()) {
        for (std::size_t k = 0; k < systems.size(); ++k) {
          const OsInfo& os = systems[k];
          std::string value;
          if (os.status == 1) value = os.name;
          else if (os.status == 2) value = Format("%s, unverified - may be invalid", os.name.c_str());
          else if (k == 0 && systemsFound == 0) value = inDrive ? "No (valid) OS on disk" : "No (valid) OS on image";
          if (value.empty()) continue;
          add({{kLabelWidth, systemsFound < 2 ? std::string("Operating System:")
                                              : Format("Operating System #%d:", static_cast<int>(k) + 1)},
               {width - kLabelWidth, value}});
        }
        blank();
      }
    }
    if (count > 1) {
      blank();
      if (e == count - 1)
        add({{75, std::string(75, '.')}});
      else
        blank();
    }
  }

  current = ShowDetailPage(ctx, list, depth, title, [&](DetailLines& lines) {
    for (const PageLine& line : page) {
      std::array<std::pair<int, std::string>, 6> c{};
      for (std::size_t i = 0; i < line.size() && i < c.size(); ++i) c[i] = {line[i].width, line[i].text};
      lines.Add(c[0].first, c[0].second, c[1].first, c[1].second, c[2].first, c[2].second, c[3].first, c[3].second,
                c[4].first, c[4].second, c[5].first, c[5].second);
    }
  });
  return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailShown, status);
}

} // namespace qorv
