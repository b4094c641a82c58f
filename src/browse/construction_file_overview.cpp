/*
 * Fills a list screen with the construction files of a folder, one line each, or re-sorts the
 * lines it already has. A fresh scan collects locations, loads a record for each, drops the
 * invalid files, derives unique names, sorts, and only then writes the lines. Locations, records,
 * names and lines are parallel lists matched by index, so a step that drops or moves entries has
 * to do so in all that exist by then. The locations are filled in place in the screen's source,
 * while the records are moved into its internal-bank context as the last step.
 */
#include "browse/construction_file_overview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/overview_folder_files.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "internal/construction_file.h"
#include "media/location_text.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/construction_record.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// Target, presets, samples, date, time and size. It has to stay one more than the highest column
// index written in the line loop below.
constexpr int kChooserColumns = 6;

// Wording for the warnings and messages, filled by DescribeChooser before the scan starts.
struct ChooserTexts {
  std::string typeName;    // the construction file type's name
  std::string objectWord;  // "files"
  std::string objectText;  // "target " or the caller's
  std::string titlePrefix; // empty for none
  // Enabled extensions with their leading dot, seven at most.
  std::vector<std::string> extensions;
};


// The warning about one invalid file; false when the user skips the rest.
bool WarnAboutConstructionFile(CallContext& ctx, EventObject* screen, int* depth, const ChooserTexts& t,
                               const LocationRecord& location, std::int32_t status) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  const NameDisplaySettings& s = PrefTables().FileNameDisplay;
  // With "file " in front, a name cut to 70 makes 75 characters, which still fits on a line of its
  // own.
  const std::string subject = "file " + ShortenWithDisplayMode(ctx, s, text.taggedName, 70);
  EventObject* note = PushEventObject(ctx, screen, depth, kPromptScreenType);
  // The line number runs along because the subject takes either no line of its own or one; the
  // later lines move down with it.
  int n = 1;
  SetScreenLine(*note, n++,
                Format("While looking for %s%s %s", t.objectText.c_str(), t.typeName.c_str(), t.objectWord.c_str()));
  const std::string lead = "QORV detected that";
  // The lead has 18 characters, so lead, blank and subject share a line while the subject has at
  // most 60, that is a name of up to 55.
  if (lead.size() + 1 + subject.size() < 80) {
    SetScreenLine(*note, n++, lead + " " + subject);
  } else {
    SetScreenLine(*note, n++, lead);
    SetScreenLine(*note, n++, subject);
  }
  // A known reason replaces the general sentence; only without one is the bare status printed as
  // the error code.
  const char* reason = UnavailableEntryReason(status, location.fullPath);
  SetScreenLine(*note, n++,
                reason != nullptr ? std::string(reason)
                                  : Format("is not a valid %s file. Errorcode = %d.", t.typeName.c_str(), status));
  SetScreenLine(*note, n++, "Press any key to continue or press ESC to skip these warnings...");
  SetScreenLine(*note, n++, "(change Preferences if you never want to see these warnings)");
  if (t.titlePrefix.empty())
    ShowWarningPrompt(ctx, note);
  else
    ShowSkippablePrompt(ctx, note, t.titlePrefix);
  // The key has to be read before the note is popped. 'Z' stops the warnings, and any other key
  // goes on to the next invalid file.
  const bool goOn = note->key != 'Z';
  PopEventObject(ctx, note, depth);
  return goOn;
}

