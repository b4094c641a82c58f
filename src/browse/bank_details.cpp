/*
 * Builds and shows the detail page of one bank picked on a bank list. ShowBankDetails checks the
 * selection, takes a copy of the bank header, reads the file again for some banks, then pushes a
 * page that BuildBankDetailLines fills and pops it afterwards. The lines follow one of two
 * layouts: banks that are files of their own end after their counts, while the others go on to
 * rows chosen by the medium of their first location, either operating system or backup state.
 * Failures travel back as a ResultRecord, and the page is displayed only when every line could be
 * built.
 */
#include "browse/bank_details.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "os/os_image_info.h"
#include "filesys/emu2/emu2_os_area.h"
#include "base/format.h"
#include "base/helpers.h"
#include "browse/bank_item_traits.h"
#include "browse/detail_frame.h"
#include "browse/emu2/emu2_disk_lines.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/neighbour_services.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "records/os_info.h"
#include "samplers/emu2/emu2_os.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "samplers/sp12/sp12_load.h"

namespace qorv {
namespace {

// What the system read answers when the image holds no system.
constexpr std::int32_t kNoOsOnImageCode = 198;

// Event types of the lists ShowBankDetails accepts. The size is written out, so raise it with each
// number added; a size larger than the list would leave zeros at the end that count as wanted
// types.
constexpr std::array<std::int32_t, 27> kBankLists{66,  218, 75,  221, 69,  220, 65,  222, 67,  223, 31,  137, 189, 18,
                                                  19,  26,  229, 246, 247, 273, 274, 281, 282, 283, 332, 333, 340};

// The result of the lookup replaces whatever r held, so callers test r straight after the call and
// before they use the name.
std::string LongNameUpper(CallContext& ctx, int samplerCode, ResultRecord& r) {
  std::string name;
  r = GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, samplerCode),
                         {.wording = kLongCapitalsWording},
                         nullptr, &name, nullptr);
  return name;
}

// The operating-system row of an Emax floppy image.
// A missing system (198) and a record left at status 0 are both "none";
// any other failure of the read ends the screen.
ResultRecord AddEmaxOsRow(CallContext& ctx, DetailLines& l, const LocationRecord& location) {
  OsInfo info;
  InitOsInfo(ctx, &info);
  info.location = location;
  const ResultRecord r = ReadImageOsInfo(ctx, &info, OsDetailsRequest{}, nullptr);
  if (!r.ok() && r.code != kNoOsOnImageCode) return r;
  std::string text;
  if (!r.ok() || info.status == 0)
    text = "No OS or invalid OS present on disk image";
  else if (info.status == 1)
    text = info.name;
  else if (info.status == 2)
    text = Format("%s - Unverified, may be invalid", info.name.c_str());
  else
    text = "Unverified (possibly invalid) OS found on disk image";
  l.Add(27, "Operating System:", 50, text);
  // A missing system has become a row by now, so the failed read is replaced by a fresh result and
  // the page is still shown.
  return InitResultRecord();
}

// Puts up to four cells on one line. Cells the row lacks become default ones, so a row of two
// cells can be passed without a bounds check by the caller; cells after the fourth are dropped.
void AddEiiRow(DetailLines& l, const std::vector<ColumnField>& row) {
  auto at = [&](std::size_t i) { return i < row.size() ? row[i] : ColumnField{}; };
  l.Add(at(0).width, at(0).text, at(1).width, at(1).text, at(2).width, at(2).text, at(3).width, at(3).text);
}

