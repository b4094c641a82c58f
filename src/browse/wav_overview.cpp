/*
 * Fills a screen with the WAV files of a folder, or sorts anew the list it already shows.
 * BuildWavOverviewList corrects the request and then takes one of two ways: the full build scans
 * the folder, reads the file details, warns about unusable files, drops them, makes display names,
 * sorts and writes the lines, while the re-sort rearranges existing lines without reading the
 * folder. The records in screen->source.wavRecords and the entries of screen->lines run in
 * parallel, so whatever moves or removes an entry in one must do the same in the other. The two
 * column formatters depend on nothing but the record they are given.
 */
#include "browse/wav_overview.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/wav_screen_lists.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "wav/wav_folder_scan.h"

namespace qorv {
namespace {

// The longest length shown in milliseconds, seven digits; above it the column changes to seconds.
constexpr std::uint64_t kLongestMsLength = 9999999;

// Wording for the warnings and messages of one full build. A re-sort does not fill it.
struct WavOverviewTexts {
  std::string label;       // the image type's label
  std::string noun;        // "disks" or "files"
  std::string wavName;     // the WAV sampler name
  std::string targetWord;  // "target ", the prefix text or nothing
  std::string titlePrefix; // empty: the plain warning prompt
  // Each with its leading dot, at most seven.
  std::vector<std::string> reportExtensions;
};

// A failed label, kind or sampler name ends the build, but an extension that cannot be had is just
// left out of the report set.
ResultRecord DescribeWavOverview(CallContext& ctx, const OverviewBuilderArgs& args, WavOverviewTexts* t) {
  ResultRecord r = GetImageTypeLabel(ctx, kWavImageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     kWithFamily, kFirstFamilyVariant, t->label);
  if (!r.ok()) return r;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, kWavImageType, kind);
  if (!r.ok()) return r;
  t->noun = kind == 3 || kind == 4 ? "disks" : "files";
  r = GetSamplerTypeName(ctx, kSamplerWav, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                         nullptr, &t->wavName, nullptr);
  if (!r.ok()) return r;
  // A qualifier given by the caller wins over the mode. The word is printed directly before the
  // label, so "target " brings its own blank.
  t->targetWord = IsGivenText(args.qualifier) ? args.qualifier : args.mode == 1 ? "target " : "";
  t->titlePrefix = IsGivenText(args.purposePrefix) ? args.purposePrefix : "";
  // Only files with an extension of the report set are warned about.
  ExtensionEnableFlags reportInvalid{};
  GetExtensionEnableFlags(ctx, kWavImageType, nullptr, &reportInvalid);
  const int count = GetFileExtensionCount(ctx, kWavImageType);
  // i indexes both the flags and the extensions of the image type, so it has to stay below the
  // size of either.
  for (int i = 0; i < count && i < static_cast<int>(reportInvalid.size()) && t->reportExtensions.size() < 7; ++i) {
    if (reportInvalid[static_cast<std::size_t>(i)] == 0) continue;
    std::string extension;
    if (!GetFileExtensions(ctx, kWavImageType, -2, i, extension).ok() || extension.empty()) continue;
    t->reportExtensions.push_back("." + extension);
  }
  return r;
}

// With an empty extension list nothing matches, and so no warning is shown at all.
bool EndsWithReportExtension(const std::string& name, const std::vector<std::string>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return CompareTextEnd(name, e) == 0; });
}

// One warning about an unusable file; false when the user leaves with ESC.
bool WarnAboutWavFile(CallContext& ctx, EventObject* screen, int* depth, const WavOverviewTexts& t,
                      const WavFileRecord& w) {
  EventObject* note = PushEventObject(ctx, screen, depth, kPromptScreenType);
  const NameDisplaySettings& s = PrefTables().FileNameDisplay;
  const std::string name =
      ShortenWithDisplayMode(ctx, s, w.name, 70);
  SetScreenLine(*note, 1, Format("While looking for %s%s %s, QORV detected that", t.targetWord.c_str(),
                                 t.label.c_str(), t.noun.c_str()));
  SetScreenLine(*note, 2, Format("%s file %s", t.wavName.c_str(), name.c_str()));
  SetScreenLine(*note, 3, "can not be processed by QORV.");
  SetScreenLine(*note, 4, WavUnusableReason(w, t.wavName));
  SetScreenLine(*note, 5, "Press any key to continue or press ESC to skip these warnings...");
  SetScreenLine(*note, 6, "(change Preferences if you never want to see these warnings)");
  bool goOn = true;
  // The note is shown only for an extension of the report set. For other files it is popped unseen
  // and the result stays true, so the warnings for later files go on.
  if (EndsWithReportExtension(w.name, t.reportExtensions)) {
    if (t.titlePrefix.empty())
      ShowWarningPrompt(ctx, note);
    else
      ShowSkippablePrompt(ctx, note, t.titlePrefix + "WARNING");
    // Any key value but 'D' counts as leaving and silences the remaining warnings.
    goOn = note->key == 'D';
  }
  PopEventObject(ctx, note, depth);
  return goOn;
}

