#include "browse/file_overview.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/format.h"
#include "base/helpers.h"
#include "browse/bank_overview.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "filesys/file_listing.h"
#include "diskops/image_details.h"
#include "filesys/partition_opening.h"
#include "filesys/partition_scan.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "platform/paths.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/list_view.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr std::int32_t kUsable = 1;
constexpr std::int32_t kSmallerThanFormatted = 25;
constexpr std::int32_t kKeptPartition = 29;

// Image types whose items hold no bank.
bool HoldsNoBank(int t) { return IsOneOf(t, {4, 6, 20, 34, 35, 36, 49, 56}); }
bool IsEiiiFamily(int t) { return IsOneOf(t, {20, 21, 39, 58}); }
bool IsAkaiType(int t) { return IsOneOf(t, {11, 12, 48}); }
bool IsDiskKind(int kind) { return kind == 3 || kind == 4; }

std::string ByteText(int bytes) {
  return bytes < 1024 ? Format("%d Byte", bytes) : Format("%d Kb", bytes / 1024);
}

bool EndsWithAny(const std::string& name, const std::vector<std::string>& extensions) {
  const std::string upper = UpperCaseCopy(name);
  for (const std::string& e : extensions)
    if (upper.size() >= e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0) return true;
  return false;
}

// What a full build works through: the items, their partition lists and
// the display names, kept in step.
struct Items {
  ImageDetailsList details;
  ImageDetailListNodes partitions;
  EiiiBankLayoutList layouts;
  DisplayNameList names;
};

struct Call {
  CallContext& ctx;
  EventObject* screen;
  int* depth;
  const FileOverviewRequest& q;
  std::string label;       // L
  std::string noun;        // "files" or "disks"
  std::string itemPrefix;  // P
  std::string titlePrefix; // T
  int kind = 0;
  int nameVariant = 0;
  std::vector<std::string> reportExtensions;
};

ResultRecord NotFound(const Call& c, int reason) {
  return MakeResult(126, 'E', Format("No %s files found. Reason code is %d.", c.label.c_str(), reason));
}