// The operating-system rows of an Emulator II floppy image.
ResultRecord AddEiiOsRows(CallContext& ctx, DetailLines& l, const LocationRecord& location, const std::string& family) {
  OsInfo info;
  InitOsInfo(ctx, &info);
  info.location = location;
  // The answer for a reader not available yet has to be tested before the general failure test. It
  // ends with success and no system rows, so the bank's own lines are still shown.
  ResultRecord r = ReadEiiOperatingSystem(ctx, &info, 0, {});
  // Hard-disk systems are read through a cluster reader still to come.
  if (r.code == kNotAvailableYetCode) return InitResultRecord();
  if (!r.ok()) return r;
  const char* state = info.status == 1   ? "OS is present on disk image"
                      : info.status == 0 ? "No OS or invalid OS present on disk image"
                                         : "Unverified (possibly invalid) OS found on disk image";
  l.Add(27, "Operating System:", 50, state);
  // With status 0 there is no system to describe. Any other status, even an unverified system,
  // goes on to name and version.
  if (info.status == 0) return r;
  l.Add(27, " - Name:", 20, info.name);
  l.Add(27, " - Version:", 50,
        info.osType == 8 ? Format("%s  (%s Floppy Only OS)", info.version.c_str(), family.c_str())
                         : Format("%s  (%s Hard Disk OS)", info.version.c_str(), family.c_str()));
  // Floppy-only systems stop here; the rest of the function describes hard disks.
  if (IsEiiHardDiskOsRecord(ctx, info) != 1) return r;
  // The hard-disk file system this system formats, or its default; the
  // generation kind says what was assumed (1 all, 2 the geometry).
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  // The two answers are separate: found 0 means nothing can be said about the disk, while origin
  // tells how much of a described file system was assumed.
  std::int32_t found = 0, origin = 0;
  r = ReadSamplerFileSystem(ctx, location, {.osMode = 1, .os = &info},
                            {.meta = &meta, .status = &found, .generationKind = &origin});
  if (!r.ok()) return r;
  l.Add(77, " ");
  l.Add(77, "Characteristics of Hard Disks formatted with this OS:");
  l.Add(77, " ");
  if (found == 0) {
    l.Add(27, " Hard Disk Geometry:", 50, "Unknown - no valid HD filesystem found");
    l.Add(27, " No of Hard Disk Errors:", 50, "Unknown - no valid HD filesystem found");
    return r;
  }
  // Geometry and error log are labelled independently. With origin 2 the geometry is marked as
  // assumed but the error rows are not; with origin 1 both are marked; with origin 0 neither is.
  const bool errorsRead = origin == 0 || origin == 2;
  if (meta.Format.enabled == 1) {
    l.Add(27, " Hard Disk Geometry:", 50,
          meta.Format.name + (origin == 1 || origin == 2 ? " (assumed/no filesystem found)" : ""));
    for (const auto& row : EiiGeometryRows(meta.Format, 27)) AddEiiRow(l, row);
  }
  l.Add(77, " ");
  AddEiiRow(l, EiiErrorCountRow(meta, errorsRead ? " No of Hard Disk Errors:" : " Assumed No of HD Errors:", 27));
  l.Add(77, " ");
  for (const auto& row : EiiErrorLogRows(meta, "  ", 27, errorsRead ? "          (error log)" : "  (assumed error log)"))
    AddEiiRow(l, row);
  l.Add(77, " ");
  const EiiDiskRows cylinder = EiiCylinderRows(meta, 27);
  if (meta.AdditionalCylinder == 1) {
    for (const auto& row : cylinder) AddEiiRow(l, row);
    l.Add(77, " ");
  }
  return r;
}

} // namespace

