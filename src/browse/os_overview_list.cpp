/*
 * Finds the operating systems of a folder, an image file or a drive and turns them into the lines
 * of an overview screen. A full build scans, reads details, filters by sampler, warns about
 * unusable finds, filters again, names, sorts and only then replaces the screen's lines and record
 * lists. A refresh of systems that are files of their own skips the scan and sorts the lines
 * already there. Lines, system records and, for some types, locations run in parallel by index, so
 * every reordering has to move them together. Differences between the kinds of place are kept in
 * small constant records.
 */
#include "browse/os_overview_list.h"

#include <algorithm>
#include <numeric>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/extensions.h"
#include "catalogue/image_overview_traits.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "os/os_list.h"
#include "os/os_scan.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/disk_index.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// Status 1 is usable in any case, status 2 only when unverified systems are allowed. With
// verifiedOnly 1 a find of status 2 is thus unusable, and the warnings treat it like an
// unrecognized one.
bool IsUsableOs(const OsInfo& os, int verifiedOnly) { return os.status == 1 || (os.status == 2 && verifiedOnly == 0); }

struct OsListTexts {
  std::string filterName; // "EMAX II " or empty
  std::string targetWord;
  std::vector<std::string> reportExtensions;
};


std::string ShortenOsName(CallContext& ctx, const std::string& text, int width) {
  const NameDisplaySettings& s = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, s, text, width);
}

// The words of a warning about one unusable find.
struct OsWarningWords {
  // The members are references and a bare pointer into the caller's locals, so this record must
  // not outlive the call it is made for.
  CallContext& ctx;
  const OsOverviewListRequest& req;
  const OsInfo& os;
  const char* target;
  const std::string& label;
  const DetailTextRecord& where;
};

void AddOsFileWarning(const OsWarningWords& w, std::vector<std::string>* lines) {
  lines->push_back(Format("While looking for %s%s %ss", w.target, w.label.c_str(), w.where.noun.c_str()));
  const std::string file = Format("file %s", ShortenOsName(w.ctx, w.where.name, 70).c_str());
  const std::string lead = "QORV detected that";
  // Joins both parts when the line stays below 80 characters. The lead has 18, so with the space
  // the file part may have 60: a name of 55 characters after "file " gives 79 and fits, one of 56
  // gives 80 and moves to a line of its own.
  if (lead.size() + 1 + file.size() < 80) {
    lines->push_back(Format("%s %s", lead.c_str(), file.c_str()));
  } else {
    lines->push_back(lead);
    lines->push_back(file);
  }
  // A specific reason for the status and path takes precedence; the general sentence is used when
  // there is none.
  const char* reason = UnavailableEntryReason(w.os.status, w.os.location.fullPath);
  lines->push_back(reason != nullptr ? std::string(reason)
                                   : Format("is not recognized as %s %s file%s.",
                                            GetIndefiniteArticle(w.ctx, w.label, 0).c_str(), w.label.c_str(),
                                            w.req.verifiedOnly == 1 ? " or is unverified" : ""));
}

void AddImageFileWarning(const OsWarningWords& w, std::vector<std::string>* lines) {
  lines->push_back(Format("While looking for Operating System(s), QORV detected that %s", w.target));
  lines->push_back(Format("%s %s %s", w.label.c_str(), w.where.noun.c_str(),
                          ShortenOsName(w.ctx, w.where.name, 50).c_str()));
  lines->push_back(
      Format("does not contain a valid %sOperating System.", w.req.verifiedOnly == 1 ? "or verified " : ""));
}

void AddDriveWarning(const OsWarningWords& w, std::vector<std::string>* lines) {
  lines->push_back(Format("While looking for Operating System(s), QORV detected that the %s", w.target));
  lines->push_back(Format("%s in drive %s does not contain", w.where.mediumNoun.c_str(), w.where.name.c_str()));
  lines->push_back(Format("a valid %sOperating System.", w.req.verifiedOnly == 1 ? "or verified " : ""));
}

