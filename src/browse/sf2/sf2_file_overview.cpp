/*
 * Fills a screen with the SoundFont 2 files of a folder, one line per file with name, preset and
 * sample counts, date, time and size. A full build lists the files, reads their headers, warns
 * about unusable ones, removes them, makes unique names, sorts, and only then replaces the lines.
 * A resort reorders what the screen already holds without reading files. Lines, locations and the
 * headers in the Sf2FileContext are parallel lists matched by position, so they have to be
 * reordered together.
 */
#include "browse/sf2/sf2_file_overview.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/result_codes.h"
#include "base/progress_sink.h"
#include "browse/overview_folder_files.h"
#include "browse/sf2/sf2_owners.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "samplers/sf2/sf2_file_list.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

constexpr int kSf2OverviewColumns = 6;

struct Sf2OverviewTexts {
  std::string sampler;     // SOUNDFONT2
  std::string label;       // the image type's label
  std::string objectWord;  // "files"
  std::string objectText;  // "target " or the caller's
  std::string titlePrefix; // empty for none
  std::vector<std::string> extensions;
};


// True when the name ends in one of the extensions, which carry their leading dot. An empty list
// matches nothing.
bool Sf2NameHasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return CompareTextEnd(name, e) == 0; });
}

// The warning about one unusable file; false when the user skips the rest.
bool WarnAboutSf2File(CallContext& ctx, EventObject* screen, int* depth, const Sf2OverviewTexts& t,
                      const Sf2FileListEntry& entry) {
  DetailTextRecord text;
  DescribeLocation(ctx, entry.location, &text);
  const NameDisplaySettings& s = PrefTables().FileNameDisplay;
  // The path is shortened so that the subject can stand on one line of its own.
  const std::string subject = "file " + ShortenWithDisplayMode(ctx, s, text.taggedName, 70);
  EventObject* note = PushEventObject(ctx, screen, depth, kPromptScreenType);
  int n = 1;
  SetScreenLine(*note, n++,
                Format("While looking for %s%s %s", t.objectText.c_str(), t.label.c_str(), t.objectWord.c_str()));
  const std::string lead = "QORV detected that";
  // The lead is 18 characters long, so a subject of up to 60 shares its line; a longer one moves
  // to the next. The counter n keeps the following texts directly below in both cases.
  if (lead.size() + 1 + subject.size() < 80) {
    SetScreenLine(*note, n++, lead + " " + subject);
  } else {
    SetScreenLine(*note, n++, lead);
    SetScreenLine(*note, n++, subject);
  }
  // A known reason why the entry is unavailable is preferred; without one the text falls back to
  // the status number.
  const char* reason = UnavailableEntryReason(entry.location.status, entry.location.fullPath);
  SetScreenLine(*note, n++,
                reason != nullptr ? std::string(reason)
                                  : Format("is not a valid %s file. Errorcode = %d.", t.sampler.c_str(),
                                           entry.location.status));
  SetScreenLine(*note, n++, "Press any key to continue or press ESC to skip these warnings...");
  SetScreenLine(*note, n++, "(change Preferences if you never want to see these warnings)");
  bool goOn = true;
  // The note is shown only for files that carry an enabled extension. Others were not claimed to
  // be SoundFont files by their name, so they pass without a prompt and the warnings go on.
  if (Sf2NameHasExtension(entry.location.name, t.extensions)) {
    if (t.titlePrefix.empty())
      ShowWarningPrompt(ctx, note);
    else
      ShowSkippablePrompt(ctx, note, t.titlePrefix + "WARNING");
    // Key Z ends the warnings; other keys go on to the next file.
    goOn = note->key != 'Z';
  }
  // The note was pushed whether or not it was shown, so it is popped on both paths to keep depth
  // balanced.
  PopEventObject(ctx, note, depth);
  return goOn;
}