// Adds lines as it goes, so a failure can leave the page half filled; the caller must then discard
// it. Several header fields change meaning with the layout, so check which branch you are in
// before reusing one.
ResultRecord BuildBankDetailLines(CallContext& ctx, DetailLines& l, const BankHeader& bank, int listType) {
  ResultRecord r = InitResultRecord();
  // This is the image type that belongs to the list screen. The medium that holds the bank is
  // looked at separately near the end, through the bank's location.
  const ImageType imageType = GetScreenImageType(ctx, listType);
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, imageType, info, present);
  if (!r.ok()) return r;
  // One sampler type with multi-disk banks is enough to set the flag for the image type. The loop
  // is held to the array's size as well as to the stated count.
  bool multiDisk = false;
  for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.MultiDiskBanks.size()); ++i)
    if (info.MultiDiskBanks[static_cast<std::size_t>(i)] != 0) multiDisk = true;
  const std::string family = LongNameUpper(ctx, bank.samplerCode, r);
  if (!r.ok()) return r;
  const int code = bank.samplerCode;
  const bool sp12 = BankItemTraitsOf(SamplerTypeOfCode(ctx, code)).bankIsFile;
  // For a bank that is a file, startupPreset is not a preset number but selects the layout: 0
  // gives the sound rows, other values the sequence rows.
  const bool soundBank = sp12 && bank.startupPreset == 0;
  const std::string listNoun = listType == 246 ? "SOUND" : listType == 247 ? "SEQUENCE" : "";
  // Only the first location is used. It may be null, which drops the file name row and, further
  // down, the system and backup rows.
  const LocationRecord* location = bank.locations.empty() ? nullptr : &bank.locations.front();

  if (sp12 && location != nullptr) {
    DetailTextRecord text;
    DescribeLocationWithArticle(ctx, 0, 0, *location, &text);
    const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
    // The lead is a percentage of the 50 columns, and the multiplication comes first: 30 percent
    // gives 1500 / 100 = 15, whereas whole-number division first would give 0.
    l.Add(27, "File name:", 50,
          ShortenTextMiddle(ctx, 1, text.taggedName, 50, 50 * shown.LeadPercent / 100, shown.PlaceholderLength,
                            shown.PlaceholderCharacter));
  } else {
    l.Add(27, "Bank name:", 20, bank.name);
  }
  if (!sp12) l.Add(27, "Bank number:", 3, "B" + FormatZeroPaddedNumber(ctx, bank.bankNumber, 2));
  l.Add(77, " ");
  if (sp12)
    l.Add(27, "Type of bank:", 20, family, 20, Format("(%s BANK)", listNoun.c_str()));
  else
    l.Add(27, "Type of bank:", 20, family);
  l.Add(27, "Size of bank:", 15, Format("%d Bytes", bank.bankSize));
  if (soundBank) {
    std::int64_t bytes = 0; // 64 bits: a hundred stored lengths may add up beyond 32
    // In this layout voiceAddress holds lengths in 12-bit points, and each is rounded up to full
    // bytes on its own. A length of 3 is 36 bits, (36 + 7) / 8 = 5 bytes; two such lengths count
    // as 10, not 9.
    for (int i = 0; i < 100; ++i) bytes += (12 * static_cast<std::int64_t>(bank.voiceAddress[static_cast<std::size_t>(i)]) + 7) / 8;
    // Here totalSampleBytes is a number of points, unlike in the other layout, where it is printed
    // as bytes.
    l.Add(27, "Size of samples:", 20, Format("%lld Bytes", static_cast<long long>(bytes)), 30,
          Format("(= %d Sample points)", bank.totalSampleBytes));
  } else if (sp12) {
    l.Add(27, "Size of sequences:", 20, Format("%d Bytes", bank.sequenceDataSize));
  } else {
    std::string points;
    if (code == 5) points = Format(" (= %d Sample points)", bank.totalSampleBytes);
    // Code 0 takes one byte per point and code 1 two, so 1000 bytes under code 1 are shown as 500
    // points. Codes other than 0, 1 and 5 leave the text empty.
    if (code == 0 || code == 1) points = Format(" (= %d Sample points)", bank.totalSampleBytes / (code + 1));
    l.Add(27, "Size of samples:", 20, Format("%d Bytes", bank.totalSampleBytes), 30, points);
  }
  l.Add(27, " ");
  if (sp12) {
    if (soundBank) {
      // In the sound layout sequenceCount is the number of RAM sounds and voiceCount that of RAM
      // and ROM together. With 20 and 32, the next row shows 12 ROM sounds.
      l.Add(27, "Number of RAM Sounds:", 23, Format("%d assigned", bank.sequenceCount));
      l.Add(27, "Number of ROM Sounds:", 23, Format("%d assigned", bank.voiceCount - bank.sequenceCount));
      l.Add(27, "Number of RAM Samples:", 23, Format("%d", bank.startupSequence));
      l.Add(27, "Number of ROM Samples:", 23, Format("%d", bank.presetCount));
      l.Add(27, " ");
      std::string startup = "Unknown";
      if (bank.familyValue != -1) {
        // A start-up sound outside the sounds is shown as unknown, not fatal.
        if (bank.familyValue >= 0 && bank.familyValue < kSp12SoundCount) {
          r = GetSp12ItemName(ctx, 2, bank.familyValue, 0, &startup);
          if (!r.ok()) return r;
        }
      }
      l.Add(27, "Start up with Sound:", 35, startup);
      l.Add(27, "Default Decay:", 35,
            bank.sampleParameterAddress == -1 ? std::string("Unknown") : Format("%d", bank.sampleParameterAddress));
    } else {
      l.Add(27, "Number of Songs:", 23, Format("%d", bank.sequenceCount));
      l.Add(27, "Number of Segments:", 23, Format("%d", bank.sampleCount));
      l.Add(27, "Number of Mixes:", 23, Format("%d", bank.voiceCount));
    }
    // For these banks an indexState of 1 means the addressing warning; the other layout reads the
    // same field as the backup state.
    if (bank.indexState == 1) {
      l.Add(27, " ");
      l.Add(70, "(This bank's addressing schema violates the MIDI SYSEX protocol !)");
    }
    return r;
  }
  // Only the wording depends on the kind: disk 2 reads "This is Disk #2" for kinds 3 and 4, and
  // "This Image belongs to Disk #2" otherwise.
  const std::string phrase = kind == 3 || kind == 4 ? "is Disk #" : "Image belongs to Disk #";
  const std::string disks = Format("%d Floppy disks", bank.requiredDisks);
  if (bank.requiredDisks > 1 && multiDisk)
    l.Add(27, "Required No of Disks:", 18, disks, 32, Format("(This %s%d)", phrase.c_str(), bank.diskNumber));
  else
    l.Add(27, "Required No of Disks:", 18, disks);
  l.Add(27, "Number of Presets:", 15, Format("%d", bank.presetCount));
  const bool eiiiOrSp = code == 3 || code == 4 || code == 9;
  // A count of 12 is shown with 11 as the alternative. Zero is kept out, as its alternative would
  // be -1.
  if (bank.sampleCount != 0 && !eiiiOrSp && code != 5)
    l.Add(27, "Number of Samples:", 50,
          Format("%d   (%d if Spectrum Synthesis has been used)", bank.sampleCount, bank.sampleCount - 1));
  else
    l.Add(27, "Number of Samples:", 50, Format("%d", bank.sampleCount));
  // Where a row does not apply a blank one takes its place, here and twice below, so the later
  // rows stay at the same height for all codes.
  if (eiiiOrSp)
    l.Add(27, " ");
  else
    l.Add(27, "Number of Sequences:", 15, Format("%d", bank.sequenceCount));
  if (code == 5)
    l.Add(27, "Number of Voices:", 15, Format("%d", bank.voiceCount));
  else
    l.Add(27, " ");
  // Having presets is not enough: a negative startupPreset also means that none is started.
  l.Add(27, "Start up with Preset:", 15,
        bank.presetCount == 0 || bank.startupPreset < 0 ? std::string("None")
                                                        : "P" + FormatZeroPaddedNumber(ctx, bank.startupPreset, 2));
  if (eiiiOrSp)
    l.Add(27, " ");
  else
    l.Add(27, "Start up with Sequence:", 15,
          bank.sequenceCount == 0 ? std::string("None") : "S" + FormatZeroPaddedNumber(ctx, bank.startupSequence, 2));
  l.Add(27, " ");
  if (location == nullptr) return r;
  const ImageType mediumType = location->imageType;
  // The medium decides the last rows. The Emulator II test returns at once, so such images get
  // system rows and no backup row; Emax floppies likewise get only their system row.
  if (IsEmuIIFloppyType(mediumType)) return AddEiiOsRows(ctx, l, *location, family);
  if (IsEmaxFloppyImageType(mediumType)) {
    r = AddEmaxOsRow(ctx, l, *location);
  } else if (ImageDiskTraitsOf(mediumType).noBackupStatus) {
    l.Add(27, "Backup Status:", 25, "Not applicable");
  } else {
    // Three values are recognised; whatever else the field holds, 0 included, is shown as deleted.
    const char* state = bank.indexState == 0x80   ? "Backup has been taken"
                        : bank.indexState == 0x81 ? "Backup required"
                        : bank.indexState == 0x82 ? "Bank is not available"
                                                  : "Bank has been deleted";
    l.Add(27, "Backup Status:", 25, state);
  }
  return r;
}

