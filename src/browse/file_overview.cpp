/*
 * Builds or re-sorts the overview list a screen shows for one image type: the files of a folder,
 * the disks of a drive, or the partitions found inside image files. The entry function copies and
 * normalizes the request, then either reorders the lines already listed or runs a full build. That
 * build is a chain of steps over shared member state, and the first failing result ends it. Along
 * the way one index stands for one item in the details, partitions, names, locations, lines and
 * banks, so whatever sorts, drops or adds an entry has to do it to the parallel lists as well.
 */
#include "browse/file_overview.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "catalogue/sampler_types.h"
#include "files/host_files.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_reading.h"
#include "base/format.h"
#include "base/helpers.h"
#include "browse/bank_overview.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_overview_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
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
#include "records/disk_index.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/screen_context.h"
#include "screen/list_view.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv {
namespace {

// The item status that lets an item into the list. The Akai and Emu readers and the partition scan
// share this status field, and everything else is warned about or dropped, apart from the two
// values below.
constexpr std::int32_t kUsable = 1;
// An item with this status is still listed: KeepUsableItems first gives the warning and then
// rewrites the status to kUsable, so later steps no longer see it.
constexpr std::int32_t kSmallerThanFormatted = 25;
// The status that keeps a partition in the list although it is not of the requested type. It
// counts as usable only when kept_ has been set to it in OpenPartitions.
constexpr std::int32_t kKeptPartition = 29;

// Image types whose items hold no bank.
constexpr std::array<ImageType, 8> kNoBankTypes = {
    kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIIHardDiskImage, kImageTypeReportText,
    kImageTypeReportCsv, kImageTypeReportAny, kImageTypePartitionedHardDiskImage, kImageTypeEmuIIHardDiskImage};
bool HoldsNoBank(ImageType t) { return IsImageTypeIn(t, kNoBankTypes); }

// The Emulator III family: its hard-disk image and bank files.
constexpr std::array<ImageType, 4> kEiiiFamilyTypes = {
    kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank};
bool IsEiiiFamily(ImageType t) { return IsImageTypeIn(t, kEiiiFamilyTypes); }
bool IsAkaiType(ImageType t) { return IsAkaiFloppyType(t); }

// Image types whose lines show the bank name and its counts.
constexpr std::array<ImageType, 18> kBankNameColumnTypes = {
    kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeEmuIIIBank,
    kImageTypeEmuIIBank, kImageTypeEmaxISounddesigner, kImageTypeEmuIIFloppyImage, kImageTypeEmaxIIEmx,
    kImageTypeEmaxIIBank, kImageTypeEmuIIIXBank, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage,
    kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage, kImageTypeAkaiHxcImage,
    kImageTypeEsiBank};

// Image types whose files carry extensions of their own: the names leave the
// extension out unless the list holds more than one.
constexpr std::array<ImageType, 33> kOwnExtensionTypes = {
    kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage,
    kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiProgram, kImageTypeAkaiSample,
    kImageTypeAkaiDrums, kImageTypeAkaiAnyFile, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank,
    kImageTypeEmuIIBank, kImageTypeEmaxISounddesigner, kImageTypeEmuIBank, kImageTypeEmuIHalfBank,
    kImageTypeEmuIFloppyImage, kImageTypeEmuIIFloppyImage, kImageTypeEmaxIIEmx, kImageTypeEmaxIIBank,
    kImageTypeEmuIIIXBank, kImageTypeSp12SoundBank, kImageTypeSp12Sequences, kImageTypeEmaxIFloppyImage,
    kImageTypeEmaxIIFloppyImage, kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage,
    kImageTypeEmaxIIHxcImage, kImageTypeAkaiHxcImage, kImageTypePartitionedHardDiskImage, kImageTypeEmuIIHardDiskImage,
    kImageTypeEsiBank};

// Whole kilobytes, rounded down: 1023 gives "1023 Byte", 1024 gives "1 Kb" and 2047 still gives "1
// Kb". The volume file column in DetailColumns rounds to the nearest instead.
std::string ByteText(int bytes) {
  return bytes < 1024 ? Format("%d Byte", bytes) : Format("%d Kb", bytes / 1024);
}

// Only the name is put in upper case here, so the extensions must already be upper case and carry
// their dot, as CollectReportExtensions stores them. An empty list matches nothing, which silences
// the warnings about invalid files.
bool EndsWithAny(const std::string& name, const std::vector<std::string>& extensions) {
  const std::string upper = UpperCaseCopy(name);
  for (const std::string& e : extensions)
    if (upper.size() >= e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0) return true;
  return false;
}

// What a full build works through: the items, their partition lists and
// the display names, kept in step.
struct Items {
  // Each of these lists holds one entry per item at the same position. The exception is layouts,
  // which is filled only for the Emulator III family and is handed on only for those types.
  ImageDetailsList details;
  ImageDetailListNodes partitions;
  EiiiBankLayoutList layouts;
  DisplayNameList names;
};

// What the helpers of one call share: where prompts are pushed, the request, and the wording
// DescribeRequest works out from it. The request is held by reference, so the caller's copy has to
// outlive this object, and corrections made to that copy later are seen here too.
struct OverviewCall {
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

// The reason code tells which step ran out of items: 1 the folder listing, 3 the opening of
// partitions, 4 the partition scan after reading, 2 the selection of listed details. Keep the
// numbers distinct, since the rest of the message is the same.
ResultRecord NotFound(const OverviewCall& c, int reason) {
  return MakeResult(126, 'E', Format("No %s files found. Reason code is %d.", c.label.c_str(), reason));
}

// The warning about one item that cannot be used; false when the user
// leaves it with ESC.
bool WarnAboutItem(OverviewCall& c, const ImageDetails& item) {
  CallContext& ctx = c.ctx;
  const LocationRecord& l = item.location;
  const std::int32_t status = l.status;
  // The two preferences are separate: a size warning depends on sizeWarnings alone, while any
  // other status needs invalidWarnings and a name ending in one of the reported extensions. A file
  // called SONG.TXT therefore stays silent unless .TXT is among them.
  const bool shown = status == kSmallerThanFormatted
                         ? c.q.sizeWarnings == 1
                         : c.q.invalidWarnings == 1 && EndsWithAny(l.name, c.reportExtensions);
  DetailTextRecord text;
  DescribeLocation(ctx, l, &text);
  // The prompt is pushed and filled even when it will not be shown. Each path has to reach the pop
  // at the end, or the screen depth would no longer match the stack.
  EventObject* note = PushEventObject(ctx, c.screen, c.depth, kPromptScreenType);
  int n = 1;
  SetScreenLine(*note, n++, Format("While looking for %s%s %s", c.itemPrefix.c_str(), c.label.c_str(), c.noun.c_str()));
  std::string subject;
  if (ListsDriveVolume(c.q.imageType)) {
    subject = Format("%s %s", text.nounRef.c_str(), text.taggedName.c_str());
  } else {
    subject = "file " + ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text.taggedName, 70);
  }
  // The text before the subject is 19 characters long, so a subject of up to 60 characters shares
  // its line (19 + 60 = 79) and one of 61 moves to a line of its own.
  if (std::string("QORV detected that ").size() + subject.size() < 80) {
    SetScreenLine(*note, n++, "QORV detected that " + subject);
  } else {
    SetScreenLine(*note, n++, "QORV detected that");
    SetScreenLine(*note, n++, subject);
  }
  const bool akaiDisk = ListsDriveVolume(c.q.imageType);
  switch (status) {
  case kSmallerThanFormatted:
    // A bank file cut short: its warning says what is missing.
    if (item.failure.severity == 'W' && !item.failure.text.empty()) {
      const std::string says = " has an incorrect size.";
      const std::size_t at = item.failure.text.find(says);
      SetScreenLine(*note, n++, says.substr(1));
      const std::string rest = at == std::string::npos ? item.failure.text : item.failure.text.substr(at + says.size() + 1);
      for (const std::string& line : WrapResultMessage(rest)) SetScreenLine(*note, n++, line);
      break;
    }
    SetScreenLine(*note, n++, "has a smaller size than the Emu formatted size.");
    SetScreenLine(*note, n++,
                  Format("This can cause unexpected errors when reading or writing this %s.", text.mediumNoun.c_str()));
    break;
  case kImageReadFailed:
    SetScreenLine(*note, n++, Format("can not be read. Errorcode = %d.", item.failure.code));
    for (const std::string& line : WrapResultMessage(item.failure.text)) SetScreenLine(*note, n++, line);
    break;
  default: {
    // A reason found for the status replaces the general text below, including its error code.
    if (const char* reason = UnavailableEntryReason(status, l.fullPath)) {
      SetScreenLine(*note, n++, reason);
      break;
    }
    std::string other;
    // The text can say what the item really is only when the status is 18, a known type other than
    // the requested one was recognized, and partitions of other types are not being kept. If the
    // catalogue then gives no name for that type, the plain "is not a valid" text is used.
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
  // An item whose warning is switched off must not end the warnings for the items after it, so the
  // answer stays true unless a prompt was really shown.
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
ResultRecord DiskColumns(OverviewCall& c, const ImageDetails& item, int keptStatus, int pc, int fc, ScreenLine& line) {
  CallContext& ctx = c.ctx;
  const LocationRecord& l = item.location;
  const bool partition = IsNumberedPartition(l.addressScheme);
  std::string family = "NOT EMU";
  ImageTypeInfo info;
  int present = 0;
  // A kept partition stays "NOT EMU" whatever image type its location carries, so the family
  // lookup is skipped for it.
  const bool kept = c.q.keepPartitions == 1 && l.status == keptStatus && partition;
  if (!kept && GetImageTypeInfo(ctx, l.imageType, info, present).ok() && present == 1 && info.SamplerTypeCount > 0) {
    // A type that belongs to several sampler types takes the naming variant of the family; a type
    // with a single one uses variant 0. The name comes from the first sampler type in either case.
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
    // The label and number of the partition's id, such as a label followed by 3. PickByIdKind
    // chooses the number from the entry by the partition type, so both parts must be asked for
    // with the same type.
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
    // The size comes in two 32-bit halves, and the high half is widened before the shift because
    // shifting a 32-bit value by 32 is undefined. A high half of 1 and a low half of 0 give
    // 4294967296 bytes. If both halves are zero, the medium's size is used.
    std::uint64_t bytes = (static_cast<std::uint64_t>(item.indexData.dataSizeHigh) << 32) | item.indexData.dataSizeLow;
    if (bytes == 0) bytes = item.indexData.mediumSize;
    s = sizeText(bytes);
  } else if (haveEntry) {
    // Without a known family there is no index to take the size from, so the partition table entry
    // supplies it. A whole disk has no such entry and gets the unknown text.
    s = sizeText(entry.sizeBytes);
  } else {
    s = " ??MB";
  }
  const std::string b = notEmu || item.bankCount == -1 ? "#Bank: N/A" : Format("#Bank: %d", item.bankCount);
  std::string u;
  if (!s.empty()) u = notEmu || item.usedPercent == -1 ? " ??" : RightAligned(ctx, Format("%d", item.usedPercent), 3);
  const std::string su = u.empty() ? s : Format("%s,%s%%", s.c_str(), u.c_str());
  // With no partitions and nothing foreign, the family would be the same on each line, so its
  // place goes to a wider spread of bank count, use and size.
  if (pc == 0 && fc == 0) {
    line.columns[0] = b;
    line.columns[1] = Format("%%Used: %s", u.c_str());
    line.columns[2] = RightAligned(ctx, s, 10);
  } else if (pc == 0) {
    line.columns[0] = family;
    line.columns[1] = b;
    line.columns[2] = su;
  } else {
    // With partitions the id takes the first column, leaving room for only one of family and bank
    // count. The family wins as soon as the list holds a foreign item, because it is then what
    // tells the lines apart.
    line.columns[0] = g;
    line.columns[1] = fc == 0 ? b : family;
    line.columns[2] = su;
  }
  return InitResultRecord();
}

// Columns of a partitioned hard-disk image (49) over its partitions.
ResultRecord PartitionedImageColumns(OverviewCall& c, const ImageDetailsList& parts, const PartitionTypeInfo* typeInfo,
                                     ScreenLine& line) {
  CallContext& ctx = c.ctx;
  // The partition type supplies the word for its entries. Without type information, or with an
  // empty noun, four partitions show as "#Device:4".
  const std::string device =
      typeInfo != nullptr && !typeInfo->entryNoun.empty() ? typeInfo->entryNoun : std::string("Device");
  int emu = 0;
  // Partitions smaller than formatted count as Emu partitions here: KeepUsableItems rewrites that
  // status on the items themselves, not on the partitions inside them.
  for (const ImageDetails& p : parts)
    if (p.location.status == kUsable || p.location.status == kSmallerThanFormatted) ++emu;
  line.columns[0] = Format("#%s:%d", device.c_str(), static_cast<int>(parts.size()));
  line.columns[1] = Format("#EMU:%d", emu);
  if (parts.empty()) return InitResultRecord();
  // The third column describes the first partition alone: its id number and its family, or "NOT
  // EMU" if its status is neither of the two accepted ones.
  const LocationRecord& first = parts.front().location;
  PartitionEntry entry;
  ResultRecord r =
      GetPartitionEntryByNumber(ctx, first.addressScheme.profile, first.addressScheme.partitionNumber, &entry, nullptr);
  if (!r.ok()) return r;
  std::string family = "NOT EMU";
  if (first.status == kUsable || first.status == kSmallerThanFormatted) {
    SamplerType samplerType = kSamplerNone;
    std::string name;
    const ResultRecord named = GetImageTypeSamplerType(ctx, first.imageType, kMediumName, kAllCapitals,
                                                       kBlankPunctuation, kFirstFamilyVariant, samplerType, &name);
    if (named.ok() && !name.empty()) family = name;
  }
  line.columns[2] = Format("#%d:%s", PickByIdKind(ctx, 0, 0, first.addressScheme.profile.partitionType, entry),
                           family.c_str());
  return InitResultRecord();
}

// A bank name in its column: a name too long keeps the sequence number at
// its end ("#2", "_2", " 2"), so that the banks made from one source stay
// apart, and is cut before a bracket it would leave open.
std::string FitBankNameToColumn(CallContext& ctx, const std::string& name, int width) {
  // With a width of 10, "Grand Piano #2" splits into the suffix "#2" and the first 8 characters of
  // the rest, giving "Grand Pi#2". A plain cut would have given "Grand Pian" for each numbered
  // bank of that source.
  const std::string text = StripCharacter(ctx, name, ' ', 1);
  const auto room = static_cast<std::size_t>(width);
  if (text.size() <= room) return FitTextToWidth(ctx, name, width, 0, 0);
  std::size_t digits = text.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
  std::string suffix;
  // Digits count as a sequence number only after a separator that is not the first character, and
  // only if separator and digits leave room for at least one character of the name. "Piano1234567"
  // has no separator, so it is simply cut.
  if (digits < text.size() && digits > 1 && (text[digits - 1] == '#' || text[digits - 1] == '_' ||
                                             text[digits - 1] == ' ') &&
      text.size() - digits + 1 < room)
    suffix = text.substr(digits - 1);
  std::string head = text.substr(0, std::min(text.size() - suffix.size(), room - suffix.size()));
  std::size_t open = std::string::npos;
  int depth = 0;
  // Finds the outermost bracket still open after the cut. Ten characters of "Brass (Slow Attack)"
  // are "Brass (Slo", where the bracket at position 6 is never closed, so only "Brass " is kept. A
  // name that begins with the bracket is left alone, as nothing would remain of it.
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '(') {
      if (depth++ == 0) open = i;
    } else if (head[i] == ')' && depth > 0) {
      --depth;
    }
  }
  if (depth > 0 && open > 0) head = head.substr(0, open);
  return FitTextToWidth(ctx, StripCharacter(ctx, head, ' ', 1) + suffix, width, 0, 0);
}

// The detail columns of an item.
ResultRecord DetailColumns(OverviewCall& c, const ImageDetails& item, const ImageDetailsList& parts,
                           const PartitionTypeInfo* typeInfo, int keptStatus, int pc, int fc, ScreenLine& line) {
  CallContext& ctx = c.ctx;
  const ImageType t = c.q.imageType;
  const BankHeader& bank = item.bank;
  if (IsImageTypeIn(t, kBankNameColumnTypes)) {
    line.columns[0] = FitBankNameToColumn(ctx, bank.name, 10);
    ComposeBankCountColumns(ctx, bank, SamplerTypeOfCode(ctx, bank.samplerCode),
                            &line.columns[1], &line.columns[2]);
    if (IsAkaiType(t) && bank.samplerCode == 2)
      line.columns[3] = item.indexData.dataSizeLow == 4096 ? "LOW  DENS" : "HIGH DENS";
  } else if (ImageOverviewTraitsOf(t).twoSoundBankColumns) {
    // The upper sounds are what remains after the lower ones: a sampleCount of 20 with a
    // voiceCount of 12 shows 12 lower and 8 upper. Only a valid bank has counts to show; status 2
    // is shown as empty, and any other status as corrupt with its number.
    if (bank.status == kStatusValid) {
      if (IsHalfBankType(t)) {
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
  } else if (ImageOverviewTraitsOf(t).volumeFileColumns) {
    // The file kind is taken from the item's own type and not from the requested one, because a
    // list of volume files may mix programs, samples and drums.
    const ImageOverviewTraits& file = ImageOverviewTraitsOf(item.location.imageType);
    line.columns[0] = FitBankNameToColumn(ctx, bank.name, 10);
    line.columns[1] = file.volumeFileKind != nullptr ? file.volumeFileKind : " DRUM";
    if (file.volumeFileSizeInBytes)
      line.columns[2] = Format("%d Byte", bank.bankSize);
    else
      line.columns[2] = bank.bankSize < 1024 ? Format("%d Byte", bank.bankSize)
                                             : Format("%d Kb", bank.bankSize / 1024 + (bank.bankSize % 1024 >= 512));
  } else if (ImageOverviewTraitsOf(t).diskColumns) {
    return DiskColumns(c, item, keptStatus, pc, fc, line);
  } else if (DrumContentOf(t) == DrumContent::kSounds) {
    std::int64_t bytes = 0; // 64 bits: a hundred stored lengths may add up beyond 32
    // Each stored length counts units of 12 bits, and each sound is rounded up to whole bytes
    // before adding: a length of 3 is 36 bits, and (36 + 7) / 8 gives 5 bytes. Rounding the sum
    // instead would give a smaller total.
    for (int i = 0; i < 100; ++i) bytes += (12 * static_cast<std::int64_t>(bank.voiceAddress[static_cast<std::size_t>(i)]) + 7) / 8;
    line.columns[0] = bytes < 1024 ? Format("%lld Byte", static_cast<long long>(bytes))
                                   : Format("%lld Kb", static_cast<long long>(bytes / 1024));
    // Here sequenceCount is the first group of sounds and voiceCount the total of both groups, so
    // 10 and 16 show as "#Snd:10+ 6". The sample count in the next column is read from
    // startupSequence.
    line.columns[1] = "#Snd:" + RightAligned(ctx, Format("%d", bank.sequenceCount), 2) + "+" +
                      RightAligned(ctx, Format("%d", bank.voiceCount - bank.sequenceCount), 2);
    line.columns[2] = Format("#Samp: %d", bank.startupSequence);
  } else if (DrumContentOf(t) == DrumContent::kSequences) {
    line.columns[0] = ByteText(bank.sequenceDataSize);
    line.columns[1] = "#Song:" + RightAligned(ctx, Format("%d", bank.sequenceCount), 3);
    line.columns[2] = "#Segm:" + RightAligned(ctx, Format("%d", bank.sampleCount), 3);
  } else if (IsPartitionedImageFile(t)) {
    return PartitionedImageColumns(c, parts, typeInfo, line);
  } else {
    const LocationRecord& l = item.location;
    line.columns[0] = FormatSizeText(ctx, 0, 1, l.sizeHigh, l.sizeLow, 0);
    // A modification year of 1900 is taken as no usable time, and the creation time is shown in
    // its place.
    const plat::SystemTime stamp = l.modified.wYear == 1900 ? l.created : l.modified;
    line.columns[1] = FormatSystemTime(ctx, 1, stamp);
    line.columns[2] = FormatSystemTime(ctx, 2, stamp);
  }
  return InitResultRecord();
}

// Sorts copies of everything after the fixed lines and writes them back only when the sort has
// succeeded, so a failure leaves the screen as it was. The fixed lines at the top keep their
// places. If one of the lists has nothing beyond them, there is nothing to sort and the result is
// a success.
ResultRecord Resort(OverviewCall& c, int columns) {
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
  // The details are not read again. Each record carries just its location, which is what the name
  // list is built from.
  for (const LocationRecord& l : keys) {
    ImageDetails d;
    d.location = l;
    details.push_back(d);
  }
  DisplayNameList names;
  ResultRecord r = MakeNameListFromCatalog(ctx, details, names, nullptr);
  if (!r.ok()) return r;
  // The names are matched to the lines by position in the next step, so a different number of them
  // would pair names with the wrong lines or run past the end.
  if (names.size() != lines.size())
    return MakeResult(2335, 'F',
                      Format("Inconsistency error. Number of items in overview is wrong. Reasoncode is %d/%d/%d/%d. "
                             "QORV can not continue",
                             c.q.imageType.value(), static_cast<int>(screen.lines.size()), c.q.fixedLines,
                             static_cast<int>(names.size())));
  // Sorting by name has to follow the text the user sees, which may have been shortened or made
  // unique when the list was built, so the shown text replaces the new name.
  for (std::size_t i = 0; i < lines.size(); ++i) names[i].displayName = lines[i].text;
  const int count = static_cast<int>(keys.size());
  // Maps the column to one of three sort keys: -1 becomes 0, column 0 becomes 1, and column 1 or
  // any later one becomes 2. SortItems uses the same mapping, so that a re-sort and a full build
  // order the list alike.
  const int key = std::clamp(c.q.sortColumn + 1, 0, 2);
  ParallelVector<BankListNode> bankList(bankTail);
  ParallelVector<ImageDetails> detailList(details);
  ParallelVector<DisplayNameNode> nameList(names);
  // The flags follow the order of the lists: screen lines, banks, layouts, details, partitions,
  // names. The bank list is passed even when the screen has no banks, and its flag of 0 then marks
  // it as not in use.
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

namespace {

// A full build of the overview list: the files of the folder, their
// partitions, their details and the usable ones among them, their display
// names and order, and one line each.
class OverviewListBuild {
public:
  // Keeps references to the call and the request, so both must outlive the object. It serves a
  // single run: the counters and lists start out empty and are not reset between runs.
  OverviewListBuild(OverviewCall& c, FileOverviewRequest& q, int columns)
      : c_(c), ctx_(c.ctx), q_(q), t_(q.imageType), columns_(columns) {}

  // The order is fixed, since each step uses what the earlier ones left: the shares and the
  // extensions come before the first step that reports or warns, and the names and counts before
  // the lines. Without details, reading and selecting are skipped and the items are listed as
  // found.
  ResultRecord Run() {
    SplitProgress();
    CollectReportExtensions();
    ResultRecord r = FindFiles();
    if (r.ok()) r = OpenPartitions();
    if (r.ok()) TakeItems();
    if (r.ok() && q_.readDetails == 1) r = ReadItemDetails();
    if (r.ok() && q_.readDetails == 1) r = KeepUsableItems();
    if (r.ok()) r = NameItems();
    if (r.ok()) r = SortItems();
    if (r.ok()) r = FillLines();
    return r;
  }

private:
  // The last share takes the remainder, so that integer division loses nothing: a total of 90 with
  // details gives 90 / 20 = 4 for listing, 9 for names and 77 for reading, again 90 together.
  // Without details, listing and naming take about half each.
  void SplitProgress() {
    step_ = q_.progressStep + 1;
    listShare_ = q_.readDetails == 1 ? q_.progressTotal / 20 : q_.progressTotal / 2;
    nameShare_ = q_.readDetails == 1 ? q_.progressTotal / 10 : q_.progressTotal - listShare_;
    readShare_ = q_.readDetails == 1 ? q_.progressTotal - listShare_ - nameShare_ : 0;
    if (q_.progressOn == 1) BeginProgressStep(ctx_, q_.progressLevel, step_, q_.progressTotal, q_.progressTotal);
  }

  // The extensions of the files that are warned about when they can not be used.
  void CollectReportExtensions() {
    ExtensionEnableFlags reportInvalid{};
    GetExtensionEnableFlags(ctx_, t_, nullptr, &reportInvalid);
    const int extensionCount = GetFileExtensionCount(ctx_, t_);
    // The index ties each flag to the extension of the same number, so the loop stops at the end
    // of the shorter of the two, or once seven extensions have been collected.
    for (int i = 0; i < extensionCount && i < static_cast<int>(reportInvalid.size()) && c_.reportExtensions.size() < 7;
         ++i) {
      if (reportInvalid[static_cast<std::size_t>(i)] == 0) continue;
      std::string extension;
      if (!GetFileExtensions(ctx_, t_, -2, i, extension).ok() || extension.empty()) continue;
      c_.reportExtensions.push_back("." + UpperCaseCopy(extension));
    }
  }

  // The files of the image type in the folder.
  ResultRecord FindFiles() {
    std::string folder = q_.folder != nullptr ? std::string(q_.folder) : std::string();
    if (folder.empty()) folder = GetTypeFolder(ctx_, t_);
    // The separator is added only if it is missing, because the listing is given the folder as a
    // prefix ending in one.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    if (IsExistingFolder(ctx_, folder) != 1)
      return MakeResult(1651, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
    withBanks_ = !HoldsNoBank(t_);
    // FillLines later takes the screen's bank list without asking whether it is there. Checking
    // here ends the build before any file is read or any line replaced.
    if (q_.readDetails == 1 && withBanks_ && c_.screen->source.banks.empty())
      return MakeResult(kBankParametersNotInMemory);
    // A screen without a device record gets a fresh one, so the listing has a record to work with
    // in either case.
    const DeviceRecord device = c_.screen->source.device ? *c_.screen->source.device : NewDeviceRecord();
    const ResultRecord r = ListFilesOfType(
        ctx_, 0, q_.partitioned, q_.partitionType, device, t_, folder, files_, &count_,
        {.progressOn = q_.progressOn, .progressLevel = q_.progressLevel, .progressStep = step_,
         .progressShare = listShare_});
    if (!r.ok()) return r;
    if (count_ == 0 || files_.empty()) return NotFound(c_, 1);
    return r;
  }

  // With partition scanning each partitioned file stands for its partitions.
  ResultRecord OpenPartitions() {
    partitioned_ = q_.partitioned;
    if (partitioned_ == 1) {
      const ResultRecord r = GetPartitionTypeInfo(ctx_, q_.partitionType, typeInfo_);
      if (!r.ok()) return r;
      haveTypeInfo_ = true;
    }
    // An index of -2 stands for no profile. The request's own index is passed on only when
    // useProfile is set, since it is checked in BuildFileOverviewList under that condition alone.
    const int profileId = q_.useProfile == 1 ? q_.profileIndex : -2;
    int expanded = 0;
    const bool partImage = IsPartitionedImageFile(t_);
    // Works on files_ in place and may change how many entries there are. It reads the first
    // file's slot, which FindFiles guarantees by returning an error for an empty list.
    const ResultRecord r = OpenPartitionOfLocation(ctx_,
                                                   {.keepMode = partImage ? 1 : 0,
                                                    .extraEntry = partImage ? 3 : 2,
                                                    .imageType = t_,
                                                    .partitionImageType = q_.partitionImageType,
                                                    .firstSlot = files_.front().slot,
                                                    .matchLocation = q_.location,
                                                    .count = count_,
                                                    .partitionedList = partitioned_,
                                                    .partitionType = q_.partitionType,
                                                    .profileId = profileId},
                                                   files_, &count_, &expanded);
    if (!r.ok()) return r;
    // When nothing was expanded, the list holds plain files, and the later steps must treat it so.
    // This has to come before kept_ is set, or ordinary files could be judged by the rule for kept
    // partitions.
    if (expanded == 0) partitioned_ = 0;
    if (count_ >= 0 && static_cast<int>(files_.size()) > count_) files_.resize(static_cast<std::size_t>(count_));
    if (count_ == 0 || files_.empty()) return NotFound(c_, 3);
    kept_ = partitioned_ == 1 && q_.keepPartitions == 1 ? kKeptPartition : -1;
    return r;
  }

  void TakeItems() {
    for (const LocationRecord& l : files_) {
      ImageDetails d;
      d.location = l;
      items_.details.push_back(d);
    }
    // One partition list per item from the start, even if it stays empty, because FillLines and
    // the sort reach it by the item's index.
    items_.partitions.resize(items_.details.size(), NewImageDetailListNode(ctx_));
    eiii_ = IsEiiiFamily(t_);
  }

  // The details of each item and the partitions found in it, marked where
  // they are not of the image type.
  ResultRecord ReadItemDetails() {
    ResultRecord r;
    // A drive holds a single disk, so only the first item is read. The index data is copied over
    // before the call that completes the reading.
    if (ListsDriveVolume(t_)) {
      // The disk's index was read when the drive was opened.
      ImageDetails& disk = items_.details.front();
      if (c_.screen->source.contexts && c_.screen->source.contexts->akaiIndex) {
        disk.indexData = c_.screen->source.contexts->akaiIndex->indexData;
        disk.indexEntries = c_.screen->source.contexts->akaiIndex->entries;
      }
      r = ReadAkaiImageIndex(ctx_, &disk);
    }
    else if (eiii_)
      r = GetEiiiBankDetails(ctx_, 0, items_.details, &items_.layouts,
                             {.progressOn = q_.progressOn,
                              .progressLevel = q_.progressLevel,
                              .progressStep = step_,
                              .progressShare = readShare_});
    else
      r = ReadImageDetails(ctx_, 1, items_.details,
                           {.progressOn = q_.progressOn,
                            .progressLevel = q_.progressLevel,
                            .progressStep = step_,
                            .progressShare = readShare_});
    // A reader still to come leaves the items listed, unread.
    const bool unread = r.code == 4991;
    if (unread) {
      // The result is handed over first and cleared afterwards: the items keep the reason, and the
      // build goes on. KeepUsableItems later finds it in their failure field and shows it.
      KeepImagesUnread(items_.details, eiii_ ? &items_.layouts : nullptr, r);
      r = InitResultRecord();
    }
    if (!r.ok()) return r;
    if (q_.progressOn == 1) AdvanceProgress(ctx_, 0, q_.progressLevel, step_, listShare_ + readShare_);
    // The scan can change the number of items, so count_, the details and the partition lists are
    // brought back to one length right after it. The later steps index all of them with the same
    // number.
    r = ScanPartitions(ctx_, partitioned_, q_.partitionType, t_, 1,
                       {.details = &items_.details,
                        .layouts = eiii_ ? &items_.layouts : nullptr,
                        .detailGroups = &items_.partitions},
                       count_, &count_, nullptr);
    if (!r.ok()) return r;
    if (count_ >= 0 && static_cast<int>(items_.details.size()) > count_)
      items_.details.resize(static_cast<std::size_t>(count_));
    items_.partitions.resize(items_.details.size(), NewImageDetailListNode(ctx_));
    if (count_ == 0 || items_.details.empty()) return NotFound(c_, 4);
    r = MarkUnlistedImageTypes(ctx_, t_, q_.keepPartitions, items_.details);
    if (!r.ok()) return r;
    // The partitions inside each item are marked as well, since PartitionedImageColumns counts
    // them by their status.
    for (ImageDetailsList& parts : items_.partitions) {
      r = MarkUnlistedImageTypes(ctx_, t_, q_.keepPartitions, parts);
      if (!r.ok()) return r;
    }
    // Unread items are left out of this selection, because it goes by details that were never
    // filled in. They stay until KeepUsableItems judges them by status.
    if (ImageOverviewTraitsOf(t_).selectsListedDetails && q_.keepPartitions == 0 && !unread) {
      int left = 0;
      r = SelectImageDetails(ctx_, 1, t_, -1, items_.details, &items_.layouts, &items_.partitions, &left);
      if (!r.ok()) return r;
      if (left == 0) return NotFound(c_, 2);
    }
    return r;
  }

  // kept_ is kKeptPartition only when partitions were really opened and are to be kept; otherwise
  // it is -1 and just kUsable counts in practice.
  bool Usable(const ImageDetails& d) const { return d.location.status == kUsable || d.location.status == kept_; }

  // The items that can not be used are warned about and dropped.
  ResultRecord KeepUsableItems() {
    // It is told once, as a warning; the items of a reader that failed are
    // warned about one by one below.
    const auto missing = std::find_if(items_.details.begin(), items_.details.end(),
                                      [](const ImageDetails& d) { return d.failure.code == 4991; });
    if (missing != items_.details.end()) (void)ShowResultScreen(ctx_, missing->failure, c_.screen, 0, c_.depth);
    bool warn = true;
    bool anyUnusable = false;
    // Leaving a warning with ESC ends the prompts, but the loop runs on to the end of the list.
    // The unusable items are dropped in either case, with or without having been shown.
    for (const ImageDetails& d : items_.details) {
      if (Usable(d)) continue;
      anyUnusable = true;
      if (warn) warn = WarnAboutItem(c_, d);
    }
    // Has to stand between the warnings and the selection: earlier, the size warning would find
    // nothing to report, and later, the selection would already have dropped these items.
    for (ImageDetails& d : items_.details)
      if (d.location.status == kSmallerThanFormatted) d.location.status = kUsable;
    int left = 0;
    const ResultRecord r = SelectImageDetails(ctx_, 0, t_, kept_, items_.details, eiii_ ? &items_.layouts : nullptr,
                                              &items_.partitions, &left);
    if (!r.ok()) return r;
    // With nothing kept the selection leaves the list as it was.
    const bool noneUsable =
        std::none_of(items_.details.begin(), items_.details.end(), [&](const ImageDetails& d) { return Usable(d); });
    if (left == 0 || noneUsable) return MakeResult(218, 'E', Format("No valid %s files found.", c_.label.c_str()));
    count_ = left;
    if (anyUnusable && q_.progressOn == 1) AdvanceProgress(ctx_, 1, q_.progressLevel, step_, listShare_ + readShare_);
    return r;
  }

  // The screen's locations, and the display names of the items.
  ResultRecord NameItems() {
    EventObject& screen = *c_.screen;
    // Points into the screen's own list, which is created if there is none. SortItems then sorts
    // it in place together with the details, so the locations need no copying back.
    locations_ = screen.source.locations ? &*screen.source.locations : &screen.source.locations.Set(LocationList{});
    locations_->clear();
    for (const ImageDetails& d : items_.details) locations_->push_back(d.location);
    count_ = static_cast<int>(items_.details.size());
    for (const ImageDetails& d : items_.details) {
      // The two totals choose the column layout in DiskColumns and so must be complete before the
      // first line is filled. A kept partition counts as foreign even if its image type matches.
      if (IsNumberedPartition(d.location.addressScheme)) ++partitionCount_;
      if (d.location.imageType != t_ || (q_.keepPartitions == 1 && d.location.status == kept_)) ++foreignCount_;
    }
    ResultRecord r = MakeNameListFromCatalog(ctx_, items_.details, items_.names, nullptr);
    if (!r.ok()) return r;
    // The names serve the display alone: they are shown as the console shows them.
    TakeHostNamesForDisplay(items_.names);
    // Works on a copy, so that forcing the extension on here does not change the user's
    // preference. It is shown if the names carry more than one extension, or if the type has none
    // of its own and the name would leave the kind of file open.
    NameDisplaySettings settings = PrefTables().FileNameDisplay;
    const bool ownExtensions = IsImageTypeIn(t_, kOwnExtensionTypes);
    if (CountDistinctExtensions(ctx_, 0, items_.names) > 1 || !ownExtensions) {
      settings.IgnoreExtension = 0;
      settings.ShowExtension = 1;
    }
    return MakeUniqueDisplayNames(ctx_, 1, settings, &items_.names, nullptr,
                                  {.progressOn = q_.progressOn,
                                   .progressLevel = q_.progressLevel,
                                   .progressStep = step_,
                                   .progressShare = nameShare_});
  }

  ResultRecord SortItems() {
    // Column -1 with order 0 means the order in which the items were found. Column -1 with order 1
    // still sorts, by key 0.
    if (count_ > 0 && (q_.sortColumn != -1 || q_.sortOrder != 0)) {
      const int key = std::clamp(q_.sortColumn + 1, 0, 2);
      ParallelVector<ImageDetails> detailList(items_.details);
      ParallelVector<DisplayNameNode> nameList(items_.names);
      ParallelVector<ImageDetailsList> partitionList(items_.partitions);
      ParallelVector<EiiiBankLayout> layoutList(items_.layouts);
      // No screen lines or banks exist yet at this point, so those flags are 0. Details,
      // partitions, names and, for the Emulator III family, layouts move along with the locations.
      SortFlags flags{0, 0, eiii_ ? 1 : 0, 1, 1, 1, 0, 0, 0};
      ScreenParallelLists lists{nullptr,  eiii_ ? &layoutList : nullptr, &detailList, &partitionList, &nameList,
                                nullptr, nullptr,                       nullptr};
      const ResultRecord r =
          SortScreenLists(ctx_, key, q_.sortOrder, count_, t_, &flags, locations_, nullptr, 0, lists);
      if (!r.ok()) return r;
    }
    if (q_.progressOn == 1) AdvanceProgress(ctx_, 0, q_.progressLevel, step_, q_.progressTotal);
    return InitResultRecord();
  }

  // One line per item with its columns, and the banks of the items.
  ResultRecord FillLines() {
    EventObject& screen = *c_.screen;
    // Null means that no banks are recorded, either because the type holds none or because no
    // details were read. Otherwise one node is added per line, so a selected line finds its bank
    // by its index.
    std::vector<BankListNode>* banks = withBanks_ && q_.readDetails == 1 ? &*screen.source.banks : nullptr;
    if (banks != nullptr) banks->clear();
    screen.lines.clear();
    for (int i = 0; i < count_; ++i) {
      const ImageDetails& item = items_.details[static_cast<std::size_t>(i)];
      ScreenLine line = NewScreenLine();
      line.number = i + 1;
      line.lineNumber = i + 1;
      line.ownerType = screen.type;
      line.selected = 0;
      line.text = items_.names[static_cast<std::size_t>(i)].displayName;
      if (q_.readDetails == 1) {
        const ResultRecord r = DetailColumns(c_, item, items_.partitions[static_cast<std::size_t>(i)],
                                             haveTypeInfo_ ? &typeInfo_ : nullptr, kept_, partitionCount_,
                                             foreignCount_, line);
        if (!r.ok()) return r;
      }
      if (!IsDiskKind(c_.kind) && columns_ >= 3) AddFileColumns(item.location, &line);
      screen.lines.push_back(line);
      if (banks != nullptr) {
        BankListNode node = NewBankListNode(ctx_);
        // Copies only the header part of the node; its other fields keep the values
        // NewBankListNode gave them.
        static_cast<BankHeader&>(node) = item.bank;
        banks->push_back(node);
      }
    }
    screen.lineCount = static_cast<std::int32_t>(screen.lines.size());
    screen.columnCount = columns_;
    if (eiii_ && banks != nullptr) {
      // Each bank's layout stays beside its line: a copy or conversion of the
      // selected banks loads them from there.
      if (!screen.source.contexts) screen.source.contexts = NewScreenContextSet(ctx_);
      if (!screen.source.contexts->emu3Catalogue) screen.source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx_));
      // Copied after sorting, so the layouts are in the order of the lines.
      screen.source.contexts->emu3Catalogue->layouts = items_.layouts;
    }
    return InitResultRecord();
  }

  // A file's date, time and size in the last three columns.
  void AddFileColumns(const LocationRecord& l, ScreenLine* line) const {
    line->columns[static_cast<std::size_t>(columns_ - 3)] = FormatSystemTime(ctx_, 1, l.modified);
    line->columns[static_cast<std::size_t>(columns_ - 2)] = FormatSystemTime(ctx_, 2, l.modified);
    line->columns[static_cast<std::size_t>(columns_ - 1)] = FormatSizeText(ctx_, 0, 1, l.sizeHigh, l.sizeLow, 0);
  }

  OverviewCall& c_;
  CallContext& ctx_;
  FileOverviewRequest& q_;
  const ImageType t_;
  const int columns_;
  int step_ = 0, listShare_ = 0, nameShare_ = 0, readShare_ = 0;
  bool withBanks_ = false;
  LocationList files_;
  int count_ = 0;
  int partitioned_ = 0;
  PartitionTypeInfo typeInfo_;
  bool haveTypeInfo_ = false;
  int kept_ = -1;
  bool eiii_ = false;
  Items items_;
  LocationList* locations_ = nullptr;
  int partitionCount_ = 0; // items that are partitions
  int foreignCount_ = 0;   // items of another image type, or kept partitions
};

// The names of the image type in the texts; a failure of the catalogue ends
// the build.
ResultRecord DescribeRequest(OverviewCall& c) {
  CallContext& ctx = c.ctx;
  const FileOverviewRequest& q = c.q;
  const ImageType t = q.imageType;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, t, info, present);
  if (!r.ok()) return r;
  // A type the catalogue does not hold gets variant 1, a type shared by several sampler types the
  // naming of its family, and any other type variant 0.
  c.nameVariant = present != 1 ? 1 : info.SamplerTypeCount > 1 ? info.FamilyNaming : 0;
  r = GetImageTypeLabel(ctx, t, kLongName, kFirstCapital, kFirstCapital, kKeepPunctuation, kWithFamily, c.nameVariant,
                        c.label);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, t, c.kind);
  if (!r.ok()) return r;
  c.noun = IsDiskKind(c.kind) ? "disks" : "files";
  // A prefix given in the request wins. Without one, mode 1 gives "target ", whose trailing blank
  // is needed because the label follows directly.
  c.itemPrefix = IsGivenText(q.itemPrefix) ? std::string(q.itemPrefix) : q.mode == 1 ? "target " : "";
  c.titlePrefix = IsGivenText(q.titlePrefix) ? std::string(q.titlePrefix) : "";
  return r;
}

// The columns: the details (one more for Akai types), and the date, time
// and size of files.
int ColumnCount(const OverviewCall& c, const FileOverviewRequest& q) {
  if (q.resortOnly == 1) return c.screen->columnCount;
  int columns = q.readDetails == 1 ? 3 : 0;
  if (q.readDetails == 1 && IsAkaiType(q.imageType)) ++columns;
  if (!IsDiskKind(c.kind)) columns += 3;
  return columns;
}

// A list with nothing beyond its fixed lines returns before any progress is begun. The step number
// is one above the request's, as in a full build.
ResultRecord ResortListedItems(OverviewCall& c, const FileOverviewRequest& q, int columns) {
  if (c.screen->lineCount <= q.fixedLines) return InitResultRecord();
  if (q.progressOn == 1)
    BeginProgressStep(c.ctx, q.progressLevel, q.progressStep + 1, q.progressTotal, q.progressTotal);
  const ResultRecord r = Resort(c, columns);
  if (r.ok() && q.progressOn == 1) AdvanceProgress(c.ctx, 0, q.progressLevel, q.progressStep + 1, q.progressTotal);
  return r;
}

} // namespace

ResultRecord BuildFileOverviewList(CallContext& ctx, EventObject* screen, int* depth,
                                   const FileOverviewRequest& request) {
  if (screen == nullptr) return MakeResult(kBankParametersNotInMemory);
  // The caller's request stays untouched; the corrections below are made to this copy.
  FileOverviewRequest q = request;
  // Holds q by reference, so the changes made to q further down reach the helpers through c
  // without being passed again.
  OverviewCall c{ctx, screen, depth, q, "", "", "", "", 0, 0, {}};
  const ImageType t = q.imageType;
  // The type of the members matters only for a partitioned image file: other types have it cleared
  // whatever the request says, and an unchosen one falls back to the default of the image type.
  q.partitionImageType = !IsPartitionedImageFile(t)                   ? kImageTypeNotChosen
                         : q.partitionImageType == kImageTypeNotChosen ? ImageMediumTraitsOf(t).defaultPartitionMember
                                                                       : q.partitionImageType;
  // Any value but 1 becomes 0, so the later tests can compare with either. A list of a drive
  // volume is always built anew.
  if (q.resortOnly != 1 || ListsDriveVolume(t)) q.resortOnly = 0;
  ResultRecord r = DescribeRequest(c);
  if (!r.ok()) return r;
  // A re-sort opens no partitions, so the partition data is checked only for a full build, before
  // any file is touched.
  if (q.resortOnly == 0 && q.partitioned == 1) {
    // The profile index is checked only where it applies.
    r = ValidatePartitionData(ctx, 1, q.useProfile == 1 ? 1 : 0, 0, 0, nullptr,
                              {.partitioned = kMarkerYes,
                               .type = q.partitionType,
                               .profileId = q.useProfile == 1 ? q.profileIndex : kKeepSchemeValue},
                              1);
    if (!r.ok()) return r;
  }
  const int columns = ColumnCount(c, q);
  // An invalid column or order falls back to the default instead of failing. With 3 columns, a
  // column of 3 becomes -1. This has to follow ColumnCount, which supplies the limit.
  if (q.sortColumn < -1 || q.sortColumn >= columns) q.sortColumn = -1;
  if (q.sortOrder != 0 && q.sortOrder != 1) q.sortOrder = 0;
  if (q.resortOnly == 1) return ResortListedItems(c, q, columns);
  return OverviewListBuild(c, q, columns).Run();
}

} // namespace qorv
