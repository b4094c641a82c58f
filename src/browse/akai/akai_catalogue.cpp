/*
 * Builds a catalogue of Akai files from the user's selection, lists the files of one kind from it
 * and shows the totals of a volume. BuildAkaiItemList stores the catalogue as akaiIndex in the
 * contexts of the current event object; FindAkaiFiles and ShowAkaiDiskInformation read it from the
 * object that CheckItemSelection finds, and refuse with kAkaiEventInfoMissing when there is none.
 * Lines of a screen and the location, bank and system lists beside them are matched by index, so
 * they have to keep the same order and length. The two display functions return the event object
 * to continue with and report success through an optional status.
 */
#include "browse/akai/akai_catalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/display_names.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "samplers/akai/akai_reading.h"
#include "screen/item_selection.h"
#include "screen/choice_list.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_lines.h"
#include "screen/event_object.h"

namespace qorv {

namespace {

constexpr std::int32_t kAkaiImageAndFileScreens[] = {2, 9, 10, 11, 22, 23, 284};
constexpr std::int32_t kAkaiVolumeScreens[] = {2, 8, 284};
// Taken off the size of a sample before it is listed, so that the size column shows the sound data
// alone.
constexpr std::uint32_t kAkaiSampleHeaderBytes = 150;
// The information page subtracts the files in the catalogue from this to get the number still
// available.
constexpr int kAkaiMaxDirectoryEntries = 64;

ResultRecord AkaiFamilyName(CallContext& ctx, std::string& out) {
  return GetSamplerTypeName(ctx, kSamplerAkai, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// The caller chooses whether the family name is part of the label; the progress title of
// FindAkaiFiles asks for a kind without it, because it puts the family in front itself.
ResultRecord AkaiTypeLabel(CallContext& ctx, ImageType imageType, int withFamily, std::string& out) {
  return GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, withFamily,
                           kFirstFamilyVariant, out);
}

// Reported when a line index has no counterpart in the list that should run beside the lines. It
// is fatal, since going on would pair a line with the wrong file or read past the end.
ResultRecord CatalogueOutOfStep(int eventType) {
  return MakeResult(1398, 'F',
                    Format("Inconsistency error. The lines of screen %d and its files are out of step. QORV can "
                           "not continue.",
                           eventType));
}

// Makes a catalogue entry for a file that lies on the computer by itself and not inside an Akai
// volume. It is described as one cluster that holds the whole file, which is why lastClusterBytes
// equals the size.
DiskIndexEntry ComputerFileEntry(const std::string& name, int kind, std::uint32_t size) {
  DiskIndexEntry e;
  e.number = 0;
  e.name = name;
  e.typeCode = static_cast<std::uint8_t>(kind);
  e.firstCluster = 1;
  e.clusterCount = 1;
  e.lastClusterBytes = size;
  e.size = size;
  e.state = kAkaiEntrySingleFile;
  return e;
}

// The list kind is compared directly with the type code of an entry, so kAkaiListPrograms,
// kAkaiListSamples and kAkaiListDrums have to keep the same numbers as the matching kAkaiKind
// values.
bool EntryOfKind(const DiskIndexEntry& e, int kind) { return kind == kAkaiListAll || e.typeCode == kind; }

} // namespace

// Maps a list kind to the type of the screen that shows it. An unknown kind gives 0, which
// FindAkaiFiles turns into a fatal result before it pushes anything.
int GetAkaiListEventType(int kind) {
  switch (kind) {
  case kAkaiListPrograms: return 6;
  case kAkaiListSamples: return 7;
  case kAkaiListDrums: return 21;
  case kAkaiListAll: return 3;
  default: return 0;
  }
}

// Replaces the catalogue of the current event object with one for the selection. An image is read
// through its volume data, while single files on the computer become made-up entries. A success
// does not promise a catalogue: an empty selection, or several images at once, also returns
// success.
ResultRecord BuildAkaiItemList(CallContext& ctx, EventObject* current, int* depth) {
  int count = 0, status = 1;
  ResultRecord r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = 393,
                                           .wantedTypes = kAkaiImageAndFileScreens,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportNone,
                                           .showFlag = 1},
                                          &count, &status, &r);
  (void)depth;
  if (found == nullptr) return r;
  // Returns before the reset below, so a catalogue that is already there survives an empty
  // selection.
  if (count == 0) return InitResultRecord();
  const ImageType imageType = GetScreenImageType(ctx, found->type);
  // Dropped first, so that each later return that stores nothing leaves no catalogue of an earlier
  // selection behind. The locations, banks and systems used below are separate members and stay
  // usable even if found and current are the same object.
  current->source.contexts.reset();
  const std::vector<LocationRecord>* locations = found->source.locations.get();
  const std::size_t lines = found->lines.size();