// The status is set to shown at the start and stays so on the one path that displays the page.
// Every other exit goes through FinishDetailScreen with kDetailNothing.
EventObject* ShowBankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  int selected = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1332,
                                          .wantedTypes = kBankLists,
                                          .noListMode = kReportError,
                                          .noneSelectedMode = kReportError,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1},
                                         &selected, &checked, nullptr);
  // The selection check was told to report its own errors, so this exit passes on an empty result
  // instead of a second message.
  if (list == nullptr || checked != 1)
    return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  // The line number is used directly as the index into the banks, so the list must keep one line
  // per bank in the same order. The bounds test catches a list without banks or with fewer of
  // them.
  const int at = FindSelectedLineIndex(*list);
  const BankList* banks = list->source.banks.get();
  if (banks == nullptr || at < 0 || static_cast<std::size_t>(at) >= banks->size())
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(kSelectedBankMissing),
                              kDetailNothing, status);
  // Work on a copy, because the header may be replaced below and the list's own record must stay
  // as it is.
  BankHeader bank = (*banks)[static_cast<std::size_t>(at)];
  if (bank.status != kStatusValid)
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(789, 'E', "It's not possible to show details of invalid banks"),
                              kDetailNothing, status);
  ResultRecord r = InitResultRecord();
  auto isFile = [&ctx](const BankHeader& b) {
    return BankItemTraitsOf(SamplerTypeOfCode(ctx, b.samplerCode)).bankIsFile;
  };
  // File banks with startupPreset 1 are read whole before display; other banks are shown from the
  // header the list already holds.
  if (isFile(bank) && bank.startupPreset == 1 && !bank.locations.empty()) {
    BankRecord loaded = NewBankRecord(ctx);
    std::int32_t reason = 0;
    r = LoadSp12Image(ctx, 1, 0, GetScreenImageType(ctx, list->type), &bank.locations.front(), {}, {}, &loaded, 0,
                      &reason);
    if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
    // The load can succeed as a call and still refuse the bank through reason or status. The text
    // equals that of the earlier check, so the number tells the two apart.
    if (reason != 0 || loaded.status != kStatusValid)
      return FinishDetailScreen(ctx, current, depth,
                                MakeResult(1885, 'E', "It's not possible to show details of invalid banks"),
                                kDetailNothing, status);
    // Only the header part of the loaded record is kept, which is what the line builder takes.
    bank = loaded;
  }
  // Looked up before the page is pushed, so a failure here leaves no page to pop.
  const std::string family = LongNameUpper(ctx, bank.samplerCode, r);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  std::string title;
  if (isFile(bank)) {
    const char* noun = list->type == 246 ? "sound" : list->type == 247 ? "sequence" : "";
    std::string location;
    if (!bank.locations.empty()) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx, 0, 0, bank.locations.front(), &text);
      location = text.taggedName;
    }
    title = ComposeDetailTitle(ctx, Format("%s %s bank details: ", family.c_str(), noun), location, "");
  } else {
    title = UpperCaseCopy(Format("%s BANK DETAILS B%s: %s", family.c_str(),
                                 FormatZeroPaddedNumber(ctx, bank.bankNumber, 2).c_str(), bank.name.c_str()));
  }
  EventObject* page = PushEventObject(ctx, current, depth, kDetailPageType);
  DetailLines lines(*page);
  r = BuildBankDetailLines(ctx, lines, bank, list->type);
  if (r.ok()) ShowPageLines(ctx, page, title);
  // The page is popped whether or not it was shown, which keeps depth matched to the push; an
  // error is reported only afterwards, on the screen below.
  current = PopEventObject(ctx, page, depth);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  return current;
}

} // namespace qorv