// The warning about one item that cannot be used; false when the user
// leaves it with ESC.
bool WarnAboutItem(Call& c, const ImageDetails& item) {
  CallContext& ctx = c.ctx;
  const LocationRecord& l = item.location;
  const std::int32_t status = l.status;
  const bool shown = status == kSmallerThanFormatted
                         ? c.q.sizeWarnings == 1
                         : c.q.invalidWarnings == 1 && EndsWithAny(l.name, c.reportExtensions);
  DetailTextRecord text;
  DescribeLocation(ctx, l, &text);
  EventObject* note = PushEventObject(ctx, c.screen, c.depth, kPromptScreenType);
  int n = 1;
  SetScreenLine(*note, n++, Format("While looking for %s%s %s", c.itemPrefix.c_str(), c.label.c_str(), c.noun.c_str()));
  std::string subject;
  if (c.q.imageType == 12) {
    subject = Format("%s %s", text.nounRef.c_str(), text.taggedName.c_str());
  } else {
    const NameDisplaySettings& s = PrefTables().FileNameDisplay;
    subject = "file " + ShortenTextMiddle(ctx, 1, text.taggedName, 70, s.LeadPercent * 70 / 100, s.PlaceholderLength,
                                          s.PlaceholderCharacter);
  }
  if (std::string("QORV detected that ").size() + subject.size() < 80) {
    SetScreenLine(*note, n++, "QORV detected that " + subject);
  } else {
    SetScreenLine(*note, n++, "QORV detected that");
    SetScreenLine(*note, n++, subject);
  }
  const bool akaiDisk = c.q.imageType == 12;
  switch (status) {
  case kSmallerThanFormatted:
    SetScreenLine(*note, n++, "has a smaller size than the Emu formatted size.");
    SetScreenLine(*note, n++,
                  Format("This can cause unexpected errors when reading or writing this %s.", text.mediumNoun.c_str()));
    break;
  case 5: SetScreenLine(*note, n++, "is not available because it's a reparse point or symbolic link."); break;
  case 6: SetScreenLine(*note, n++, "is not available because it's currently offline."); break;
  case 7: SetScreenLine(*note, n++, "is not available because it's exclusively used by the system."); break;
  case 8: SetScreenLine(*note, n++, "is not available because it's hidden."); break;
  case 9: SetScreenLine(*note, n++, "is not available because it's locked by another process."); break;
  case kImageReadFailed:
    SetScreenLine(*note, n++, Format("can not be read. Errorcode = %d.", item.failure.code));
    for (const std::string& line : WrapResultMessage(item.failure.text)) SetScreenLine(*note, n++, line);
    break;
  default: {
    std::string other;
    const bool otherType = status == 18 && l.imageType >= 0 && l.imageType != c.q.imageType && c.q.keepPartitions == 0;
    const bool named = otherType &&
                       GetImageTypeLabel(ctx, l.imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation,
                                         kWithFamily, kFirstFamilyVariant, other).ok() &&
                       !other.empty();
    if (named) {
      SetScreenLine(*note, n++, akaiDisk ? Format("is not a valid %s.", c.label.c_str())
                                         : Format("is not a valid %s file.", c.label.c_str()));
      SetScreenLine(*note, n++, Format("It's %s %s. Errorcode = %d.", GetIndefiniteArticle(ctx, other, 0).c_str(),
                                       other.c_str(), status));
    } else {
      SetScreenLine(*note, n++, akaiDisk ? Format("is not a valid %s. Errorcode = %d.", c.label.c_str(), status)
                                         : Format("is not a valid %s file. Errorcode = %d.", c.label.c_str(), status));
    }
    break;
  }
  }
  SetScreenLine(*note, n++, "Press any key to continue or press ESC to skip these warnings...");
  SetScreenLine(*note, n++, "(change Preferences if you never want to see these warnings)");
  bool goOn = true;
  if (shown) {
    if (c.titlePrefix.empty())
      ShowWarningPrompt(ctx, note);
    else
      ShowSkippablePrompt(ctx, note, c.titlePrefix + "WARNING");
    goOn = note->key == 'D';
  }
  PopEventObject(ctx, note, c.depth);
  return goOn;
}

// Columns 0..2 of the disk types (4, 6, 20, 56).
ResultRecord DiskColumns(Call& c, const ImageDetails& item, int keptStatus, int pc, int fc, ScreenLine& line) {
  CallContext& ctx = c.ctx;
  const LocationRecord& l = item.location;
  const bool partition = IsNumberedPartition(l.addressScheme);
  std::string family = "NOT EMU";
  ImageTypeInfo info;
  int present = 0;
  const bool kept = c.q.keepPartitions == 1 && l.status == keptStatus && partition;
  if (!kept && GetImageTypeInfo(ctx, l.imageType, info, present).ok() && present == 1 && info.SamplerTypeCount > 0) {
    const int variant = info.SamplerTypeCount > 1 ? info.FamilyNaming : 0;
    std::string name;
    int ok = 0;
    GetSamplerTypeShortNameUpper(ctx, info.SamplerTypes[0], variant, &name, &ok);
    if (ok == 1 && !name.empty()) family = name;
  }
  const bool notEmu = family == "NOT EMU";
  const int partitionType = l.addressScheme.profile.partitionType;
  std::string g;
  PartitionEntry entry;
  bool haveEntry = false;
  if (partition) {
    ResultRecord r = GetPartitionEntryByNumber(ctx, l.addressScheme.profile, l.addressScheme.partitionNumber, &entry,
                                               nullptr);
    if (!r.ok()) return r;
    haveEntry = true;
    g = GetPartitionIdLabel(ctx, 0, 0, partitionType, 1) + Format("%d", PickByIdKind(ctx, 0, 0, partitionType, entry));
  }
  std::string s;
  auto sizeText = [&](std::uint64_t bytes) {
    std::string number, unit;
    std::int32_t value = 0;
    FormatByteSize(1, &bytes, nullptr, &value, &number, &unit);
    return number + unit;
  };
  if (!notEmu) {
    std::uint64_t bytes = (static_cast<std::uint64_t>(item.indexData.dataSizeHigh) << 32) | item.indexData.dataSizeLow;
    if (bytes == 0) bytes = item.indexData.mediumSize;
    s = sizeText(bytes);
  } else if (haveEntry) {
    s = sizeText(entry.sizeBytes);
  } else {
    s = " ??MB";
  }
  const std::string b = notEmu || item.bankCount == -1 ? "#Bank: N/A" : Format("#Bank: %d", item.bankCount);
  std::string u;
  if (!s.empty()) u = notEmu || item.usedPercent == -1 ? " ??" : RightAligned(ctx, Format("%d", item.usedPercent), 3);
  const std::string su = u.empty() ? s : Format("%s,%s%%", s.c_str(), u.c_str());
  if (pc == 0 && fc == 0) {
    line.columns[0] = b;
    line.columns[1] = Format("%%Used: %s", u.c_str());
    line.columns[2] = RightAligned(ctx, s, 10);
  } else if (pc == 0) {
    line.columns[0] = family;
    line.columns[1] = b;
    line.columns[2] = su;
  } else {
    line.columns[0] = g;
    line.columns[1] = fc == 0 ? b : family;
    line.columns[2] = su;
  }
  return InitResultRecord();
}