// What the overview does by where a type's operating systems are found.
struct OsPlaceOps {
  OsPlaceKind place = OsPlaceKind::kDrive;
  // The systems are files of their own in a folder: each is listed by its
  // file name with the file's date and size, and warned about on its own.
  bool ownFiles = false;
  // Both counts must match what MakeOsLine fills: three columns for the details, plus three for
  // files of their own. Hence 3 and 6 for OS files, 0 and 3 for the other places.
  int columns = 0;        // of a line without details
  int detailColumns = 0;  // of a line with details
  void (*addWarning)(const OsWarningWords& words, std::vector<std::string>* lines) = nullptr;
  bool preferencesHint = false; // the warning says the preferences can silence it
};

constexpr OsPlaceOps kOsFilesOps{.place = OsPlaceKind::kOsFiles,
                                 .ownFiles = true,
                                 .columns = 3,
                                 .detailColumns = 6,
                                 .addWarning = AddOsFileWarning,
                                 .preferencesHint = true};
constexpr OsPlaceOps kImageFileOps{
    .place = OsPlaceKind::kImageFile, .detailColumns = 3, .addWarning = AddImageFileWarning, .preferencesHint = true};
constexpr OsPlaceOps kDriveOps{.place = OsPlaceKind::kDrive, .detailColumns = 3, .addWarning = AddDriveWarning};

// A new kind of place needs its record in this table as well, or its types are treated as a drive.
constexpr const OsPlaceOps* kOsPlaces[] = {&kOsFilesOps, &kImageFileOps, &kDriveOps};

// The record of the type's place; the traits' default place is a drive.
const OsPlaceOps& OsPlaceOf(ImageType imageType) {
  const OsPlaceKind place = ImageScreenTraitsOf(imageType).osPlace;
  for (const OsPlaceOps* ops : kOsPlaces)
    if (ops->place == place) return *ops;
  return kDriveOps;
}

// The lines of a warning about one unusable find; empty when none is given.
ResultRecord ComposeOsWarning(CallContext& ctx, const OsOverviewListRequest& req, const OsListTexts& t,
                              const OsInfo& os, std::vector<std::string>* lines) {
  const ImageType type = os.location.imageType;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeOsInfo(ctx, type, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(1702, 'F',
                      Format("Internal error. No meta information found for image type %d. QORV can not continue.",
                             type.value()));
  // With a sampler filter the filter's name, which already ends in a space, leads the label.
  // Without one the name is looked up from the find's own image type, since one list may then hold
  // systems of several samplers.
  std::string sampler = t.filterName;
  if (req.samplerType == kSamplerNone) {
    SamplerType samplerType = kSamplerNone;
    std::string name;
    // The family variant is used only for a type that serves two or more samplers; a type with a
    // single one is named with variant 0.
    const int variant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
    r = GetImageTypeSamplerType(ctx, type, kLongName, kAsWritten, kKeepPunctuation, variant, samplerType, &name);
    if (!r.ok()) return r;
    sampler = name.empty() ? "" : name + " ";
  }
  std::string kindLabel;
  r = GetImageTypeLabel(ctx, type, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, 0, 0, kindLabel);
  if (!r.ok()) return r;
  const std::string label = sampler + kindLabel;
  DetailTextRecord where;
  DescribeLocation(ctx, os.location, &where);
  const OsPlaceOps& place = OsPlaceOf(type);
  // The words point at label, where and the target word, all of which live until this function
  // returns. The callback may use them but not keep them.
  place.addWarning({ctx, req, os, t.targetWord.c_str(), label, where}, lines);
  lines->push_back("Press any key to continue or press ESC to skip these warnings...");
  if (place.preferencesHint) lines->push_back("(change Preferences if you never want to see these warnings)");
  return r;
}

// Warns about the unusable finds; false when the user left with ESC.
ResultRecord WarnAboutOsFinds(CallContext& ctx, EventObject* screen, int* depth, const OsOverviewListRequest& req,
                              const OsListTexts& t, const std::vector<OsInfo>& list) {
  // Worked out over the whole list before the walk, because a medium with one usable system gets
  // no warning even when its unusable finds come first.
  const bool anyUsable =
      std::any_of(list.begin(), list.end(), [&](const OsInfo& os) { return IsUsableOs(os, req.verifiedOnly); });
  bool mediumWarned = false;
  for (const OsInfo& os : list) {
    if (req.warningWalk != 1) break;
    if (IsUsableOs(os, req.verifiedOnly) || req.warnings != 1) continue;
    const bool ownFile = OsPlaceOf(os.location.imageType).ownFiles;
    // A medium is warned about once, and only when it holds nothing usable.
    if (!ownFile && (anyUsable || mediumWarned)) continue;
    std::vector<std::string> lines;
    ResultRecord r = ComposeOsWarning(ctx, req, t, os, &lines);
    // Texts are composed before the extension is looked at, so a failed label lookup ends the
    // build even for a file that would not have been warned about.
    if (!r.ok()) return r;
    if (!ownFile) mediumWarned = true;
    // A file is warned about only if its name ends in one of the extensions marked for reporting.
    // When none is marked the list is empty, none_of is true and such files are passed over
    // silently.
    if (ownFile &&
        std::none_of(t.reportExtensions.begin(), t.reportExtensions.end(),
                     [&](const std::string& e) { return CompareTextEnd(os.location.name, e) == 0; }))
      continue;
    EventObject* note = PushEventObject(ctx, screen, depth, kPromptScreenType);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*note, static_cast<int>(i) + 1, lines[i]);
    if (req.titlePrefix.empty())
      ShowWarningPrompt(ctx, note);
    else
      ShowSkippablePrompt(ctx, note, req.titlePrefix + "WARNING");
    // The key has to be read before the note is popped. The value 'Z' ends the walk but not the
    // build: the result is still good and the list is shown.
    const bool goOn = note->key != 'Z';
    PopEventObject(ctx, note, depth);
    if (!goOn) break;
  }
  return InitResultRecord();
}