// Shifts the screen's key by one and limits it: -1 becomes 0, 0 becomes 1, and 1 or more becomes
// 2.
int WavSortKey(int sortSelector) { return std::clamp(sortSelector + 1, 0, 2); }

// The old lines are discarded before the scan, so a build that fails later leaves the screen
// without lines.
ResultRecord FullWavBuild(CallContext& ctx, EventObject* screen, int* depth, const OverviewBuilderArgs& a,
                          const WavOverviewTexts& t, int columns) {
  const int step = a.progressStart + 1;
  // The header share takes what the two divisions leave, so the three always add up to the span:
  // 100 splits into 5 for the scan, 85 for the headers and 10 for the names.
  const int scanShare = a.progressSpan / 20;
  const int nameShare = a.progressSpan / 10;
  const int headerShare = a.progressSpan - scanShare - nameShare;
  if (a.progressShown == 1) BeginProgressStep(ctx, a.progressLevel, step, a.progressSpan, a.progressSpan);
  std::string folder = a.folder.empty() ? GetTypeFolder(ctx, kWavImageType) : a.folder;
  // The emptiness test comes first because back() on an empty string is undefined.
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(1655, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
  // A reference into the screen's own source: the scan, the filter and the sort below all work
  // directly on the list that the screen keeps.
  WavRecordList& records =
      screen->source.wavRecords ? *screen->source.wavRecords : screen->source.wavRecords.Set(WavRecordList{});
  records.clear();
  screen->lines.clear();
  screen->lineCount = 0;
  int count = 0;
  ResultRecord r = ScanFolderForWavFiles(ctx, folder, records, &count,
                                         {.progressOn = a.progressShown,
                                          .progressLevel = a.progressLevel,
                                          .progressStep = a.progressStart,
                                          .progressShare = scanShare});
  if (!r.ok()) return r;
  if (a.progressShown == 1) AdvanceProgress(ctx, 0, a.progressLevel, step, scanShare);
  if (count == 0 || records.empty()) return MakeResult(152, 'E', Format("No %s files found.", t.wavName.c_str()));
  r = LoadWavListDetails(ctx, records,
                         {.progressOn = a.progressShown,
                          .progressLevel = a.progressLevel,
                          .progressStep = a.progressStart,
                          .progressShare = headerShare});
  if (!r.ok()) return r;
  if (a.progressShown == 1) AdvanceProgress(ctx, 0, a.progressLevel, step, scanShare + headerShare);
  if (a.invalidFileWarnings == 1) {
    bool warn = true;
    bool anyUnusable = false;
    // This has to run before KeepValidWavRecords, which removes the records it reports. After ESC
    // the loop runs on without further prompts.
    for (const WavFileRecord& w : records) {
      if (w.status == kWavValid) continue;
      anyUnusable = true;
      if (warn) warn = WarnAboutWavFile(ctx, screen, depth, t, w);
    }
    if (anyUnusable && a.progressShown == 1) AdvanceProgress(ctx, 1, a.progressLevel, step, scanShare + headerShare);
  }
  // Names are made from what is left here, so that names[i] belongs to records[i].
  KeepValidWavRecords(ctx, records, &count);
  if (count == 0 || std::none_of(records.begin(), records.end(), [](const WavFileRecord& w) {
        return w.status == kWavValid;
      }))
    return MakeResult(207, 'E', Format("No %s files found.", t.wavName.c_str()));
  DisplayNameList names;
  r = MakeNameListFromWavList(ctx, records, names, nullptr);
  if (!r.ok()) return r;
  TakeHostNamesForDisplay(names); // the names serve the display alone
  // A copy, so the change below applies to this list and leaves the user's preferences alone.
  NameDisplaySettings settings = PrefTables().FileNameDisplay;
  // With several extensions in the list, such as .wav and .wave, the extension is shown whatever
  // the preference says; otherwise two files could differ in nothing visible.
  if (CountDistinctExtensions(ctx, 0, names) > 1) {
    settings.IgnoreExtension = 0;
    settings.ShowExtension = 1;
  }
  r = MakeUniqueDisplayNames(ctx, 1, settings, &names, nullptr,
                             {.progressOn = a.progressShown,
                              .progressLevel = a.progressLevel,
                              .progressStep = a.progressStart,
                              .progressShare = nameShare});
  if (!r.ok()) return r;
  // The scan order is kept only with no sort key and a direction other than 1. Key -1 with
  // direction 1 is sorted too, as key 0.
  if (a.sortKey != -1 || a.direction == 1) {
    r = SortWavScreenLists(ctx, WavSortKey(a.sortKey), a.direction, static_cast<int>(records.size()), kWavImageType,
                           records, nullptr, 0, &names);
    if (!r.ok()) return r;
  }
  if (a.progressShown == 1) AdvanceProgress(ctx, 0, a.progressLevel, step, a.progressSpan);
  // The lines are made after the sort, so line i is numbered i + 1 and describes records[i].
  for (std::size_t i = 0; i < records.size(); ++i) {
    const WavFileRecord& w = records[i];
    ScreenLine line = NewScreenLine();
    line.number = static_cast<std::int32_t>(i + 1);
    line.lineNumber = line.number;
    line.ownerType = screen->type;
    line.text = i < names.size() ? names[i].displayName : w.name;
    // With six columns the length, rate and layout take 0 to 2 and push the time texts and the
    // size to 3 to 5; with three columns these start at 0.
    std::size_t c = 0;
    if (columns == 6) {
      line.columns[c++] = FormatWavLengthColumn(w);
      line.columns[c++] = Format("%d Hz", w.sampleRate);
      line.columns[c++] = FormatWavLayoutColumn(w);
    }
    line.columns[c++] = FormatSystemTime(ctx, 1, w.modifiedTime);
    line.columns[c++] = FormatSystemTime(ctx, 2, w.modifiedTime);
    line.columns[c] = FormatSizeText(ctx, 0, 1, w.sizeHigh, w.sizeLow, 0);
    screen->lines.push_back(line);
  }
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->columnCount = columns;
  return r;
}

// Re-sorts the lines behind the first line index with their records.
ResultRecord ResortWavLines(CallContext& ctx, EventObject* screen, const OverviewBuilderArgs& a) {
  // That many leading lines keep their place; a negative count is taken as 0.
  const int first = std::max(a.specialLines, 0);
  const auto fixed = static_cast<std::size_t>(first);
  if (screen->lineCount <= first || !screen->source.wavRecords) return InitResultRecord();
  WavRecordList& all = *screen->source.wavRecords;
  if (screen->lines.size() <= fixed || all.size() <= fixed) return InitResultRecord();
  const auto cut = static_cast<std::ptrdiff_t>(fixed);
  // Records and lines are cut at the same index, so the record list must have an entry for each
  // fixed line too. The sort works on copies, and a failure before the copying back leaves the
  // screen as it was.
  WavRecordList records(all.begin() + cut, all.end());
  std::vector<ScreenLine> lines(screen->lines.begin() + cut, screen->lines.end());
  DisplayNameList names;
  ResultRecord r = MakeNameListFromWavList(ctx, records, names, nullptr);
  if (!r.ok()) return r;
  TakeHostNamesForDisplay(names);
  // Fewer or more names than lines means that records and lines no longer run in parallel, and
  // sorting would attach files to the wrong lines.
  if (names.size() != lines.size())
    return MakeResult(2341, 'F',
                      Format("Inconsistency error. Number of items in overview is wrong. Reasoncode is %d/%d/%d/%d. "
                             "QORV can not continue",
                             kWavImageType.value(), screen->lineCount, first, static_cast<int>(names.size())));
  // The sort gets the names as they stand on the screen, since the unique names of the full build
  // are not made again here.
  for (std::size_t i = 0; i < lines.size(); ++i) names[i].displayName = lines[i].text;
  r = SortWavScreenLists(ctx, WavSortKey(a.sortKey), a.direction, static_cast<int>(lines.size()), kWavImageType,
                         records, &lines, first, &names);
  if (!r.ok()) return r;
  std::copy(records.begin(), records.end(), all.begin() + cut);
  std::copy(lines.begin(), lines.end(), screen->lines.begin() + cut);
  return r;
}

} // namespace