// Columns of a partitioned hard-disk image (49) over its partitions.
ResultRecord PartitionedImageColumns(Call& c, const ImageDetailsList& parts, const PartitionTypeInfo* typeInfo,
                                     ScreenLine& line) {
  CallContext& ctx = c.ctx;
  const std::string device =
      typeInfo != nullptr && !typeInfo->entryNoun.empty() ? typeInfo->entryNoun : std::string("Device");
  int emu = 0;
  for (const ImageDetails& p : parts)
    if (p.location.status == kUsable || p.location.status == kSmallerThanFormatted) ++emu;
  line.columns[0] = Format("#%s:%d", device.c_str(), static_cast<int>(parts.size()));
  line.columns[1] = Format("#EMU:%d", emu);
  if (parts.empty()) return InitResultRecord();
  const LocationRecord& first = parts.front().location;
  PartitionEntry entry;
  ResultRecord r =
      GetPartitionEntryByNumber(ctx, first.addressScheme.profile, first.addressScheme.partitionNumber, &entry, nullptr);
  if (!r.ok()) return r;
  std::string family = "NOT EMU";
  if (first.status == kUsable || first.status == kSmallerThanFormatted) {
    int samplerType = -2;
    std::string name;
    const ResultRecord named = GetImageTypeSamplerType(ctx, first.imageType, kMediumName, kAllCapitals,
                                                       kBlankPunctuation, kFirstFamilyVariant, samplerType, &name);
    if (named.ok() && !name.empty()) family = name;
  }
  line.columns[2] = Format("#%d:%s", PickByIdKind(ctx, 0, 0, first.addressScheme.profile.partitionType, entry),
                           family.c_str());
  return InitResultRecord();
}