// Fills in what the warnings and error texts share. The report extensions are collected just for
// places whose systems are files of their own, as the other warnings don't look at them.
ResultRecord PrepareOsListTexts(CallContext& ctx, const OsOverviewListRequest& req, OsListTexts* t) {
  if (req.samplerType != kSamplerNone) {
    std::string name;
    int ok = 0;
    GetSamplerTypeNameUpper(ctx, req.samplerType, 0, &name, &ok);
    t->filterName = ok == 1 && !name.empty() ? name + " " : "";
  }
  // A prefix given by the caller wins over the target flag; with neither, the word stays empty. It
  // brings its own trailing space, so the sentences put none after it.
  t->targetWord = IsGivenText(req.prefix) ? req.prefix : req.targetFlag == 1 ? "target " : "";
  const ImageType type = req.location.imageType;
  if (!OsPlaceOf(type).ownFiles) return InitResultRecord();
  ExtensionEnableFlags reportInvalid{};
  GetExtensionEnableFlags(ctx, type, nullptr, &reportInvalid);
  const int count = GetFileExtensionCount(ctx, type);
  // Extensions and flags are matched by index, so the loop stops at the shorter of the two. It
  // also stops once seven extensions are collected; skipped ones don't count towards the seven.
  for (int i = 0; i < count && i < static_cast<int>(reportInvalid.size()) && t->reportExtensions.size() < 7; ++i) {
    if (reportInvalid[static_cast<std::size_t>(i)] == 0) continue;
    std::string extension;
    if (!GetFileExtensions(ctx, type, -2, i, extension).ok() || extension.empty()) continue;
    t->reportExtensions.push_back("." + extension);
  }
  return InitResultRecord();
}

ResultRecord MakeOsDisplayNames(CallContext& ctx, const std::vector<OsInfo>& list, DisplayNameList* names) {
  ResultRecord r = MakeNameListFromOsList(ctx, list, *names, nullptr);
  if (!r.ok()) return r;
  // A copy of the preference is changed here, so the user's setting stays as it is. Extensions are
  // forced on when the list has more than one kind, for files that differ in nothing else could
  // not be told apart.
  NameDisplaySettings settings = PrefTables().FileNameDisplay;
  if (CountDistinctExtensions(ctx, 0, *names) > 1) {
    settings.IgnoreExtension = 0;
    settings.ShowExtension = 1;
  }
  return MakeUniqueDisplayNames(ctx, 1, settings, names, nullptr, {});
}