  if (imageType == kImageTypeAkaiFloppyImage || imageType == kImageTypeAkaiHxcImage) {
    // Several images selected: no catalogue, the file lists then refuse.
    if (count != 1) return InitResultRecord();
    // The index of the selected line is also the index of its location; a negative one means that
    // no line is selected.
    const int at = FindSelectedLineIndex(*found);
    if (at < 0 || locations == nullptr || static_cast<std::size_t>(at) >= locations->size())
      return CatalogueOutOfStep(found->type);
    ScreenContextSet& set = current->source.contexts.Set(ScreenContextSet{});
    DiskIndexRecord& record = set.akaiIndex.Set(DiskIndexRecord{});
    r = GetAkaiVolumeMetaData(ctx, (*locations)[static_cast<std::size_t>(at)], &record);
    // A failed read may leave the record partly filled, so it is removed and the file lists
    // refuse.
    if (!r.ok()) current->source.contexts.reset();
    return r;
  }

  DiskIndexRecord record;
  if (imageType == kImageTypeAkaiOs) {
    const std::vector<OsInfo>* systems = found->source.osList.get();
    // Checked once for the whole loop, which then indexes without further tests. Lists longer than
    // the lines are accepted; without lines a null list is no error.
    if (lines > 0 && (systems == nullptr || systems->size() < lines || locations == nullptr ||
                      locations->size() < lines))
      return CatalogueOutOfStep(found->type);
    // Each line becomes an entry, selected or not.
    for (std::size_t i = 0; i < lines; ++i) {
      const OsInfo& os = (*systems)[i];
      // A negative size becomes 0, because the cast would turn -1 into 4294967295.
      const auto size = static_cast<std::uint32_t>(os.size < 0 ? 0 : os.size);
      record.entries.push_back(
          ComputerFileEntry(Format("AKAIOS %s", os.version.c_str()), kAkaiKindOs, size));
    }
  } else {
    const BankList* banks = found->source.banks.get();
    if (lines > 0 &&
        (banks == nullptr || banks->size() < lines || locations == nullptr || locations->size() < lines))
      return CatalogueOutOfStep(found->type);
    for (std::size_t i = 0; i < lines; ++i) {
      const BankListNode& bank = (*banks)[i];
      // The kind comes from the location of each line and not from the screen, so one list can mix
      // programs, samples and drums. A type that is neither program nor sample is entered as
      // drums.
      const int own = (*locations)[i].imageType;
      const int kind = own == kImageTypeAkaiProgram ? kAkaiKindProgram
                       : own == kImageTypeAkaiSample ? kAkaiKindSample
                                                     : kAkaiKindDrums;
      const auto size = static_cast<std::uint32_t>(bank.bankSize < 0 ? 0 : bank.bankSize);
      record.entries.push_back(ComputerFileEntry(bank.name, kind, size));
    }
  }
  // Stored after the checks have passed. Only the entries are filled here; indexData keeps its
  // defaults.
  ScreenContextSet& set = current->source.contexts.Set(ScreenContextSet{});
  set.akaiIndex.Set(std::move(record));
  return InitResultRecord();
}

// Fills an event object that is already pushed with one line per matching entry. The checks and
// labels that can fail come before the lines are cleared, so after a failure the list is as it
// was.
ResultRecord ListFoundAkaiFiles(CallContext& ctx, EventObject* list, int*, const LocationRecord&,
                                const DiskIndexEntryList& entries, int kind) {
  std::string family;
  ResultRecord r = AkaiFamilyName(ctx, family);
  if (!r.ok()) return r;
  std::string kindText = family;
  if (kind != kAkaiListAll) {
    ImageType type{};
    r = GetAkaiFileImageType(ctx, kind, &type);
    if (!r.ok()) return r;
    r = AkaiTypeLabel(ctx, type, kWithFamily, kindText);
    if (!r.ok()) return r;
  }
  // An empty catalogue names just the family, even when one kind was asked for; the message below
  // names the kind, for a catalogue that holds other files.
  if (entries.empty()) return MakeResult(365, 'E', Format("No %s files found.", family.c_str()));
  int count = 0;
  for (const DiskIndexEntry& e : entries)
    if (EntryOfKind(e, kind)) ++count;
  if (count == 0) return MakeResult(364, 'E', Format("No %s files found.", kindText.c_str()));

  list->lines.clear();
  int n = 0;
  for (const DiskIndexEntry& e : entries) {
    if (!EntryOfKind(e, kind)) continue;
    ScreenLine line = NewScreenLine();
    // Numbers run over the matching entries alone: program, sample, program listed as programs get
    // 1 and 2, not 1 and 3.
    line.number = line.lineNumber = ++n;
    line.selected = 0;
    line.ownerType = list->type;
    line.text = e.name;
    line.columns[0] = family;
    line.columns[1] = e.typeCode == kAkaiKindProgram ? " PROGRAM"
                      : e.typeCode == kAkaiKindSample ? " SAMPLE"
                      : e.typeCode == kAkaiKindDrums  ? " DRUMS"
                                                      : " OS";
    if (e.typeCode == kAkaiKindProgram || e.typeCode == kAkaiKindDrums) {
      line.columns[2] = Format("%u Byte", e.size);
    } else {
      // The comparison keeps the unsigned subtraction from wrapping: a size of 100 gives 0 and not
      // 4294967246.
      const std::uint32_t data = e.size > kAkaiSampleHeaderBytes ? e.size - kAkaiSampleHeaderBytes : 0;
      const std::uint32_t kb = data / 1024;
      // Below 1 Kb the bytes are shown, above that the nearest Kb: a size of 2710 leaves 2560
      // bytes, which is 2 Kb and 512 bytes and shows as 3 Kb.
      line.columns[2] = kb == 0 ? Format("%u Byte", data) : Format("%u Kb", kb + (data % 1024 > 511 ? 1 : 0));
    }
    line.columns[3] = Format("(%u Kb)", e.clusterCount);
    list->lines.push_back(line);
  }
  list->lineCount = count;
  list->selectedCount = 0;
  list->columnCount = 4;
  return InitResultRecord();
}