ResultRecord DescribeSf2Overview(CallContext& ctx, const OverviewBuilderArgs& a, Sf2OverviewTexts& t) {
  ResultRecord r = GetSf2SamplerName(ctx, 1, t.sampler);
  if (!r.ok()) return r;
  r = GetImageTypeLabel(ctx, kImageTypeSoundFontBank, kLongName, kFirstCapital, kAllCapitals, kKeepPunctuation,
                        kWithFamily, kFirstFamilyVariant, t.label);
  if (!r.ok()) return r;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, kImageTypeSoundFontBank, kind);
  if (!r.ok()) return r;
  t.objectWord = kind == 3 || kind == 4 ? "disks" : "files";
  t.objectText = a.mode == 1 ? "target " : "";
  // A qualifier given by the caller replaces the default word, even in mode 1.
  if (IsGivenText(a.qualifier)) t.objectText = a.qualifier;
  if (IsGivenText(a.purposePrefix)) t.titlePrefix = a.purposePrefix;
  ExtensionEnableFlags enabled{};
  GetExtensionEnableFlags(ctx, kImageTypeSoundFontBank, nullptr, &enabled);
  const int count = GetFileExtensionCount(ctx, kImageTypeSoundFontBank);
  // Collects the enabled extensions only, at most 7. The index is also held within the flag array,
  // which may be shorter than the extension count.
  for (int i = 0; i < count && i < static_cast<int>(enabled.size()) && t.extensions.size() < 7; ++i) {
    if (enabled[static_cast<std::size_t>(i)] != 1) continue;
    std::string extension;
    if (GetFileExtensions(ctx, kImageTypeSoundFontBank, -2, i, extension).ok() && !extension.empty())
      t.extensions.push_back("." + extension);
  }
  return r;
}

// Refresh mode: the lines behind the first ones (the special lines) are
// sorted with their locations and headers; nothing is read again.
ResultRecord ResortSf2Lines(CallContext& ctx, EventObject* screen, const OverviewBuilderArgs& a) {
  // A negative count of special lines is taken as none.
  const int first = std::max(a.specialLines, 0);
  const auto fixed = static_cast<std::size_t>(first);
  Sf2FileContext* held = Sf2ContextOf(*screen);
  // With no lines beyond the special ones, or without locations or context, there is nothing to
  // sort and the result is still good.
  if (screen->lineCount <= first || !screen->source.locations || held == nullptr) return InitResultRecord();
  LocationList& all = *screen->source.locations;
  if (screen->lines.size() <= fixed || all.size() <= fixed) return InitResultRecord();
  const auto cut = static_cast<std::ptrdiff_t>(fixed);
  // Sorting works on copies, and the screen is written only after it succeeds, so a failure leaves
  // the old order whole.
  LocationList locations(all.begin() + cut, all.end());
  std::vector<ScreenLine> lines(screen->lines.begin() + cut, screen->lines.end());
  // The held files do not include the special lines, while lines and locations do. With 12 lines
  // of which 2 are special, all three lists must have 10 entries here.
  if (locations.size() != lines.size() || held->files.size() != lines.size())
    return MakeResult(kOverviewCountWrong, Format(kOverviewCountWrongText, kImageTypeSoundFontBank.value(),
                                                  screen->lineCount, first, static_cast<int>(held->files.size())));
  Sf2FileList entries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Sf2FileListEntry e = NewSf2FileListEntry(ctx);
    e.location = locations[i];
    e.header = held->files[i].header;
    entries.push_back(e);
  }
  DisplayNameList names;
  ResultRecord r = MakeNameListFromSf2Items(ctx, entries, names, nullptr);
  if (!r.ok()) return r;
  TakeHostNamesForDisplay(names); // the names serve the display alone
  if (names.size() != lines.size())
    return MakeResult(kOverviewCountWrong, Format(kOverviewCountWrongText, kImageTypeSoundFontBank.value(),
                                                  screen->lineCount, first, static_cast<int>(names.size())));
  // Keeps the names already on the lines, which were made unique when the screen was built, in
  // place of the newly derived ones.
  for (std::size_t i = 0; i < lines.size(); ++i) names[i].displayName = lines[i].text;
  // Keys outside -1 to 5 mean no particular order.
  const int sortMode = a.sortKey < -1 || a.sortKey > 5 ? -1 : a.sortKey;
  ParallelVector<DisplayNameNode> nameList(names);
  ParallelVector<Sf2FileListEntry> entryList(entries);
  SortFlags flags{1, 0, 0, 0, 0, 1, 0, 1, 0};
  ScreenParallelLists lists{nullptr, nullptr, nullptr, nullptr, &nameList, nullptr, &entryList, nullptr};
  // The sort mode becomes 0 for -1, 1 for 0 and 2 for 1 to 5. Names and entries travel along with
  // the lines and locations.
  r = SortScreenLists(ctx, std::clamp(sortMode + 1, 0, 2), a.direction == 1 ? 1 : 0, static_cast<int>(lines.size()),
                      kImageTypeSoundFontBank, &flags, &locations, &lines, first, lists);
  if (!r.ok()) return r;
  std::copy(locations.begin(), locations.end(), all.begin() + cut);
  std::copy(lines.begin(), lines.end(), screen->lines.begin() + cut);
  // The headers must follow their lines, because the detail page of a bank finds its header by the
  // position of the selected line.
  for (std::size_t i = 0; i < entries.size(); ++i) held->files[i].header = entries[i].header;
  return r;
}

} // namespace