// Builds one line from one record. The column index runs on through both blocks, so the first file
// column is column 0 without details and column 3 with them.
ScreenLine MakeOsLine(CallContext& ctx, const EventObject& screen, const OsInfo& os, const std::string& display,
                      const OsPlaceOps& place, int details, int position) {
  ScreenLine line = NewScreenLine();
  line.number = position;
  line.lineNumber = position;
  line.ownerType = screen.type;
  line.text = place.ownFiles ? display : os.name;
  std::size_t c = 0;
  if (details == 1) {
    std::string model;
    if (!GetOsTypeName(ctx, os.modelIndex, os.osType, &model, 0, nullptr, nullptr).ok()) model.clear();
    line.columns[c++] = model;
    // The version is cut to 10 characters; the minimum with its own length leaves shorter ones
    // whole.
    line.columns[c++] = os.version.substr(0, std::min<std::size_t>(os.version.size(), 10));
    line.columns[c++] = os.status == 1 ? " " : "UNVERIFIED";
  }
  if (place.ownFiles) {
    line.columns[c++] = FormatSystemTime(ctx, 1, os.location.modified);
    line.columns[c++] = FormatSystemTime(ctx, 2, os.location.modified);
    line.columns[c] = FormatSizeText(ctx, 0, 1, os.location.sizeHigh, os.location.sizeLow, 0);
  }
  return line;
}

// Turns the request's selector into the sort's key: -1 becomes 0, 0 becomes 1, and 1 or more
// becomes 2.
int OsSortKeyOf(int selector) { return std::clamp(selector + 1, 0, 2); }

// Sorts the lines from firstLine on in place, without touching the medium. With firstLine 2 and
// five lines, the first two stay and the last three are reordered. Nothing is written back until
// the sort has succeeded, so an error leaves the screen's lists as they were.
ResultRecord RefreshOsLines(CallContext& ctx, EventObject* screen, const OsOverviewListRequest& req) {
  const int first = std::max(req.firstLine, 0);
  const auto cut = static_cast<std::ptrdiff_t>(first);
  if (screen->lineCount <= first || !screen->source.osList) return InitResultRecord();
  std::vector<OsInfo>& all = *screen->source.osList;
  if (screen->lines.size() <= static_cast<std::size_t>(first) || all.size() <= static_cast<std::size_t>(first))
    return InitResultRecord();
  std::vector<OsInfo> list(all.begin() + cut, all.end());
  std::vector<ScreenLine> lines(screen->lines.begin() + cut, screen->lines.end());
  DisplayNameList names;
  std::vector<LocationRecord> locations;
  for (const OsInfo& os : list) locations.push_back(os.location);
  ResultRecord r = MakeNameListFromLocations(ctx, locations, names, nullptr);
  if (!r.ok()) return r;
  if (names.size() != lines.size())
    return MakeResult(2339, 'F',
                      Format("Inconsistency error. Number of items in overview is wrong. Reasoncode is %d/%d/%d/%d. "
                             "QORV can not continue",
                             req.location.imageType.value(), screen->lineCount, first, static_cast<int>(names.size())));
  // The names shown now are taken over from the lines, so the refresh keeps them instead of making
  // unique names again.
  for (std::size_t i = 0; i < lines.size(); ++i) names[i].displayName = lines[i].text;
  // The lines follow their records: a line's place is its record's.
  std::vector<OsInfo> numbered = list;
  // The number field is borrowed as a back reference to the old position. After the sort it finds
  // the line that belongs to a record, and then the record's own number is put back from the
  // untouched copy in list.
  for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i].number = static_cast<std::int32_t>(i);
  std::vector<LocationRecord>* akai =
      OsOverviewKeepsLocations(req.location.imageType) && screen->source.locations ? &*screen->source.locations
                                                                                    : nullptr;
  std::vector<LocationRecord> akaiTail;
  // The locations take part only if there is one for each system. The end is taken from the number
  // of systems, so extra entries behind them are neither sorted nor overwritten.
  if (akai != nullptr && akai->size() >= all.size()) akaiTail.assign(akai->begin() + cut, akai->begin() + static_cast<std::ptrdiff_t>(all.size()));
  r = SortOsOverviewItems(ctx, OsSortKeyOf(req.sortKey), req.descending, numbered, &names,
                          akaiTail.empty() ? nullptr : &akaiTail);
  if (!r.ok()) return r;
  std::vector<ScreenLine> sorted;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    ScreenLine l = lines[static_cast<std::size_t>(numbered[i].number)];
    numbered[i].number = list[static_cast<std::size_t>(numbered[i].number)].number;
    l.text = names[i].displayName;
    sorted.push_back(l);
  }
  // The lines are numbered by their new places, as every re-sort leaves them.
  NumberScreenLines(sorted, first);
  std::copy(numbered.begin(), numbered.end(), all.begin() + cut);
  std::copy(sorted.begin(), sorted.end(), screen->lines.begin() + cut);
  if (!akaiTail.empty()) std::copy(akaiTail.begin(), akaiTail.end(), akai->begin() + cut);
  return r;
}

} // namespace