// A failure to get the type name or the object kind is returned and keeps the scan from starting.
// An extension that cannot be read is merely left out.
ResultRecord DescribeChooser(CallContext& ctx, const OverviewBuilderArgs& a, ChooserTexts& t) {
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerConstruction,
                                      {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                      nullptr, &t.typeName, nullptr);
  if (!r.ok()) return r;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, kImageTypeConstruction, kind);
  if (!r.ok()) return r;
  t.objectWord = kind == 3 || kind == 4 ? "disks" : "files";
  t.objectText = a.mode == 1 ? "target " : "";
  // Set after the mode's own word, so a qualifier given by the caller wins over "target ".
  if (IsGivenText(a.qualifier)) t.objectText = a.qualifier;
  if (IsGivenText(a.purposePrefix)) t.titlePrefix = a.purposePrefix;
  ExtensionEnableFlags enabled{};
  GetExtensionEnableFlags(ctx, kImageTypeConstruction, nullptr, &enabled);
  const int count = GetFileExtensionCount(ctx, kImageTypeConstruction);
  // The index reads both the extension list and the flag array, so both sizes bound it. Disabled
  // extensions are skipped and do not count towards the seven.
  for (int i = 0; i < count && i < static_cast<int>(enabled.size()) && t.extensions.size() < 7; ++i) {
    if (enabled[static_cast<std::size_t>(i)] != 1) continue;
    std::string extension;
    if (GetFileExtensions(ctx, kImageTypeConstruction, -2, i, extension).ok() &&
        !extension.empty())
      t.extensions.push_back("." + extension);
  }
  return r;
}

// A type whose name cannot be found gives an empty text fitted to the column, so one odd record
// does not fail the whole list.
std::string TargetColumn(CallContext& ctx, const ConstructionRecord& record) {
  std::string name;
  if (!GetSamplerTypeName(ctx, record.header.targetSamplerType, {.wording = {.keepPunctuation = kKeepPunctuation}},
                          nullptr, &name, nullptr)
           .ok())
    name.clear();
  return FitTextToWidth(ctx, name, 10, 0, 0);
}

// Refresh mode: the lines behind the first ones (built already) get their
// names anew and are sorted with their locations and records; nothing is
// read again.
ResultRecord ResortConstructionLines(CallContext& ctx, EventObject* screen, const OverviewBuilderArgs& a) {
  // A negative count of special lines is taken as 0.
  const int first = std::max(a.specialLines, 0);
  const auto fixed = static_cast<std::size_t>(first);
  // With nothing behind the first lines, or no locations, there is nothing to sort and the call
  // succeeds.
  if (screen->lineCount <= first || !screen->source.locations) return InitResultRecord();
  LocationList& all = *screen->source.locations;
  if (screen->lines.size() <= fixed || all.size() <= fixed) return InitResultRecord();
  const auto cut = static_cast<std::ptrdiff_t>(fixed);
  // Locations and lines are sorted as copies of the tail. Until they are copied back, a failure
  // leaves those of the screen as they were.
  LocationList locations(all.begin() + cut, all.end());
  std::vector<ScreenLine> lines(screen->lines.begin() + cut, screen->lines.end());
  // The records stand for the files only; with the first lines' entries
  // they are stepped past as well.
  ConstructionRecordList empty;
  // Without an internal-bank context the empty list stands in; the count check further down then
  // reports a mismatch, as there are lines but no records.
  ConstructionRecordList* held = screen->source.contexts && screen->source.contexts->internalBank
                                     ? &screen->source.contexts->internalBank->records
                                     : &empty;
  // With 2 first lines and 10 locations, 10 records mean that the first 2 are skipped, while 8
  // records already start at the first file.
  const std::size_t skip = held->size() == all.size() ? fixed : 0;
  ConstructionRecordList records;
  for (std::size_t i = skip; i < held->size(); ++i) records.push_back(std::move((*held)[i]));
  // Moving out leaves null pointers behind. The resize drops them, so the list holds just the
  // skipped records until the others are appended again.
  held->resize(skip);
  DisplayNameList names;
  ResultRecord r = MakeNameListFromLocations(ctx, locations, names, nullptr);
  TakeHostNamesForDisplay(names); // the names serve the display alone
  if (r.ok()) r = MakeUniqueDisplayNames(ctx, 1, PrefTables().FileNameDisplay, &names, nullptr, {});
  // The sort moves names, lines and records in step, so their counts must agree before it may run.
  if (r.ok() && (names.size() != lines.size() || records.size() != lines.size()))
    r = MakeResult(kOverviewCountWrong,
                   Format(kOverviewCountWrongText,
                          kImageTypeConstruction.value(), screen->lineCount, first, static_cast<int>(names.size())));
  if (r.ok()) {
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].text = names[i].displayName;
    // Shifts the key up by one and caps it: -1 gives 0, 0 gives 1, and 1 or more gives 2.
    const int key = std::clamp(a.sortKey + 1, 0, 2);
    ParallelVector<DisplayNameNode> nameList(names);
    ParallelVector<std::unique_ptr<ConstructionRecord>> recordList(records);
    SortFlags flags{1, 0, 0, 0, 0, 1, 0, 1, 0};
    ScreenParallelLists lists{nullptr, nullptr, nullptr, nullptr, &nameList, nullptr, &recordList, nullptr};
    r = SortScreenLists(ctx, key, a.direction == 1 ? 1 : 0, static_cast<int>(lines.size()),
                        kImageTypeConstruction, &flags, &locations, &lines, first, lists);
  }
  // Copied back only after a successful sort; the sizes are unchanged, so the tail is overwritten
  // exactly.
  if (r.ok()) {
    std::copy(locations.begin(), locations.end(), all.begin() + cut);
    std::copy(lines.begin(), lines.end(), screen->lines.begin() + cut);
  }
  // The records go back in either case, sorted or as they were.
  for (std::unique_ptr<ConstructionRecord>& record : records) held->push_back(std::move(record));
  return r;
}

} // namespace