// dataEnd is the last byte of the sample data, not the one after it, hence the + 1. With 16 bits,
// two channels and 44100 Hz a second takes 176400 bytes, so 441000 bytes give "2500 ms". A header
// that yields a rate of 0 gives "0 ms" instead of a division by zero.
std::string FormatWavLengthColumn(const WavFileRecord& w) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(w.dataEnd - w.dataStart) + 1;
  const std::uint64_t rate = static_cast<std::uint64_t>(static_cast<std::uint32_t>(w.bitsPerSample / 8)) *
                             static_cast<std::uint32_t>(w.channels) * static_cast<std::uint32_t>(w.sampleRate);
  // Multiplied first in 64 bits: dividing first would drop the fraction of a second.
  const std::uint64_t ms = rate == 0 ? 0 : bytes * 1000 / rate;
  // 9999999 is still shown in ms, while 10000000 becomes "10000 sec"; the rest of a second is cut
  // off.
  if (ms <= kLongestMsLength) return Format("%llu ms", static_cast<unsigned long long>(ms));
  return Format("%llu sec", static_cast<unsigned long long>(ms / 1000));
}

std::string FormatWavLayoutColumn(const WavFileRecord& w) {
  std::string word = w.channels == 1 ? "mono" : "stereo";
  if (w.loopsKept <= 0) return word;
  // Padding to seven places lines up the loop marks: "mono   Lp>" stands above "stereo Lps".
  word.resize(7, ' ');
  if (w.loopsKept >= 2) return word + "Lps";
  // With a single loop the first entry of each direction is tested in turn; if none is marked as
  // used, the mark for a forward loop is shown.
  if (w.loops[kLoopForward][0].used == 1) return word + "Lp>";
  if (w.loops[kLoopBackward][0].used == 1) return word + "Lp<";
  if (w.loops[kLoopAlternating][0].used == 1) return word + "Lp~";
  return word + "Lp>";
}