// Checks the selection and the catalogue, pushes a list screen and fills it. On success that list
// is returned on top of the stack; a failure while filling takes it off again before the result is
// shown.
EventObject* FindAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int kind, FlowOutcome* status) {
  if (status != nullptr) *status = FlowOutcome::Done;
  int count = 0, checked = 1;
  ResultRecord r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = 1422,
                                           .wantedTypes = kAkaiVolumeScreens,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportError,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &checked, &r);
  if (checked != 1) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    current->key = 0;
    return current;
  }
  const DiskIndexRecord* catalogue =
      found->source.contexts ? found->source.contexts->akaiIndex.get() : nullptr;
  const int listType = GetAkaiListEventType(kind);
  const int at = FindSelectedLineIndex(*found);
  const std::vector<LocationRecord>* locations = found->source.locations.get();
  std::string family, kindText, mediumText;
  // The first check that fails decides the message. Together they guarantee what the code below
  // relies on while r is ok: a catalogue, a known list type and an index inside the locations.
  if (catalogue == nullptr)
    r = MakeResult(kAkaiEventInfoMissing);
  else if (listType == 0 || !DescribeEventType(ctx, current, listType, {}).ok())
    r = MakeResult(1448, 'F',
                   Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                          listType));
  else if (at < 0 || locations == nullptr || static_cast<std::size_t>(at) >= locations->size())
    r = CatalogueOutOfStep(found->type);
  if (r.ok()) r = AkaiFamilyName(ctx, family);
  if (r.ok() && kind != kAkaiListAll) {
    ImageType type{};
    r = GetAkaiFileImageType(ctx, kind, &type);
    if (r.ok()) r = AkaiTypeLabel(ctx, type, kWithoutFamily, kindText);
  }
  // The index is used only after the checks have passed; otherwise an empty location stands in,
  // and the failure is shown just below.
  const LocationRecord volume = r.ok() ? (*locations)[static_cast<std::size_t>(at)] : LocationRecord{};
  if (r.ok()) r = AkaiTypeLabel(ctx, volume.imageType, kWithFamily, mediumText);
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    EventObject* left = ShowResultScreen(ctx, r, current, 0, depth);
    left->key = 0;
    return left;
  }
  BeginProgressLevel(ctx, Format("FINDING %s %s FILES", family.c_str(), UpperCaseCopy(kindText).c_str()),
                     Format("QORV is looking for %s files on the %s", kindText.c_str(), mediumText.c_str()),
                     "This can take a while", 0, 0);
  ShowProgressLevel(ctx, 0);
  ObjectLists lists;
  lists.locations = current->source.locations;
  lists.banks = current->source.banks;
  // Device and contexts go through copy functions, while locations and banks are assigned
  // directly.
  lists.device = CopyDeviceRecord(ctx, current->source.device);
  lists.contexts = CopyScreenContextSet(ctx, current->source.contexts);
  // Pushed before it is filled, because ListFoundAkaiFiles writes into the object and takes its
  // type as the owner of the lines.
  EventObject* list = PushEventObject(ctx, current, depth, listType, &lists);
  r = ListFoundAkaiFiles(ctx, list, depth, volume, catalogue->entries, kind);
  if (r.ok()) {
    list->key = 0;
    return list;
  }
  if (status != nullptr) *status = FlowOutcome::Failed;
  // The unfilled list is removed first, so that the result screen is shown over the screen the
  // user came from.
  EventObject* below = PopEventObject(ctx, list, depth);
  return ShowResultScreen(ctx, r, below, 0, depth);
}