// The detail columns of an item.
ResultRecord DetailColumns(Call& c, const ImageDetails& item, const ImageDetailsList& parts,
                           const PartitionTypeInfo* typeInfo, int keptStatus, int pc, int fc, ScreenLine& line) {
  CallContext& ctx = c.ctx;
  const int t = c.q.imageType;
  const BankHeader& bank = item.bank;
  if (IsOneOf(t, {0, 1, 11, 12, 21, 22, 24, 32, 37, 38, 39, 42, 43, 45, 46, 47, 48, 58})) {
    line.columns[0] = FitTextToWidth(ctx, bank.name, 10, 0, 0);
    ComposeBankCountColumns(ctx, bank, TranslateSamplerCode(ctx, bank.samplerCode, 0), &line.columns[1],
                            &line.columns[2]);
    if (IsAkaiType(t) && bank.samplerCode == 2)
      line.columns[3] = item.indexData.dataSizeLow == 4096 ? "LOW  DENS" : "HIGH DENS";
  } else if (IsOneOf(t, {27, 28, 29, 44})) {
    if (bank.status == kStatusValid) {
      if (t == 28) {
        line.columns[0] = Format("#Samp: %d", bank.sampleCount);
      } else {
        line.columns[0] = Format("#Lower: %d", bank.voiceCount);
        line.columns[1] = Format("#Upper: %d", bank.sampleCount - bank.voiceCount);
        line.columns[2] = Format("#Seq:   %d", bank.sequenceCount);
      }
    } else if (bank.status == 2) {
      line.columns[0] = "-EMPTY-";
    } else {
      line.columns[0] = "-CORRUPT-";
      line.columns[1] = Format("ERROR: %d", bank.status);
    }
  } else if (IsOneOf(t, {13, 14, 17, 18})) {
    const int own = item.location.imageType;
    line.columns[0] = FitTextToWidth(ctx, bank.name, 10, 0, 0);
    line.columns[1] = own == 13 ? " PROGRAM" : own == 14 ? " SAMPLE" : " DRUM";
    if (own == 13 || own == 17)
      line.columns[2] = Format("%d Byte", bank.bankSize);
    else
      line.columns[2] = bank.bankSize < 1024 ? Format("%d Byte", bank.bankSize)
                                             : Format("%d Kb", bank.bankSize / 1024 + (bank.bankSize % 1024 >= 512));
  } else if (IsOneOf(t, {4, 6, 20, 56})) {
    return DiskColumns(c, item, keptStatus, pc, fc, line);
  } else if (t == 40) {
    std::int64_t bytes = 0; // 64 bits: a hundred stored lengths may add up beyond 32
    for (int i = 0; i < 100; ++i) bytes += (12 * static_cast<std::int64_t>(bank.voiceAddress[static_cast<std::size_t>(i)]) + 7) / 8;
    line.columns[0] = bytes < 1024 ? Format("%lld Byte", static_cast<long long>(bytes))
                                   : Format("%lld Kb", static_cast<long long>(bytes / 1024));
    line.columns[1] = "#Snd:" + RightAligned(ctx, Format("%d", bank.sequenceCount), 2) + "+" +
                      RightAligned(ctx, Format("%d", bank.voiceCount - bank.sequenceCount), 2);
    line.columns[2] = Format("#Samp: %d", bank.startupSequence);
  } else if (t == 41) {
    line.columns[0] = ByteText(bank.sequenceDataSize);
    line.columns[1] = "#Song:" + RightAligned(ctx, Format("%d", bank.sequenceCount), 3);
    line.columns[2] = "#Segm:" + RightAligned(ctx, Format("%d", bank.sampleCount), 3);
  } else if (t == 49) {
    return PartitionedImageColumns(c, parts, typeInfo, line);
  } else {
    const LocationRecord& l = item.location;
    line.columns[0] = FormatSizeText(ctx, 0, 1, l.sizeHigh, l.sizeLow, 0);
    const plat::SystemTime stamp = l.modified.wYear == 1900 ? l.created : l.modified;
    line.columns[1] = FormatSystemTime(ctx, 1, stamp);
    line.columns[2] = FormatSystemTime(ctx, 2, stamp);
  }
  return InitResultRecord();
}