std::string FormatConstructionCount(const char* label, std::int32_t count) {
  // Whole division cuts the rest off: 999 stays "999", while 1000 and 1999 both give "1K".
  if (count >= 1000) return Format("%s: %dK", label, count / 1000);
  return Format("%s: %d", label, count);
}

// Each step runs only while r is ok, so the first failure skips the later ones but still reaches
// the closing progress call and the release of the records.
ResultRecord ShowConstructionFileOverview(CallContext& ctx, EventObject* screen, int* depth,
                                          const OverviewBuilderArgs& a) {
  const OverviewShares shares = OverviewSharesOf(a);
  const int total = shares.total, listShare = shares.list, nameShare = shares.name, readShare = shares.read;
  const int step = shares.step;
  const bool progress = shares.shown;
  if (a.resortOnly == 1) {
    // Returns before the progress step is begun, so no step is left open when there is nothing to
    // sort.
    if (screen->lineCount <= a.specialLines) return InitResultRecord();
    if (progress) BeginProgressStep(ctx, a.progressLevel, step, total, total);
    const ResultRecord resorted = ResortConstructionLines(ctx, screen, a);
    if (resorted.ok() && progress) AdvanceProgress(ctx, 0, a.progressLevel, step, total);
    return resorted;
  }
  if (progress) BeginProgressStep(ctx, a.progressLevel, step, total, total);
  ChooserTexts t;
  ResultRecord r = DescribeChooser(ctx, a, t);
  // Keys outside -1 to 5 count as -1, which stands for no key of its own.
  const int sortKey = a.sortKey < -1 || a.sortKey > 5 ? -1 : a.sortKey;
  const int direction = a.direction == 1 ? 1 : 0;
  ConstructionRecordList records;
  DisplayNameList names;
  // A reference into the screen's source, created when missing: the scan writes straight into it,
  // and a later failure does not bring the former list back.
  LocationList& locations =
      screen->source.locations ? *screen->source.locations : screen->source.locations.Set(LocationList{});
  int count = 0;
  if (r.ok())
    r = ListOverviewFolderFiles(ctx, *screen, a, {kImageTypeConstruction, 1654, 1319, t.typeName}, locations, &count);
  if (r.ok()) {
    // From here on records[i] belongs to locations[i].
    r = LoadConstructionFileDetails(ctx, locations, &records,
                                    {.progressOn = a.progressShown,
                                     .progressLevel = a.progressLevel,
                                     .progressStep = a.progressStart,
                                     .progressShare = readShare});
    if (progress) AdvanceProgress(ctx, 0, a.progressLevel, step, listShare + readShare);
  }
  // The warnings have to come before the invalid files are dropped, since they need their status
  // and location.
  if (r.ok() && a.invalidFileWarnings == 1) {
    for (std::size_t i = 0; i < records.size() && i < locations.size(); ++i) {
      if (records[i]->header.version == kConstructionFileValid) continue;
      // Leaving the loop ends only the warnings; the remaining invalid files are still dropped
      // below.
      if (!WarnAboutConstructionFile(ctx, screen, depth, t, locations[i], records[i]->header.version)) break;
    }
  }
  if (r.ok()) {
    // Drops entries from both lists and updates the count. The names are made afterwards, so they
    // match what is left.
    KeepValidConstructionFiles(ctx, locations, records, &count);
    if (count == 0) r = MakeResult(1320, 'E', Format("No %s files found !", t.typeName.c_str()));
  }
  if (r.ok()) {
    r = MakeNameListFromLocations(ctx, locations, names, nullptr);
    TakeHostNamesForDisplay(names); // the names serve the display alone
    if (r.ok())
      r = MakeUniqueDisplayNames(ctx, 1, PrefTables().FileNameDisplay, &names, nullptr,
                                 {.progressOn = a.progressShown,
                                  .progressLevel = a.progressLevel,
                                  .progressStep = a.progressStart,
                                  .progressShare = nameShare});
  }
  // Only key -1 together with direction 0 keeps the scan's order; key -1 with direction 1 is
  // sorted by key 0.
  if (r.ok() && (sortKey != -1 || direction != 0) && count > 0) {
    const int key = std::clamp(sortKey + 1, 0, 2);
    ParallelVector<DisplayNameNode> nameList(names);
    ParallelVector<std::unique_ptr<ConstructionRecord>> recordList(records);
    SortFlags flags{0, 0, 0, 0, 0, 1, 0, 1, 0};
    ScreenParallelLists lists{nullptr, nullptr, nullptr, nullptr, &nameList, nullptr, &recordList, nullptr};
    // No lines are passed, as they are built from the sorted lists further down; the refresh path
    // has to pass them.
    r = SortScreenLists(ctx, key, direction, count, kImageTypeConstruction, &flags, &locations, nullptr, 0,
                        lists);
  }
  if (progress) AdvanceProgress(ctx, 0, a.progressLevel, step, total);
  // The old lines are cleared only past this point, so a failure here returns without replacing
  // them.
  if (!r.ok()) {
    FreeConstructionRecordList(ctx, records);
    return r;
  }
  screen->lines.clear();
  for (std::size_t i = 0; i < records.size() && i < names.size() && i < locations.size(); ++i) {
    const ConstructionRecord& record = *records[i];
    const LocationRecord& location = locations[i];
    ScreenLine line = NewScreenLine();
    line.number = static_cast<std::int32_t>(i) + 1;
    line.lineNumber = line.number;
    line.ownerType = screen->type;
    line.text = names[i].displayName;
    // A valid file without a bank gets "(empty)" as its target and no counts; date, time and size
    // are still filled.
    if (!record.bank) {
      line.columns[0] = "(empty)";
    } else {
      line.columns[0] = TargetColumn(ctx, record);
      line.columns[1] = FormatConstructionCount("#Pres", record.bank->presetCount);
      line.columns[2] = FormatConstructionCount("#Samp", record.bank->sampleCount);
    }
    line.columns[3] = FormatSystemTime(ctx, 1, location.modified);
    line.columns[4] = FormatSystemTime(ctx, 2, location.modified);
    line.columns[5] = FormatSizeText(ctx, 0, 1, location.sizeHigh, location.sizeLow, 0);
    screen->lines.push_back(line);
  }
  if (!screen->source.contexts) screen->source.contexts = NewScreenContextSet(ctx);
  InternalBankHolder held;
  held.records = std::move(records);
  // Has to follow the loop, which still reads the records. Their order is kept, so the record at
  // index n belongs to line n + 1.
  screen->source.contexts->internalBank.Set(std::move(held));
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->columnCount = kChooserColumns;
  return r;
}

} // namespace qorv