// Keeps the text within 10 characters for a five letter label and counts below 100000: 999 gives
// "#Pres: 999", 1234 gives "#Pres:1234" without the blank, and 12999 gives "#Pres: 12K", rounded
// down.
std::string FormatSf2Count(const char* label, std::int32_t count) {
  if (count < 1000) return Format("%s: %d", label, count);
  if (count < 10000) return Format("%s:%d", label, count);
  return Format("%s: %dK", label, count / 1000);
}

// Each stage of the full build runs only while the result is good, so the first failure passes
// through to the end, where the progress is completed before returning.
ResultRecord ShowSf2FileOverview(CallContext& ctx, EventObject* screen, int* depth, const OverviewBuilderArgs& a) {
  const OverviewShares shares = OverviewSharesOf(a);
  const int total = shares.total, listShare = shares.list, nameShare = shares.name, readShare = shares.read;
  const int step = shares.step;
  const bool progress = shares.shown;
  if (a.resortOnly == 1) {
    if (screen->lineCount <= a.specialLines) return InitResultRecord();
    if (progress) BeginProgressStep(ctx, a.progressLevel, step, total, total);
    const ResultRecord resorted = ResortSf2Lines(ctx, screen, a);
    if (resorted.ok() && progress) AdvanceProgress(ctx, 0, a.progressLevel, step, total);
    return resorted;
  }
  if (progress) BeginProgressStep(ctx, a.progressLevel, step, total, total);
  Sf2OverviewTexts t;
  ResultRecord r = DescribeSf2Overview(ctx, a, t);
  const int sortMode = a.sortKey < -1 || a.sortKey > 5 ? -1 : a.sortKey;
  const int direction = a.direction == 1 ? 1 : 0;
  Sf2FileList entries;
  DisplayNameList names;
  // A reference into the screen itself: listing the folder changes the screen's locations at once,
  // before it is known whether the build succeeds.
  LocationList& locations =
      screen->source.locations ? *screen->source.locations : screen->source.locations.Set(LocationList{});
  int count = 0;
  if (r.ok())
    r = ListOverviewFolderFiles(ctx, *screen, a, {kImageTypeSoundFontBank, 1653, 690, t.sampler}, locations, &count);
  if (r.ok()) {
    for (const LocationRecord& l : locations) {
      Sf2FileListEntry e = NewSf2FileListEntry(ctx);
      e.location = l;
      entries.push_back(e);
    }
    r = GetSf2FileDetails(ctx, entries,
                          {.progressOn = a.progressShown,
                           .progressLevel = a.progressLevel,
                           .progressStep = a.progressStart,
                           .progressShare = readShare});
    if (progress) AdvanceProgress(ctx, 0, a.progressLevel, step, listShare + readShare);
  }
  // Has to come before the invalid entries are removed, since the warnings are about those. Status
  // 1 marks a valid file.
  if (r.ok() && a.invalidFileWarnings == 1) {
    bool any = false;
    for (const Sf2FileListEntry& e : entries) {
      if (e.location.status == 1) continue;
      any = true;
      if (!WarnAboutSf2File(ctx, screen, depth, t, e)) break;
    }
    if (any && progress) AdvanceProgress(ctx, 1, a.progressLevel, step, listShare + readShare);
  }
  if (r.ok()) {
    r = KeepValidSf2FileEntries(ctx, entries, &count);
    const bool none = std::none_of(entries.begin(), entries.end(),
                                   [](const Sf2FileListEntry& e) { return e.location.status == 1; });
    // Entries can remain without one of them being valid, so both the count and the statuses are
    // checked. An empty result is reported as an error and not as an empty screen.
    if (r.ok() && (count == 0 || none)) r = MakeResult(799, 'E', Format("No %s files found !", t.sampler.c_str()));
  }
  if (r.ok()) {
    // Rebuilt from the remaining entries, so that location and entry at the same position belong
    // to the same file again.
    locations.clear();
    for (const Sf2FileListEntry& e : entries) locations.push_back(e.location);
    r = MakeNameListFromSf2Items(ctx, entries, names, nullptr);
    TakeHostNamesForDisplay(names); // the names serve the display alone
    if (r.ok())
      r = MakeUniqueDisplayNames(ctx, 1, PrefTables().FileNameDisplay, &names, nullptr,
                                 {.progressOn = a.progressShown,
                                  .progressLevel = a.progressLevel,
                                  .progressStep = a.progressStart,
                                  .progressShare = nameShare});
  }
  // Without a sort key and in ascending direction the order of the listing is kept. A descending
  // direction alone still sorts, with key 0.
  if (r.ok() && (sortMode != -1 || direction != 0) && count > 0) {
    const int key = std::clamp(sortMode + 1, 0, 2);
    ParallelVector<DisplayNameNode> nameList(names);
    ParallelVector<Sf2FileListEntry> entryList(entries);
    SortFlags flags{0, 0, 0, 0, 0, 1, 0, 1, 0};
    ScreenParallelLists lists{nullptr, nullptr, nullptr, nullptr, &nameList, nullptr, &entryList, nullptr};
    // No lines are passed, because they are created below from the sorted entries; a resort passes
    // the existing ones.
    r = SortScreenLists(ctx, key, direction, count, kImageTypeSoundFontBank, &flags, &locations, nullptr, 0, lists);
  }
  // Done before the result is checked, so the progress step is also completed after a failure.
  if (progress) AdvanceProgress(ctx, 0, a.progressLevel, step, total);
  if (!r.ok()) return r;
  Sf2FileContext& held = EnsureSf2Context(ctx, *screen);
  // The old headers go before the new ones are added; otherwise the positions of lines and headers
  // would no longer match.
  FreeSf2FileInfoList(ctx, held.files);
  screen->lines.clear();
  for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i) {
    const Sf2FileListEntry& e = entries[i];
    ScreenLine line = NewScreenLine();
    line.number = static_cast<std::int32_t>(i) + 1;
    line.lineNumber = line.number;
    line.ownerType = screen->type;
    line.selected = 0;
    line.text = names[i].displayName;
    // The bank name from the header is cut to 10 columns; the display name in the text is what
    // identifies the file.
    line.columns[0] = FitTextToColumns(ctx, e.header.name, 10, 0, 0);
    line.columns[1] = FormatSf2Count("#Pres", e.header.presetCount);
    line.columns[2] = FormatSf2Count("#Samp", e.header.sampleCount);
    line.columns[3] = FormatSystemTime(ctx, 1, e.location.modified);
    line.columns[4] = FormatSystemTime(ctx, 2, e.location.modified);
    line.columns[5] = FormatSizeText(ctx, 0, 1, e.location.sizeHigh, e.location.sizeLow, 0);
    screen->lines.push_back(line);
    Sf2FileInfo info = NewSf2FileInfo(ctx);
    info.header = e.header;
    held.files.push_back(info);
  }
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  // Must agree with the columns filled above, 0 to 5.
  screen->columnCount = kSf2OverviewColumns;
  return r;
}

} // namespace qorv