ResultRecord Resort(Call& c, int columns) {
  CallContext& ctx = c.ctx;
  EventObject& screen = *c.screen;
  const std::size_t fixed = static_cast<std::size_t>(std::max(c.q.fixedLines, 0));
  auto* locations = screen.source.locations.get();
  auto* banks = screen.source.banks.get();
  if (locations == nullptr || screen.lines.size() <= fixed || locations->size() <= fixed ||
      (banks != nullptr && banks->size() <= fixed))
    return InitResultRecord();
  const auto cut = static_cast<std::ptrdiff_t>(fixed);
  LocationList keys(locations->begin() + cut, locations->end());
  std::vector<ScreenLine> lines(screen.lines.begin() + cut, screen.lines.end());
  std::vector<BankListNode> bankTail;
  if (banks != nullptr) bankTail.assign(banks->begin() + cut, banks->end());
  ImageDetailsList details;
  for (const LocationRecord& l : keys) {
    ImageDetails d;
    d.location = l;
    details.push_back(d);
  }
  DisplayNameList names;
  ResultRecord r = MakeNameListFromCatalog(ctx, details, names, nullptr);
  if (!r.ok()) return r;
  if (names.size() != lines.size())
    return MakeResult(2335, 'F',
                      Format("Inconsistency error. Number of items in overview is wrong. Reasoncode is %d/%d/%d/%d. "
                             "QORV can not continue",
                             c.q.imageType, static_cast<int>(screen.lines.size()), c.q.fixedLines,
                             static_cast<int>(names.size())));
  for (std::size_t i = 0; i < lines.size(); ++i) names[i].displayName = lines[i].text;
  const int count = static_cast<int>(keys.size());
  const int key = std::clamp(c.q.sortColumn + 1, 0, 2);
  ParallelVector<BankListNode> bankList(bankTail);
  ParallelVector<ImageDetails> detailList(details);
  ParallelVector<DisplayNameNode> nameList(names);
  SortFlags flags{1, banks != nullptr ? 1 : 0, 0, 1, 0, 1, 0, 0, 0};
  ScreenParallelLists lists{&bankList, nullptr, &detailList, nullptr, &nameList, nullptr, nullptr, nullptr};
  r = SortScreenLists(ctx, key, c.q.sortOrder, count, c.q.imageType, &flags, &keys, &lines,
                      static_cast<int>(fixed), lists);
  if (!r.ok()) return r;
  std::copy(keys.begin(), keys.end(), locations->begin() + cut);
  std::copy(lines.begin(), lines.end(), screen.lines.begin() + cut);
  if (banks != nullptr) std::copy(bankTail.begin(), bankTail.end(), banks->begin() + cut);
  (void)columns;
  return r;
}

} // namespace