// Shows a page with the totals of the selected volume, counted from the catalogue without reading
// the volume again. The page is pushed, shown and popped within this call, so the caller gets back
// the event object beneath it.
EventObject* ShowAkaiDiskInformation(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = FlowOutcome::Done;
  int count = 0, checked = 1;
  ResultRecord r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = 1418,
                                           .wantedTypes = kAkaiVolumeScreens,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &checked, &r);
  if (checked != 1) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    current->key = 0;
    return current;
  }
  std::string medium;
  r = AkaiTypeLabel(ctx, GetScreenImageType(ctx, found->type), kWithFamily, medium);
  // Without a catalogue there is nothing to count: refused as the file lists do.
  const DiskIndexRecord* catalogue =
      found->source.contexts ? found->source.contexts->akaiIndex.get() : nullptr;
  if (r.ok() && catalogue == nullptr)
    r = MakeResult(kAkaiEventInfoMissing);
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const DiskIndexData& data = catalogue->indexData;
  DetailTextRecord texts;
  DescribeLocation(ctx, data.location, &texts);
  const std::string name = ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, texts.taggedName, 40);
  int files = 0, programs = 0, samples = 0, drums = 0, systems = 0;
  std::uint64_t used = 0;
  for (const DiskIndexEntry& e : catalogue->entries) {
    // Counts entries of an unknown type code too, so the total can exceed the sum of the four
    // kinds.
    ++files;
    if (e.typeCode == kAkaiKindProgram) ++programs;
    if (e.typeCode == kAkaiKindSample) ++samples;
    if (e.typeCode == kAkaiKindDrums) ++drums;
    if (e.typeCode == kAkaiKindOs) ++systems;
    // Counts whole clusters and not file sizes, as a partly filled last cluster is occupied as
    // well. The cast makes the product 64 bits wide.
    used += static_cast<std::uint64_t>(e.clusterCount) * data.clusterSize;
  }
  const std::int64_t capacity = static_cast<std::int64_t>(data.mediumSize);
  // Signed, so that a catalogue claiming more than the medium holds gives a negative number and
  // not a huge one.
  const std::int64_t available = capacity - static_cast<std::int64_t>(used);
  // A capacity of 0 belongs to no valid volume: shown as 0 % rather than divided by.
  const std::int64_t usedPercent = capacity == 0 ? 0 : static_cast<std::int64_t>(used) * 100 / capacity;
  // Both percentages are cut, not rounded, so they need not add up to 100: 273408 of 819200 bytes
  // used shows 33 % and 66 %.
  const std::int64_t freePercent = capacity == 0 ? 0 : available * 100 / capacity;

  EventObject* page = PushEventObject(ctx, current, depth, kDetailPageType);
  page->lines.clear();
  DetailLines lines(*page);
  if (data.location.imageType == kImageTypeAkaiFloppyDisk)
    lines.Add(20, "Disk in drive:", 19, name);
  else
    lines.Add(20, "Akai disk image:", 40, name);
  lines.Add(20, "Volume name:", 40, data.volumeName);
  lines.Add(20, " ");
  lines.Add(20, "Total capacity:", 19, Format("%lld Bytes", static_cast<long long>(capacity)));
  // The density is judged by capacity alone; exactly 819200 bytes still counts as low.
  lines.Add(20, "", 19, capacity <= 819200 ? "(LOW DENSITY)" : "(HIGH DENSITY)");
  lines.Add(20, " ");
  lines.Add(20, "#Files in use:", 19, Format("%d", files), 20, "#Programs:", 19, Format("%d", programs));
  // The empty first pair keeps this count in the right-hand columns, under the number of programs.
  lines.Add(20, "", 19, "", 20, "#Samples:", 19, Format("%d", samples));
  lines.Add(20, "", 19, "", 20, "#Drum files:", 19, Format("%d", drums));
  lines.Add(20, "", 19, "", 20, "#Operating Systems:", 19, Format("%d", systems));
  lines.Add(20, "#Files available:", 19, Format("%d", kAkaiMaxDirectoryEntries - files));
  lines.Add(20, " ");
  lines.Add(20, "#Bytes in use:", 19, Format("%llu", static_cast<unsigned long long>(used)), 20,
            Format("(%lld %%)", static_cast<long long>(usedPercent)));
  lines.Add(20, "#Bytes available:", 19, Format("%lld", static_cast<long long>(available)), 20,
            Format("(%lld %%)", static_cast<long long>(freePercent)));
  // The page has to stay pushed until this returns, since its lines are what is shown.
  ChooseFromList(ctx, page, Format("%s INFORMATION", UpperCaseCopy(medium).c_str()));
  return PopEventObject(ctx, page, depth);
}

} // namespace qorv