// Sorts a copy whose numbers are set to the old positions, then applies the resulting order to the
// systems and to the lists that go with them. If the sort leaves the numbers 1, 2, 0, the names c,
// a, b become a, b, c. The records themselves are taken from the original list and so keep their
// own numbers.
ResultRecord SortOsOverviewItems(CallContext& ctx, int key, int descending, std::vector<OsInfo>& list,
                                 DisplayNameList* names, std::vector<LocationRecord>* locations) {
  std::vector<OsInfo> order = list;
  std::vector<std::int32_t> numbers(list.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    numbers[i] = order[i].number;
    order[i].number = static_cast<std::int32_t>(i);
  }
  SortOsList(ctx, std::clamp(key, 0, 2), descending, 0, 0, &order, nullptr, static_cast<int>(order.size()));
  std::vector<OsInfo> sorted;
  DisplayNameList sortedNames;
  std::vector<LocationRecord> sortedLocations;
  for (const OsInfo& os : order) {
    const auto from = static_cast<std::size_t>(os.number);
    sorted.push_back(list[from]);
    if (names != nullptr && from < names->size()) sortedNames.push_back((*names)[from]);
    if (locations != nullptr && from < locations->size()) sortedLocations.push_back((*locations)[from]);
  }
  list = std::move(sorted);
  // A companion list longer than the list of systems gives too few entries here and is left in its
  // old order.
  if (names != nullptr && sortedNames.size() == names->size()) *names = std::move(sortedNames);
  if (locations != nullptr && sortedLocations.size() == locations->size()) *locations = std::move(sortedLocations);
  return InitResultRecord();
}