ResultRecord BuildFileOverviewList(CallContext& ctx, EventObject* screen, int* depth,
                                   const FileOverviewRequest& request) {
  if (screen == nullptr) return MakeResult(117, 'F', "Can not put bank parameters into memory");
  FileOverviewRequest q = request;
  Call c{ctx, screen, depth, q, "", "", "", "", 0, 0, {}};
  const int t = q.imageType;
  q.partitionImageType = t != 49 ? -1 : q.partitionImageType == -1 ? 4 : q.partitionImageType;
  if (q.resortOnly != 1 || t == 12) q.resortOnly = 0;

  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, t, info, present);
  if (!r.ok()) return r;
  c.nameVariant = present != 1 ? 1 : info.SamplerTypeCount > 1 ? info.FamilyNaming : 0;
  r = GetImageTypeLabel(ctx, t, kLongName, kFirstCapital, kFirstCapital, kKeepPunctuation, kWithFamily, c.nameVariant,
                        c.label);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, t, c.kind);
  if (!r.ok()) return r;
  c.noun = IsDiskKind(c.kind) ? "disks" : "files";
  c.itemPrefix = IsGivenText(q.itemPrefix) ? std::string(q.itemPrefix) : q.mode == 1 ? "target " : "";
  c.titlePrefix = IsGivenText(q.titlePrefix) ? std::string(q.titlePrefix) : "";

  if (q.resortOnly == 0 && q.partitioned == 1) {
    // The profile index is checked only where it applies.
    r = ValidatePartitionData(ctx, 1, q.useProfile == 1 ? 1 : 0, 0, 0, nullptr, kMarkerYes, q.partitionType,
                              q.useProfile == 1 ? q.profileIndex : kKeepSchemeValue, kKeepSchemeValue, 1);
    if (!r.ok()) return r;
  }
  int columns = 0;
  if (q.resortOnly == 1) {
    columns = screen->columnCount;
  } else {
    columns = q.readDetails == 1 ? 3 : 0;
    if (q.readDetails == 1 && IsAkaiType(t)) ++columns;
    if (!IsDiskKind(c.kind)) columns += 3;
  }
  if (q.sortColumn < -1 || q.sortColumn >= columns) q.sortColumn = -1;
  if (q.sortOrder != 0 && q.sortOrder != 1) q.sortOrder = 0;
  if (q.resortOnly == 1) {
    if (screen->lineCount <= q.fixedLines) return InitResultRecord();
    const bool sort = true;
    if (q.progressOn == 1) BeginProgressStep(ctx, q.progressLevel, q.progressStep + 1, q.progressTotal, q.progressTotal);
    r = sort ? Resort(c, columns) : r;
    if (r.ok() && q.progressOn == 1) AdvanceProgress(ctx, 0, q.progressLevel, q.progressStep + 1, q.progressTotal);
    return r;
  }

  const int step = q.progressStep + 1;
  const int listShare = q.readDetails == 1 ? q.progressTotal / 20 : q.progressTotal / 2;
  const int nameShare = q.readDetails == 1 ? q.progressTotal / 10 : q.progressTotal - listShare;
  const int readShare = q.readDetails == 1 ? q.progressTotal - listShare - nameShare : 0;
  if (q.progressOn == 1) BeginProgressStep(ctx, q.progressLevel, step, q.progressTotal, q.progressTotal);

  ExtensionEnableFlags reportInvalid{};
  GetExtensionEnableFlags(ctx, t, nullptr, &reportInvalid);
  const int extensionCount = GetFileExtensionCount(ctx, t);
  for (int i = 0; i < extensionCount && i < static_cast<int>(reportInvalid.size()) && c.reportExtensions.size() < 7; ++i) {
    if (reportInvalid[static_cast<std::size_t>(i)] == 0) continue;
    std::string extension;
    if (!GetFileExtensions(ctx, t, -2, i, extension).ok() || extension.empty()) continue;
    c.reportExtensions.push_back("." + UpperCaseCopy(extension));
  }

  std::string folder = q.folder != nullptr ? std::string(q.folder) : std::string();
  if (folder.empty()) folder = GetTypeFolder(ctx, t);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(1651, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
  const bool withBanks = !HoldsNoBank(t);
  if (q.readDetails == 1 && withBanks && screen->source.banks.empty())
    return MakeResult(117, 'F', "Can not put bank parameters into memory");

  DeviceRecord device = screen->source.device ? *screen->source.device : NewDeviceRecord();
  LocationList files;
  int count = 0;
  r = ListFilesOfType(ctx, 0, q.partitioned, q.partitionType, device, t, folder, q.samplerType, files, &count,
                      listShare, q.progressOn, q.progressLevel, step);
  if (!r.ok()) return r;
  if (count == 0 || files.empty()) return NotFound(c, 1);

  int partitioned = q.partitioned;
  PartitionTypeInfo typeInfo;
  bool haveTypeInfo = false;
  if (partitioned == 1) {
    r = GetPartitionTypeInfo(ctx, q.partitionType, typeInfo);
    if (!r.ok()) return r;
    haveTypeInfo = true;
  }
  const int profileId = q.useProfile == 1 ? q.profileIndex : -2;
  int expanded = 0;
  r = OpenPartitionOfLocation(ctx, {.keepMode = t == 49 ? 1 : 0, .extraEntry = t == 49 ? 3 : 2, .imageType = t,
                              .partitionImageType = q.partitionImageType, .firstSlot = files.front().slot,
                              .matchLocation = q.location, .count = count, .partitionedList = partitioned,
                              .partitionType = q.partitionType, .profileId = profileId}, files, &count, &expanded);
  if (!r.ok()) return r;
  if (expanded == 0) partitioned = 0;
  if (count >= 0 && static_cast<int>(files.size()) > count) files.resize(static_cast<std::size_t>(count));
  if (count == 0 || files.empty()) return NotFound(c, 3);
  const int kept = partitioned == 1 && q.keepPartitions == 1 ? kKeptPartition : -1;

  Items items;
  for (const LocationRecord& l : files) {
    ImageDetails d;
    d.location = l;
    items.details.push_back(d);
  }
  items.partitions.resize(items.details.size());
  const bool eiii = IsEiiiFamily(t);
  if (q.readDetails == 1) {
    if (t == 12) {
      r = ReadAkaiImageIndex(ctx, &items.details.front());
    } else if (eiii) {
      r = GetEiiiBankDetails(ctx, 0, items.details, &items.layouts, readShare, q.progressOn, q.progressLevel, step);
    } else {
      r = ReadImageDetails(ctx, 1, items.details, readShare, q.progressOn, q.progressLevel, step);
    }
    // A reader still to come leaves the items listed, unread.
    const bool unread = r.code == 4991;
    if (unread) {
      KeepImagesUnread(items.details, eiii ? &items.layouts : nullptr, r);
      r = InitResultRecord();
    }
    if (!r.ok()) return r;
    if (q.progressOn == 1) AdvanceProgress(ctx, 0, q.progressLevel, step, listShare + readShare);
    r = ScanPartitions(ctx, partitioned, q.partitionType, t, 1, &items.details, eiii ? &items.layouts : nullptr,
                       &items.partitions, nullptr, nullptr, count, &count, nullptr);
    if (!r.ok()) return r;
    if (count >= 0 && static_cast<int>(items.details.size()) > count) items.details.resize(static_cast<std::size_t>(count));
    items.partitions.resize(items.details.size());
    if (count == 0 || items.details.empty()) return NotFound(c, 4);
    r = MarkUnlistedImageTypes(ctx, t, q.keepPartitions, items.details);
    if (!r.ok()) return r;
    for (ImageDetailsList& parts : items.partitions) {
      r = MarkUnlistedImageTypes(ctx, t, q.keepPartitions, parts);
      if (!r.ok()) return r;
    }
    if (IsOneOf(t, {21, 39, 58}) && q.keepPartitions == 0 && !unread) {
      int left = 0;
      r = SelectImageDetails(ctx, 1, t, -1, items.details, &items.layouts, &items.partitions, &left);
      if (!r.ok()) return r;
      if (left == 0) return NotFound(c, 2);
    }
    // It is told once, as a warning; the items of a reader that failed are
    // warned about one by one below.
    const auto missing = std::find_if(items.details.begin(), items.details.end(),
                                      [](const ImageDetails& d) { return d.failure.code == 4991; });
    if (missing != items.details.end()) (void)ShowResultScreen(ctx, missing->failure, screen, 0, depth);
    bool warn = true;
    bool anyUnusable = false;
    for (const ImageDetails& d : items.details) {
      if (d.location.status == kUsable || d.location.status == kept) continue;
      anyUnusable = true;
      if (warn) warn = WarnAboutItem(c, d);
    }
    for (ImageDetails& d : items.details)
      if (d.location.status == kSmallerThanFormatted) d.location.status = kUsable;
    int left = 0;
    r = SelectImageDetails(ctx, 0, t, kept, items.details, eiii ? &items.layouts : nullptr, &items.partitions, &left);
    if (!r.ok()) return r;
    // With nothing kept the selection leaves the list as it was.
    const bool noneUsable = std::none_of(items.details.begin(), items.details.end(), [&](const ImageDetails& d) {
      return d.location.status == kUsable || d.location.status == kept;
    });
    if (left == 0 || noneUsable) return MakeResult(218, 'E', Format("No valid %s files found.", c.label.c_str()));
    count = left;
    if (anyUnusable && q.progressOn == 1) AdvanceProgress(ctx, 1, q.progressLevel, step, listShare + readShare);
  }
  LocationList& locations = screen->source.locations ? *screen->source.locations : screen->source.locations.Set(LocationList{});
  locations.clear();
  for (const ImageDetails& d : items.details) locations.push_back(d.location);
  count = static_cast<int>(items.details.size());

  int pc = 0, fc = 0;
  for (const ImageDetails& d : items.details) {
    if (IsNumberedPartition(d.location.addressScheme)) ++pc;
    if (d.location.imageType != t || (q.keepPartitions == 1 && d.location.status == kept)) ++fc;
  }

  r = MakeNameListFromCatalog(ctx, items.details, items.names, nullptr);
  if (!r.ok()) return r;
  // The names serve the display alone: they are shown as the console shows them.
  for (DisplayNameNode& node : items.names) node.name = plat::NameToConsoleText(node.name);
  NameDisplaySettings settings = PrefTables().FileNameDisplay;
  const bool ownExtensions = IsOneOf(t, {0, 1, 4, 6, 11, 12, 13, 14, 17, 18, 20, 21, 22, 24, 27, 28, 29, 32, 37, 38, 39,
                                         40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 56, 58});
  if (CountDistinctExtensions(ctx, 0, items.names) > 1 || !ownExtensions) {
    settings.IgnoreExtension = 0;
    settings.ShowExtension = 1;
  }
  r = MakeUniqueDisplayNames(ctx, 1, settings, &items.names, nullptr, nameShare, q.progressOn, q.progressLevel, step);
  if (!r.ok()) return r;

  if (count > 0 && (q.sortColumn != -1 || q.sortOrder != 0)) {
    const int key = std::clamp(q.sortColumn + 1, 0, 2);
    ParallelVector<ImageDetails> detailList(items.details);
    ParallelVector<DisplayNameNode> nameList(items.names);
    ParallelVector<ImageDetailsList> partitionList(items.partitions);
    ParallelVector<EiiiBankLayout> layoutList(items.layouts);
    SortFlags flags{0, 0, eiii ? 1 : 0, 1, 1, 1, 0, 0, 0};
    ScreenParallelLists lists{nullptr, eiii ? &layoutList : nullptr, &detailList, &partitionList, &nameList,
                              nullptr, nullptr, nullptr};
    r = SortScreenLists(ctx, key, q.sortOrder, count, t, &flags, &locations, nullptr, 0, lists);
    if (!r.ok()) return r;
  }
  if (q.progressOn == 1) AdvanceProgress(ctx, 0, q.progressLevel, step, q.progressTotal);

  std::vector<BankListNode>* banks = withBanks && q.readDetails == 1 ? &*screen->source.banks : nullptr;
  if (banks != nullptr) banks->clear();
  screen->lines.clear();
  for (int i = 0; i < count; ++i) {
    const ImageDetails& item = items.details[static_cast<std::size_t>(i)];
    ScreenLine line = NewScreenLine();
    line.number = i + 1;
    line.lineNumber = i + 1;
    line.ownerType = screen->type;
    line.selected = 0;
    line.text = items.names[static_cast<std::size_t>(i)].displayName;
    if (q.readDetails == 1) {
      r = DetailColumns(c, item, items.partitions[static_cast<std::size_t>(i)], haveTypeInfo ? &typeInfo : nullptr,
                        kept, pc, fc, line);
      if (!r.ok()) return r;
    }
    if (!IsDiskKind(c.kind) && columns >= 3) {
      const LocationRecord& l = item.location;
      line.columns[static_cast<std::size_t>(columns - 3)] = FormatSystemTime(ctx, 1, l.modified);
      line.columns[static_cast<std::size_t>(columns - 2)] = FormatSystemTime(ctx, 2, l.modified);
      line.columns[static_cast<std::size_t>(columns - 1)] = FormatSizeText(ctx, 0, 1, l.sizeHigh, l.sizeLow, 0);
    }
    screen->lines.push_back(line);
    if (banks != nullptr) {
      BankListNode node = NewBankListNode(ctx);
      static_cast<BankHeader&>(node) = item.bank;
      banks->push_back(node);
    }
  }
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->columnCount = columns;
  return InitResultRecord();
}

} // namespace qorv