// Works on a corrected copy of the request: a resortOnly other than 1 means a full build, and an
// unknown direction becomes 0.
ResultRecord BuildWavOverviewList(CallContext& ctx, EventObject* screen, int* depth, const OverviewBuilderArgs& args) {
  if (screen == nullptr) return MakeResult(kBankParametersNotInMemory);
  OverviewBuilderArgs a = args;
  if (a.resortOnly != 1) a.resortOnly = 0;
  if (a.direction != 0 && a.direction != 1) a.direction = 0;
  // A re-sort keeps the column count of the lines it finds. The count also limits the sort key:
  // key 4 is accepted with six columns and becomes -1 with three.
  const int columns = a.resortOnly == 1 ? screen->columnCount : a.details == 1 ? 6 : 3;
  if (a.sortKey < -1 || a.sortKey >= columns) a.sortKey = -1;
  WavOverviewTexts texts;
  if (a.resortOnly == 1) {
    // Nothing but fixed lines counts as success, and the test comes before a progress step is
    // begun that would not be completed.
    if (screen->lineCount <= a.specialLines) return InitResultRecord();
    if (a.progressShown == 1)
      BeginProgressStep(ctx, a.progressLevel, a.progressStart + 1, a.progressSpan, a.progressSpan);
    ResultRecord r = ResortWavLines(ctx, screen, a);
    if (r.ok() && a.progressShown == 1) AdvanceProgress(ctx, 0, a.progressLevel, a.progressStart + 1, a.progressSpan);
    return r;
  }
  ResultRecord r = DescribeWavOverview(ctx, a, &texts);
  if (!r.ok()) return r;
  return FullWavBuild(ctx, screen, depth, a, texts, columns);
}

} // namespace qorv