// The order of the steps matters: details are read before filtering and warning, which work on
// them, and sorting comes before the lines are made, since their positions come from the sorted
// list.
ResultRecord BuildOsOverviewList(CallContext& ctx, EventObject* screen, int* depth, const OsOverviewListRequest& req) {
  if (screen == nullptr) return MakeResult(kBankParametersNotInMemory);
  const ImageType type = req.location.imageType;
  const OsPlaceOps& place = OsPlaceOf(type);
  // Only systems that are files of their own are refreshed from the screen; for an image file or a
  // drive a refresh goes through the full scan below.
  if (req.refresh == 1 && place.ownFiles) return RefreshOsLines(ctx, screen, req);
  OsListTexts t;
  ResultRecord r = PrepareOsListTexts(ctx, req, &t);
  if (!r.ok()) return r;
  const int step = req.progressStep + 1;
  // The scan gets a twentieth of the progress span and the details get the rest: of a span of 100,
  // 5 and 95. Below 20 the division gives 0 and the details take the whole span.
  const int scanShare = req.progressSpan / 20;
  if (req.progressShown == 1) BeginProgressStep(ctx, req.progressLevel, step, req.progressSpan, req.progressSpan);
  const int columns = req.details == 1 ? place.detailColumns : place.columns;

  std::string folder;
  // For an image file or a drive the folder stays empty and the scan goes by the location alone.
  // The empty test before back() is needed, as an empty string has no last character.
  if (place.ownFiles) {
    folder = req.folder.empty() ? GetTypeFolder(ctx, type) : req.folder;
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    if (IsExistingFolder(ctx, folder) != 1)
      return MakeResult(1658, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
  }
  std::vector<OsInfo> list;
  int count = 0;
  r = ScanFolderForOsFiles(ctx, folder, list, req.location, &count,
                           {.progressOn = req.progressShown, .progressLevel = req.progressLevel,
                            .progressStep = req.progressStep, .progressShare = scanShare});
  if (!r.ok()) return r;
  if (req.progressShown == 1) AdvanceProgress(ctx, 0, req.progressLevel, step, scanShare);
  if (count == 0 || list.empty())
    return MakeResult(kNoOsFound,
                      Format(kNoOsFoundText, t.filterName.c_str(), 1));
  // An Akai floppy's index was read with the screen: the details go through
  // it instead of reading the disk's index again.
  BankReadingContext akaiDisk = NewBankReadingContext(ctx);
  // Stays null unless the screen holds an index for a type that lists a drive's volume; the
  // details are then read without a prepared context.
  BankReadingContext* context = nullptr;
  if (ListsDriveVolume(type) && screen->source.contexts && screen->source.contexts->akaiIndex) {
    const DiskIndexRecord& index = *screen->source.contexts->akaiIndex;
    akaiDisk.medium.imageType = type;
    akaiDisk.medium.addressScheme = req.location.addressScheme;
    akaiDisk.indexData = index.indexData;
    akaiDisk.entries = index.entries;
    akaiDisk.clusters = index.clusters;
    context = &akaiDisk;
  }
  r = ReadOsListDetails(ctx, list, context,
                        {.progressOn = req.progressShown, .progressLevel = req.progressLevel,
                         .progressStep = req.progressStep, .progressShare = req.progressSpan - scanShare});
  // Released before the result is looked at, so that a failed read of the details frees the
  // context too.
  FreeBankReadingContext(ctx, &akaiDisk);
  if (!r.ok()) return r;
  if (req.samplerType != kSamplerNone) {
    r = FilterOsListBySampler(ctx, list, req.samplerType, 1, req.verifiedOnly, &count);
    if (!r.ok()) return r;
    if (count == 0)
      return MakeResult(kNoOsFound,
                        Format(kNoOsFoundText, t.filterName.c_str(), 2));
  }
  // The walk speaks only about unusable finds, so it has to come before the last filter by status.
  // A list with no usable system therefore first shows its warnings and then ends with the error
  // below.
  r = WarnAboutOsFinds(ctx, screen, depth, req, t, list);
  if (!r.ok()) return r;
  if (req.samplerType == kSamplerNone)
    r = FilterOsListByStatus(ctx, list, req.verifiedOnly, &count);
  else
    r = FilterOsListBySampler(ctx, list, req.samplerType, 0, req.verifiedOnly, &count);
  if (!r.ok()) return r;
  if (count == 0) return MakeResult(206, 'E', Format("No %sOperating System found.", t.filterName.c_str()));

  DisplayNameList names;
  r = MakeOsDisplayNames(ctx, list, &names);
  if (!r.ok()) return r;
  if (req.progressShown == 1) AdvanceProgress(ctx, 0, req.progressLevel, step, req.progressSpan);
  // Key -1 without descending keeps the order in which the systems were found. Key -1 with
  // descending 1 does sort, with key 0. No locations are passed, because they are built from the
  // sorted list further down.
  if (req.sortKey != -1 || req.descending == 1) {
    r = SortOsOverviewItems(ctx, OsSortKeyOf(req.sortKey), req.descending, list, &names, nullptr);
    if (!r.ok()) return r;
  }
  // The screen's old lines are dropped only here, after the checks above have passed. Positions
  // count from 1, and a system without a display name falls back to its file name.
  screen->lines.clear();
  for (std::size_t i = 0; i < list.size(); ++i)
    screen->lines.push_back(MakeOsLine(ctx, *screen, list[i], i < names.size() ? names[i].displayName : list[i].location.name,
                                       place, req.details, static_cast<int>(i) + 1));
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->selectedCount = 0;
  screen->columnCount = columns;
  // The locations must be copied before the list is moved into the screen below, as a moved vector
  // can no longer be relied on to hold its records. Taken from the sorted list, they match the
  // lines by index, which a later refresh depends on.
  if (OsOverviewKeepsLocations(type)) {
    std::vector<LocationRecord> locations;
    for (const OsInfo& os : list) locations.push_back(os.location);
    screen->source.locations.Set(std::move(locations));
  }
  screen->source.osList.Set(std::move(list));
  return r;
}

} // namespace qorv
