/*
 * Builds the plain-text report of a finished process run, line by line, for a screen and for a
 * file at once. WriteProcessReport hands the run to a ProcessReportWriter, which counts the
 * results, writes the header sentence, then one subreport per item with its source, targets,
 * operating-system notes, errors and translation report, and last the closing lines. Source and
 * target blocks come from ReportItemLines through FormatReportItemLines. Both classes add lines
 * through one ReportLineLists, whose two counters advance separately because screen text is
 * wrapped and shortened while file text stays whole. The file's lines gather in a scratch screen
 * object and are saved in one go near the end.
 */
#include "process/process_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "os/os_list.h"
#include "platform/safe_replace.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/process_results.h"
#include "process/step_family_traits.h"

namespace qorv {

namespace {

// Text width after the two-column indent, so an indented line fills 2 + 77 = 79 columns, the same
// as kReportPlainScreenWidth. The room calculations further down (74, 75, 76) are all made to stay
// within this 77.
constexpr int kReportScreenWidth = 77;
constexpr int kReportFileWidth = 391;
constexpr int kReportPlainScreenWidth = 79;

// Either list may be null and is then skipped without moving its counter. WriteClosing relies on
// this to send lines to one list alone. The caller can pass a shortened screen text next to the
// full file text.
void AddReportLine(ReportLineLists& lists, const std::string& screenText, const std::string& fileText) {
  if (lists.screen != nullptr) {
    // A text wider than the screen goes on at a blank on the next lines.
    CallContext ctx;
    // A text of 77 characters or fewer goes out as it is. For a longer one the first call yields
    // piece 1 and the number of pieces, and the loop fetches the others by number. One call can
    // therefore use several screen lines but a single file line.
    int count = 1;
    std::string piece = screenText;
    if (static_cast<int>(screenText.size()) > kReportScreenWidth)
      GetWordWrappedLine(ctx, 1, kReportScreenWidth, screenText, piece, &count);
    for (int n = 1; n <= count; ++n) {
      if (n > 1) GetWordWrappedLine(ctx, n, kReportScreenWidth, screenText, piece);
      SetScreenLineFields(*lists.screen, lists.screenLine++, {ColumnField{2, ""}, ColumnField{kReportScreenWidth, piece}});
    }
  }
  if (lists.file != nullptr)
    SetScreenLineFields(*lists.file, lists.fileLine++, {ColumnField{2, ""}, ColumnField{kReportFileWidth, fileText}});
}

void AddReportLine(ReportLineLists& lists, const std::string& text) { AddReportLine(lists, text, text); }

// A translator's line: no indent.
void AddPlainReportLine(ReportLineLists& lists, const std::string& text) {
  // Translator lines are not wrapped here, unlike those of AddReportLine; they get the two indent
  // columns as extra text width instead.
  if (lists.screen != nullptr)
    SetScreenLineFields(*lists.screen, lists.screenLine++, {ColumnField{kReportPlainScreenWidth, text}});
  if (lists.file != nullptr)
    SetScreenLineFields(*lists.file, lists.fileLine++, {ColumnField{kReportFileWidth, text}});
}

// Callers compute the width by subtracting the fixed parts of a line from its limit, so it can
// reach zero or go negative when those parts are long. The name is then dropped, and AddReportLine
// wraps whatever is still too wide.
std::string CutWithEllipsis(CallContext& ctx, const std::string& text, int width) {
  if (width <= 0) return std::string();
  return FitTextToWidth(ctx, text, width, 1, 0);
}

// Takes the same zero or negative widths as CutWithEllipsis, but shortens according to the user's
// display preference for file or folder names.
std::string ShortenForReport(CallContext& ctx, const std::string& text, int width, const NameDisplaySettings& shown) {
  if (width <= 0) return std::string();
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

// A folder marked as relative is resolved against the program folder, so that the report shows a
// path the reader can find; other folders pass through unchanged.
std::string AbsoluteFolder(CallContext& ctx, const FileNameRecord& name) {
  return name.relativeFolder == 1 ? MakeProgramFolderPath(ctx, name.folder) : name.folder;
}

std::string FolderOfLocation(CallContext& ctx, const LocationRecord& location) {
  FileNameRecord parts;
  BuildFileNameRecord(ctx, location, &parts);
  return AbsoluteFolder(ctx, parts);
}

// The folder as it is stored, without resolving a relative one. ChooseFolderMode compares these,
// while the folders that get printed come from FolderOfLocation.
std::string RawFolderOfLocation(CallContext& ctx, const LocationRecord& location) {
  FileNameRecord parts;
  BuildFileNameRecord(ctx, location, &parts);
  return parts.folder;
}

// The size test comes first because this form of std::equal reads as many characters from b as a
// has. The casts are needed since std::tolower is undefined for negative char values.
bool SameFolderNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The family argument goes into the wording as familyVariant: callers pass 1 for a step that was
// not processed or an image type shared by several sampler types, otherwise 0.
ResultRecord ShortSamplerName(CallContext& ctx, SamplerType samplerType, int family, std::string* out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                         .familyVariant = family}},
                            nullptr, out, nullptr);
}

ResultRecord LongCapitalsSamplerName(CallContext& ctx, SamplerType samplerType, std::string* out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, out, nullptr);
}

// Writes *r only when a model name has to be looked up, so the caller must initialise it first.
// Model 0 with no version gives the "blank/empty" sentence; model 0 with a version still goes
// through the name lookup. The tail names the receiving medium, such as "this disk" or "these
// files".
std::string OsSavedText(CallContext& ctx, const OsInfo& os, const char* tail, ResultRecord* r) {
  if (os.modelIndex == 0 && os.version.empty()) return Format("a blank/empty OS has been saved to %s", tail);
  std::string model;
  *r = GetOsTypeName(ctx, os.modelIndex, os.osType, &model, 0, nullptr, nullptr);
  if (os.version.empty()) return Format("OS %s has been saved to %s", model.c_str(), tail);
  return Format("OS %s V%s has been saved to %s", model.c_str(), os.version.c_str(), tail);
}

// The lines of one step for FormatReportItemLines.
class ReportItemLines {
public:
  // The initialisers build on one another (working_ needs side_ and step_, word_ needs disks_), so
  // the members must stay declared in this order. A construction source of subtype 2 is described
  // as WAV throughout. The request's step must not be null; FormatReportItemLines checks that
  // before it creates the object. The references are kept, so the request and lists must outlive
  // the object.
  ReportItemLines(CallContext& ctx, const ReportItemRequest& request, ReportLineLists& lists)
      : ctx_(ctx), request_(request), lists_(lists), step_(*request.step), side_(request.side),
        extraction_(request.extraction == 1),
        constructionItem_(side_ == 0 && step_.samplerType == kSamplerConstruction),
        working_(side_ == 0 && step_.constructionSubtype == 2 && step_.samplerType == kSamplerConstruction
                     ? kSamplerWav
                     : step_.samplerType),
        processed_(step_.state == 1), kind_(step_.mediumClass), targets_(step_.locationCount),
        wavItem_(side_ == 0 && step_.samplerType == kSamplerWav && step_.constructionSubtype == 999),
        plural_(targets_ == 1 ? "" : "s"), disks_(kind_ == 3 || kind_ == 4), word_(disks_ ? "disk" : "file") {}

  ResultRecord Run();

private:
  void NameItem();
  void ChooseBankWord();
  ResultRecord NameNoun();
  ResultRecord NameOwner();
  void ChooseFolderMode();
  void SummariseOs();
  void WriteHeader();
  void WriteOwnerHeader();
  void WriteExtractionHeader();
  ResultRecord WriteLocations();
  ResultRecord WriteLocation(const LocationRecord& l, int k, int digits, int countDigits);
  ResultRecord WriteOsSummary();

  CallContext& ctx_;
  const ReportItemRequest& request_;
  ReportLineLists& lists_;
  const ProcessStep& step_;
  const int side_;
  const bool extraction_, constructionItem_;
  const SamplerType working_;
  const bool processed_;
  const int kind_, targets_;
  const bool wavItem_;
  const std::string plural_;
  const bool disks_;
  const char* const word_;
  std::string prefix_, name_, bankWord_, samplerName_, noun_, owner_;
  // Set for a construction source whose subtype is not 0: such an item gets a header but neither
  // location nor folder lines.
  bool noLocationLines_ = false;
  int folderMode_ = 1;
  // Flags over all targets: some system was saved, some existing one was kept, and the saved ones
  // are the same. With same_ at 1 the locations carry short marks explained by a common note; with
  // 0 each location gets its own sentence.
  int saved_ = 0, held_ = 0, same_ = 0;
  // Points into the step's osList, to the saved system that the others are compared with; not
  // owned.
  const OsInfo* reference_ = nullptr;
};

// The order matters: ChooseBankWord reads the name, NameOwner falls back on samplerName_,
// ChooseFolderMode reads noLocationLines_, and WriteLocations reads the flags of SummariseOs. All
// name lookups come before the first line is written, so if one of them fails the lists are left
// as they were.
ResultRecord ReportItemLines::Run() {
  NameItem();
  ChooseBankWord();
  ResultRecord r = ShortSamplerName(ctx_, working_, processed_ ? 0 : 1, &samplerName_);
  if (r.ok()) r = NameNoun();
  if (r.ok()) r = NameOwner();
  if (!r.ok()) return r;
  noLocationLines_ = constructionItem_ && step_.constructionSubtype != 0;
  ChooseFolderMode();
  SummariseOs();
  WriteHeader();
  r = WriteLocations();
  if (r.ok()) r = WriteOsSummary();
  return r;
}

// The item's name, and the prefix an extraction puts before it.
void ReportItemLines::NameItem() {
  // The source name of an extraction is split at its first colon: "B012: Piano" gives the prefix
  // "B012 of " and the name "Piano" with its blanks stripped. Without a colon the whole text
  // becomes the prefix and the name stays empty.
  if (extraction_ && side_ == 0) {
    const std::size_t colon = step_.name.find(':');
    const std::string before = colon == std::string::npos ? step_.name : step_.name.substr(0, colon);
    if (!before.empty()) prefix_ = before + " of ";
    if (colon != std::string::npos) name_ = StripCharacter(ctx_, step_.name.substr(colon + 1), ' ', 1);
  } else if (extraction_) {
    name_ = step_.name;
  } else if (StepFamilyTraitsOf(working_).twoSounds) {
    // The sound's own name is quoted behind the part word only in a conversion. Part 0 of a step
    // named Brass reads: Lower Sound "Brass". A plain copy reads just: Lower Sound.
    const std::string quoted =
        request_.conversion == 1 && !step_.name.empty() ? Format(" \"%s\"", step_.name.c_str()) : std::string();
    switch (step_.partDesignation) {
    case 0: name_ = Format("Lower Sound%s", quoted.c_str()); break;
    case 1: name_ = Format("Upper Sound%s", quoted.c_str()); break;
    case 2: name_ = Format("Sound%s", quoted.c_str()); break;
    default: name_ = quoted.empty() ? "Lower and Upper Sound" : Format("Sounds%s", quoted.c_str()); break;
    }
  } else if (StepFamilyTraitsOf(working_).programAndSampleFiles) {
    // Starting at 2 gives the plural "Programs and Samples" when there are no locations to count.
    // Otherwise the real numbers decide: one program file and three sample files give "Program and
    // Samples", and no program with one sample gives "Sample".
    int programs = 2, samples = 2;
    if (targets_ > 0 && !step_.locations.empty()) {
      programs = samples = 0;
      for (const LocationRecord& l : step_.locations) {
        if (VolumeFileOf(l.imageType) == VolumeFileKind::kProgram) ++programs;
        if (VolumeFileOf(l.imageType) == VolumeFileKind::kSample) ++samples;
      }
    }
    name_ = Format("%s%s%s", programs == 1 ? "Program" : programs > 1 ? "Programs" : "",
                   programs > 0 && samples > 0 ? " and " : "", samples == 1 ? "Sample" : samples > 1 ? "Samples" : "");
  } else if (wavItem_) {
    name_.clear();
  } else {
    name_ = StripCharacter(ctx_, step_.name, ' ', 1);
    // The placeholder keeps the name non-empty for a processed bank, so the header functions take
    // their branch with a name. An unprocessed item keeps the empty name.
    if (name_.empty() && processed_) name_ = "(no name)";
  }
}

// Must run after NameItem, since an extraction's wording depends on whether a name was found. The
// trailing blank is there only when a name or number is to follow. Families made of sounds or of
// program and sample files get no bank word, because their name text already says what they are.
void ReportItemLines::ChooseBankWord() {
  const StepFamilyTraits& family = StepFamilyTraitsOf(working_);
  const bool banks = !family.twoSounds && !family.programAndSampleFiles; // the items are whole banks
  if (extraction_ && side_ == 0) {
    if (!name_.empty())
      bankWord_ = "Bank ";
    else if (processed_ && banks)
      bankWord_ = "Bank";
  } else if (!extraction_ && banks && !wavItem_) {
    // Part 0 of a processed bank yields "Lower part(s) of Bank ", part 1 the upper form; other
    // designations add nothing.
    const char* part = step_.partDesignation == 0 ? "Lower part(s) of "
                       : step_.partDesignation == 1 ? "Upper part(s) of "
                                                    : "";
    bankWord_ = Format(processed_ ? "%sBank " : "%sBank", part);
  }
}

ResultRecord ReportItemLines::NameNoun() {
  if (constructionItem_) {
    std::string typeName;
    ResultRecord r = GetConstructionFileTypeName(ctx_, step_.constructionSubtype, 1, 0, 1, 1, &typeName);
    if (!r.ok()) return r;
    // Subtype 0 is named as the plain file type, subtype 1 as something held in memory, and the
    // remaining ones as a selection. Run suppresses location lines for the latter two.
    noun_ = step_.constructionSubtype == 0   ? typeName
            : step_.constructionSubtype == 1 ? Format("%s in memory", typeName.c_str())
                                             : Format("Selected %s", typeName.c_str());
    return r;
  }
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx_, step_.imageType, 1, 0, 1, 1, 0, 0, label);
  if (!r.ok()) return r;
  // Floppy and hard disks (3 and 4) are named by the label alone. Everything else is a file, so
  // the word is appended, and an empty label still leaves a usable noun.
  if (kind_ == 3 || kind_ == 4)
    noun_ = label;
  else
    noun_ = label.empty() ? std::string("file") : Format("%s file", label.c_str());
  return r;
}

// The sampler the step's image type belongs to, named for its family when shared.
ResultRecord ReportItemLines::NameOwner() {
  // The step's own sampler name is the fallback for a construction item and for an image type
  // without catalogue details. A failed catalogue lookup is deliberately not passed on: the report
  // continues with this name.
  owner_ = samplerName_;
  if (constructionItem_) return InitResultRecord();
  ImageTypeInfo info;
  int present = 0;
  const ResultRecord looked = GetImageTypeInfo(ctx_, step_.imageType, info, present);
  // An image type used by several sampler types is named after the first of them in family
  // wording, so that the header does not claim one particular model.
  if (looked.ok() && present && info.SamplerTypeCount > 0 && !info.SamplerTypes.empty())
    return ShortSamplerName(ctx_, info.SamplerTypes[0], info.SamplerTypeCount > 1 ? 1 : 0, &owner_);
  return InitResultRecord();
}

// 0 a folder line per location, 1 one for all, 2 none.
void ReportItemLines::ChooseFolderMode() {
  // Real disks have no folder, and a step without targets has nothing to show. For files, one
  // folder line is shared until a location turns up in a different folder: two files in C:\A and
  // c:\a share a line, a third in C:\B switches to one line per file.
  if (noLocationLines_ || kind_ == 3 || kind_ == 4 || targets_ == 0) {
    folderMode_ = 2;
  } else if (!step_.locations.empty()) {
    const std::string first = RawFolderOfLocation(ctx_, step_.locations.front());
    for (const LocationRecord& l : step_.locations)
      if (!SameFolderNoCase(RawFolderOfLocation(ctx_, l), first)) folderMode_ = 0;
  }
  // The count and the location list are separate fields. A count above zero with an empty list
  // must also end in mode 2, as there is no first location to take a folder from.
  if (step_.locations.empty() && folderMode_ != 2) folderMode_ = 2;
}

// Whether the targets got a system, kept one, and all the same one.
void ReportItemLines::SummariseOs() {
  // Applies to the targets of copies and conversions; for a source or an extraction all flags stay
  // 0, and no system notes appear.
  if (side_ != 1 || extraction_ || targets_ <= 0) return;
  for (std::size_t k = 0; k < step_.osActions.size(); ++k) {
    const int outcome = step_.osActions[k];
    const OsInfo* os = k < step_.osList.size() ? &step_.osList[k] : nullptr;
    // Outcomes 1 and 2 both count as saved, 3 as an existing system that was kept. For outcomes 1,
    // 3, 1 with equal systems, saved_, held_ and same_ all end at 1, so the locations are marked
    // (1), (0), (1) and two notes follow. Once a later saved system differs from reference_, same_
    // stays 0.
    if (outcome == 1 || outcome == 2) {
      saved_ = 1;
      if (reference_ == nullptr) {
        reference_ = os;
        same_ = os != nullptr ? 1 : 0;
      } else if (os == nullptr || IsSameOs(ctx_, *reference_, *os, 0, 0, 0, 0, 1) != 1) {
        same_ = 0;
      }
    } else if (outcome == 3) {
      held_ = 1;
    }
  }
}

void ReportItemLines::WriteHeader() {
  const std::string& name = name_;
  // On hard disks and their images a bank is found by number, so the header leads with it: bank 7
  // of a processed item starts "Bank B007 ". An unprocessed item has no number to show.
  if (kind_ == 2 || kind_ == 4) {
    const std::string head = processed_ ? Format("%s%sB%s ", prefix_.c_str(), bankWord_.c_str(),
                                                 FormatZeroPaddedNumber(ctx_, step_.number, 3).c_str())
                                        : Format("%s%s ", prefix_.c_str(), bankWord_.c_str());
    const std::string tail =
        Format(" %s %s %s%s", kind_ == 4 ? "on" : "in", owner_.c_str(), noun_.c_str(), plural_.c_str());
    // Head, name and tail together get 76 characters and the colon makes 77, the full screen
    // width. With a head of 10 and a tail of 30, the name may take 36. The file line always
    // carries the whole name.
    const int room = 76 - static_cast<int>(head.size() + tail.size());
    AddReportLine(lists_, Format("%s%s%s:", head.c_str(), CutWithEllipsis(ctx_, name, room).c_str(), tail.c_str()),
                  Format("%s%s%s:", head.c_str(), name.c_str(), tail.c_str()));
  } else if (side_ == 0 || (request_.conversion == 0 && !extraction_)) {
    WriteOwnerHeader();
  } else if (extraction_) {
    WriteExtractionHeader();
  } else {
    const std::string head = bankWord_;
    const std::string tail =
        Format(" %s %s %s%s", kind_ == 3 ? "on" : "in", owner_.c_str(), noun_.c_str(), plural_.c_str());
    if (processed_ && !name.empty()) {
      const int room = 75 - static_cast<int>(tail.size() + head.size());
      AddReportLine(lists_, Format("%s%s%s:", head.c_str(), CutWithEllipsis(ctx_, name, room).c_str(), tail.c_str()),
                    Format("%s%s%s:", head.c_str(), name.c_str(), tail.c_str()));
    } else {
      AddReportLine(lists_, Format("%s%s", head.c_str(), tail.c_str()));
    }
  }
}

void ReportItemLines::WriteOwnerHeader() {
  // A construction noun already describes the item completely, so no sampler name is put in front
  // of it.
  const std::string lead = constructionItem_ ? std::string() : Format("%s ", owner_.c_str());
  if (constructionItem_ && step_.constructionSubtype != 0) {
    AddReportLine(lists_, Format("%s%s%s%s:", prefix_.c_str(), lead.c_str(), noun_.c_str(), plural_.c_str()));
  } else if (processed_ && !name_.empty()) {
    const std::string head =
        Format("%s%s%s%s (%s", prefix_.c_str(), lead.c_str(), noun_.c_str(), plural_.c_str(), bankWord_.c_str());
    // The cut name is followed by "):", so 75 plus 2 fills the width of 77: a head of 40
    // characters leaves 35 for the name.
    AddReportLine(lists_,
                  Format("%s%s):", head.c_str(),
                         CutWithEllipsis(ctx_, name_, 75 - static_cast<int>(head.size())).c_str()),
                  Format("%s%s):", head.c_str(), name_.c_str()));
  } else {
    AddReportLine(lists_, Format("%s%s%s%s", prefix_.c_str(), lead.c_str(), noun_.c_str(), plural_.c_str()));
  }
}

// Extracted files are not listed one by one. The header gives their number and the common start of
// their names, and WriteLocations returns at once for this side.
void ReportItemLines::WriteExtractionHeader() {
  if (processed_ && !name_.empty()) {
    const std::string head = targets_ == 1
                                 ? Format("%d %s file (file name starting with ", targets_, samplerName_.c_str())
                                 : Format("%d %s files (file names starting with ", targets_, samplerName_.c_str());
    AddReportLine(lists_,
                  Format("%s%s)", head.c_str(), CutWithEllipsis(ctx_, name_, 74 - static_cast<int>(head.size())).c_str()),
                  Format("%s%s)", head.c_str(), name_.c_str()));
  } else {
    AddReportLine(lists_, Format(targets_ == 1 ? "%d %s file" : "%d %s files", targets_, samplerName_.c_str()));
  }
}

ResultRecord ReportItemLines::WriteLocations() {
  if ((extraction_ && side_ != 0) || noLocationLines_) return InitResultRecord();
  int digits = 1;
  // Source lines show the slot number of each image, padded to the widest one: slots 3 and 12
  // become "(03)" and "(12)". WriteLocation uses this width for sources only.
  if (side_ == 0) {
    for (const LocationRecord& l : step_.locations)
      digits = std::max(digits, static_cast<int>(Format("%d", l.slot).size()));
  } else {
    digits = static_cast<int>(Format("%d", targets_).size());
  }
  const int countDigits = static_cast<int>(Format("%d", targets_).size());
  int k = 0;
  for (const LocationRecord& l : step_.locations) {
    ++k;
    ResultRecord r = WriteLocation(l, k, digits, countDigits);
    if (!r.ok()) return r;
  }
  // The shared folder comes once, after all the names. The lead-in "    in " takes 7 characters,
  // which with the 69 allowed for the folder makes 76.
  if (folderMode_ == 1 && !step_.locations.empty()) {
    const std::string folder = FolderOfLocation(ctx_, step_.locations.front());
    AddReportLine(lists_,
                  Format("    in %s", ShortenForReport(ctx_, folder, 69, PrefTables().FolderNameDisplay).c_str()),
                  Format("    in %s", folder.c_str()));
  }
  return InitResultRecord();
}

// The k-th location's line, its folder and what its system became.
ResultRecord ReportItemLines::WriteLocation(const LocationRecord& l, int k, int digits, int countDigits) {
  std::string tag, indent;
  // A single location needs no number. With several, the third of twelve source files in slot 5 is
  // tagged "#03 (05): " when slots take two digits; disks drop the colon. The indent has the tag's
  // length, so a folder line stays lined up under its file.
  if (targets_ >= 2) {
    const std::string number =
        side_ == 0 ? Format(" (%s)", FormatZeroPaddedNumber(ctx_, l.slot, digits).c_str()) : std::string();
    tag = Format(disks_ ? "#%s%s " : "#%s%s: ", FormatZeroPaddedNumber(ctx_, k, countDigits).c_str(), number.c_str());
    indent.assign(tag.size(), ' ');
  }
  const std::size_t at = static_cast<std::size_t>(k - 1);
  // The outcome list may be shorter than the location list, so a location without an entry counts
  // as -1 and gets neither mark nor sentence.
  const int outcome = at < step_.osActions.size() ? step_.osActions[at] : -1;
  std::string mark;
  // The marks refer to the "(0)" and "(1)" notes that WriteOsSummary adds below the list, so both
  // places must test same_ in the same way.
  if (side_ == 1 && same_ == 1) mark = outcome == 3 ? " (0)" : (outcome == 1 || outcome == 2) ? " (1)" : "";
  DetailTextRecord described;
  DescribeLocation(ctx_, l, &described);
  if (disks_) {
    AddReportLine(lists_, Format("  disk %sin drive %s%s", tag.c_str(), described.taggedShortName.c_str(), mark.c_str()));
  } else {
    // Two blanks, the tag, the name and the mark share 77 characters. The mark is subtracted as
    // well, so shortening a long file name never pushes it to the next line.
    const int room = 75 - static_cast<int>(tag.size() + mark.size());
    AddReportLine(lists_,
                  Format("  %s%s%s", tag.c_str(),
                         ShortenForReport(ctx_, described.taggedShortName, room, PrefTables().FileNameDisplay).c_str(),
                         mark.c_str()),
                  Format("  %s%s%s", tag.c_str(), described.taggedShortName.c_str(), mark.c_str()));
  }
  if (folderMode_ == 0) {
    const std::string folder = FolderOfLocation(ctx_, l);
    AddReportLine(lists_,
                  Format("    %sin %s", indent.c_str(),
                         ShortenForReport(ctx_, folder, 69 - static_cast<int>(tag.size()),
                                          PrefTables().FolderNameDisplay)
                             .c_str()),
                  Format("    %sin %s", indent.c_str(), folder.c_str()));
  }
  ResultRecord r = InitResultRecord();
  // Reached when the targets did not all get one system, so every affected location explains
  // itself. A saved outcome without a matching entry in osList leaves the text empty, and no line
  // is written.
  if (side_ == 1 && same_ == 0 && (outcome == 1 || outcome == 2 || outcome == 3)) {
    std::string text;
    if (outcome == 3) {
      text = Format("(this %s already contained an OS, it has not been replaced)", word_);
    } else if (at < step_.osList.size()) {
      const std::string tail = Format("this %s", word_);
      text = Format("(%s)", OsSavedText(ctx_, step_.osList[at], tail.c_str(), &r).c_str());
      if (!r.ok()) return r;
    }
    if (!text.empty()) AddReportLine(lists_, Format("     %s", text.c_str()));
  }
  return r;
}

// One note for all targets when they got the same system.
ResultRecord ReportItemLines::WriteOsSummary() {
  // Explains the marks of WriteLocation. When same_ is 0 nothing is added here, because each
  // location has already had its own sentence.
  ResultRecord r = InitResultRecord();
  if (side_ != 1 || same_ != 1) return r;
  const char* these = targets_ == 1 ? "this" : "these";
  if (held_)
    AddReportLine(lists_, Format("     %s", Format("(0) %s %s%s already contained an OS, it has not been replaced",
                                                   these, word_, plural_.c_str())
                                                .c_str()));
  if (saved_ && reference_ != nullptr) {
    const std::string tail = Format("%s %s%s", these, word_, plural_.c_str());
    const std::string text = OsSavedText(ctx_, *reference_, tail.c_str(), &r);
    if (!r.ok()) return r;
    AddReportLine(lists_, Format("     (1) %s", text.c_str()));
  }
  return r;
}

} // namespace

// Continues at the counters found in lists, so successive calls append. The two optional results
// are the lines this call added, also after a failure, and they can differ because wrapped text
// takes more screen lines. A null step adds nothing and succeeds.
ResultRecord FormatReportItemLines(CallContext& ctx, const ReportItemRequest& request, ReportLineLists& lists,
                                   int* screenLines, int* fileLines) {
  const int screenStart = lists.screenLine;
  const int fileStart = lists.fileLine;
  ResultRecord r = InitResultRecord();
  if (request.step != nullptr) {
    ReportItemLines lines(ctx, request, lists);
    r = lines.Run();
  }
  if (screenLines != nullptr) *screenLines = lists.screenLine - screenStart;
  if (fileLines != nullptr) *fileLines = lists.fileLine - fileStart;
  return r;
}

namespace {

// One report of WriteProcessReport; r_ is its result so far, warning_ what
// keeps the report file from being written.
class ProcessReportWriter {
public:
  // Only references to the requests, counts and file name are kept, so these must live until Run
  // has returned.
  ProcessReportWriter(CallContext& ctx, int extraction, const RequestList& requests,
                      const ProcessReportCounts& counts, int writeFile, const FileNameRecord& reportFile,
                      EventObject* reportScreen)
      : ctx_(ctx), extraction_(extraction), requests_(requests), counts_(counts), writeFile_(writeFile),
        reportFile_(reportFile), reportScreen_(reportScreen), dashes_(77, '-') {}

  ResultRecord Run();

private:
  void ChooseNoun();
  void WriteHeader();
  void WriteDiskSeriesLine(const std::string& phrase);
  void WriteSubreport(const ProcessFlow& flow, int k, int total);
  void WriteErrorText(const ResultRecord& result);
  void WriteTranslationReport(const ProcessFlow& flow, int part, bool half, const std::string& sourceName,
                              const std::string& targetName, bool loopNote);
  void WriteClosing();
  ResultRecord WriteFile();

  CallContext& ctx_;
  const int extraction_;
  const RequestList& requests_;
  const ProcessReportCounts& counts_;
  int writeFile_;
  const FileNameRecord& reportFile_;
  EventObject* reportScreen_;
  ResultRecord r_ = InitResultRecord();
  ResultRecord warning_ = InitResultRecord();
  int scratchDepth_ = 0;
  EventObject* scratch_ = nullptr;
  ReportLineLists lists_;
  const std::string dashes_;
  std::string dots_;
  int errors_ = 0, cancels_ = 0, notCompleted_ = 0, empty_ = 0;
  // A medium class, 1000 plus a construction subtype, -1 for items on different media, or -2 when
  // no item has a main step.
  int nounCode_ = -2;
  bool generation_ = false;
  std::string noun_ = "item";
  bool generatesWavSets_ = false, diskSeries_ = false;
  std::string diskKind_;
};

ResultRecord ProcessReportWriter::Run() {
  // Collects the file's lines and must stay pushed until WriteClosing is done, since WriteFile
  // reads them from it. Every path after this point therefore reaches the pop at the end instead
  // of returning early.
  scratch_ = PushEventObject(ctx_, nullptr, &scratchDepth_, kPromptScreenType);
  lists_.screen = reportScreen_;
  lists_.file = scratch_;
  // Line numbers start at 1, and the report is appended after whatever the screen already holds.
  lists_.screenLine = reportScreen_ != nullptr ? static_cast<int>(reportScreen_->lines.size()) + 1 : 1;
  // 39 dots with 38 blanks between them make 77 characters, the same width as the dashed rule.
  for (int i = 0; i < 39; ++i) dots_ += i == 0 ? "." : " .";
  const ProcessResultCounts counts = CountProcessResults(ctx_, requests_);
  empty_ = counts.empty;
  errors_ = counts.errors;
  cancels_ = counts.cancels;
  notCompleted_ = counts.notCompleted;
  ChooseNoun();
  WriteHeader();

  const int total = static_cast<int>(requests_.size());
  int k = 0;
  for (const ProcessRequest& request : requests_) {
    // The first failure ends the loop, but the closing part still runs. k advances even for an
    // item without a flow, so the subreport numbers follow the item's place in the request list.
    if (!r_.ok() || empty_ == 1) break;
    ++k;
    if (request.flow != nullptr) WriteSubreport(*request.flow, k, total);
  }
  WriteClosing();
  (void)PopEventObject(ctx_, scratch_, &scratchDepth_);
  // A failure while composing the report outranks the warning that the file could not be saved;
  // the warning is returned only when everything else went well.
  if (!r_.ok()) return r_;
  return warning_.ok() ? r_ : warning_;
}

// The items' noun: their medium class, or what a generation makes.
void ProcessReportWriter::ChooseNoun() {
  // The first item that has a main step decides. If it is a construction with a subtype, the whole
  // run counts as a generation and the search stops. Otherwise the medium classes must agree: 1
  // and 1 give "file", while 1 and 2 give -1 and the neutral "item".
  bool decided = false;
  for (const ProcessRequest& request : requests_) {
    if (!request.flow || !request.flow->step) continue;
    const ProcessStep& main = *request.flow->step;
    if (!decided) {
      decided = true;
      if (main.samplerType == kSamplerConstruction && main.constructionSubtype != 999) {
        nounCode_ = 1000 + main.constructionSubtype;
        generation_ = true;
        break;
      }
      nounCode_ = main.mediumClass;
    } else if (main.mediumClass != nounCode_) {
      nounCode_ = -1;
    }
  }
  if (empty_ != 1) {
    switch (nounCode_) {
    case -2:
    case -1: noun_ = "item"; break;
    case 0:
    case 1:
    case 1000: noun_ = "file"; break;
    case 2:
    case 4:
    case 1001: noun_ = "bank"; break;
    case 3: noun_ = "disk"; break;
    // The one noun that needs a catalogue lookup. A failure is left in r_, which makes WriteHeader
    // write nothing and Run skip the subreports.
    case 1002: r_ = GetConstructionFileTypeName(ctx_, 2, 1, 0, 1, 1, &noun_); break;
    default: noun_ = "file"; break;
    }
  }
  generatesWavSets_ = nounCode_ == 1002;
  // Looks at the first item with a main step alone. A floppy there switches the header to counting
  // source disks.
  const ProcessStep* firstMain = nullptr;
  for (const ProcessRequest& request : requests_)
    if (request.flow && request.flow->step) {
      firstMain = &*request.flow->step;
      break;
    }
  diskSeries_ = firstMain != nullptr && firstMain->mediumClass == 3;
}

void ProcessReportWriter::WriteHeader() {
  if (r_.ok() && extraction_ == 1) {
    const bool one = counts_.processedSamples == 1;
    std::string line = counts_.selectedSamples == 1
                           ? Format("%d selected %s %s processed", counts_.processedSamples, one ? "sample" : "samples",
                                    one ? "was" : "were")
                           : Format("%d of the %d selected samples %s processed", counts_.processedSamples,
                                    counts_.selectedSamples, one ? "was" : "were");
    // The count with linked samples includes the processed ones, so the difference is the extras.
    // With 5 selected, 3 processed and 4 including linked, the line reads "3 of the 5 selected
    // samples were processed (and an additional linked sample was processed too)".
    const int linked = counts_.processedSamplesWithLinked - counts_.processedSamples;
    if (linked == 1)
      line += " (and an additional linked sample was processed too)";
    else if (linked > 1)
      line += Format(" (and %d additional linked samples were processed too)", linked);
    AddReportLine(lists_, line);
  }
  // The start of the extraction sentences, continued by "extracted from ..." here and in
  // WriteDiskSeriesLine.
  const std::string phrase = counts_.processedSamples == 1 ? Format("This %s %s", "sample", "was")
                                                            : Format("These %s %s", "samples", "were");
  if (r_.ok() && diskSeries_) {
    WriteDiskSeriesLine(phrase);
    return;
  }
  if (!r_.ok()) return;
  const std::string& noun = noun_;
  const std::string plural = counts_.processed != 1 ? noun + "s" : noun;
  const char* verb = counts_.processed != 1 ? "have" : "has";
  std::string line;
  // With one selected item the "of the" form would read oddly, so the number stands directly
  // before it: "1 selected file has been processed". With several it becomes "3 of the 4 selected
  // files have been processed".
  if (counts_.selected != 1)
    line = extraction_ == 1 ? Format("%s extracted from up to %d of the %d selected %ss", phrase.c_str(),
                                     counts_.processed, counts_.selected, noun.c_str())
                            : Format("%d of the %d selected %ss %s been processed", counts_.processed,
                                     counts_.selected, noun.c_str(), verb);
  else
    line = extraction_ == 1
               ? Format("%s extracted from %d selected %s", phrase.c_str(), counts_.processed, plural.c_str())
               : Format("%d selected %s %s been processed", counts_.processed, plural.c_str(), verb);
  // Related items are those handled in addition to the selected ones: 3 processed and 5 with
  // related give 2 extras. A difference of 0 adds nothing.
  const int d = counts_.processedWithRelated - counts_.processed;
  const char* related = extraction_ == 1 ? "required" : "processed";
  if (d == 1)
    line += Format(" (and an additional related %s was %s too)", noun.c_str(), related);
  else if (d != 0)
    line += Format(" (and %d additional related %ss were %s too)", d, noun.c_str(), related);
  if (errors_ + cancels_ > 0) {
    const char* reason = errors_ >= 1 && cancels_ >= 1 ? "errors and cancels" : errors_ == 0 ? "user cancellations"
                                                                                             : "errors";
    line += Format(" (not all %ss were processed succesfully, due to %s)", extraction_ == 1 ? "sample" : noun.c_str(),
                   reason);
  }
  AddReportLine(lists_, line);
}

void ProcessReportWriter::WriteDiskSeriesLine(const std::string& phrase) {
  std::string kindName;
  r_ = GetObjectKindName(ctx_, 3, 1, 0, 1, 0, 0, kindName);
  // Kept for WriteSubreport, which uses it to name a floppy item that never got a main step.
  diskKind_ = kindName;
  // Counts the disks including the related ones, so no separate remark about extras is needed
  // here.
  const int n = counts_.processedWithRelated;
  if (!r_.ok()) return;
  if (n != 1)
    AddReportLine(lists_, extraction_ == 1 ? Format("%s extracted from up to %d source %ss", phrase.c_str(), n,
                                                    kindName.c_str())
                                           : Format("%d source %ss have been processed", n, kindName.c_str()));
  else
    AddReportLine(lists_, extraction_ == 1
                              ? Format("%s extracted from %d source %s", phrase.c_str(), n, kindName.c_str())
                              : Format("%d source %s has been processed", n, kindName.c_str()));
}

// The subreport of one item; a failure ends it where it happens.
void ProcessReportWriter::WriteSubreport(const ProcessFlow& flow, int k, int total) {
  AddReportLine(lists_, "");
  AddReportLine(lists_, dashes_);
  if (total > 1) {
    AddReportLine(lists_, Format("SUBREPORT %d of %d:", k, total));
    AddReportLine(lists_, dashes_);
  }
  AddReportLine(lists_, "");
  const ProcessStep* main = flow.step ? &*flow.step : nullptr;
  // State 1 and state 2 describe a source that can be shown in detail; any other state, or no main
  // step at all, becomes 0 and leads to the short "Copy of ..." heading.
  const int outcomeClass = main != nullptr && (main->state == 1 || main->state == 2) ? main->state : 0;
  const bool completed = flow.runState.state == 1;
  const bool conversion = flow.hasConversion == 1;
  int part = -1;
  std::string sourceName, targetName;
  int targetCount = 0;
  bool half = false, loopNote = false;
  if (outcomeClass != 0) {
    if (main->partDesignation == 0 || main->partDesignation == 1) part = main->partDesignation;
    r_ = FormatReportItemLines(ctx_, {extraction_, 0, flow.hasConversion, main}, lists_, nullptr, nullptr);
    if (!r_.ok()) return;
    r_ = LongCapitalsSamplerName(ctx_, generatesWavSets_ ? kSamplerWav : main->samplerType, &sourceName);
    if (!r_.ok()) return;
    // The targets are counted only when the source has a location. Without one, targetCount stays
    // 0, the verdict sentence is left out and the subreport says that no target objects were
    // created.
    if (main->locationCount >= 1) {
      for (const ProcessStep& s : flow.steps) {
        targetCount += s.locationCount;
        if (IsHalfBankType(s.imageType)) half = true;
        if (conversion && flow.reportKind == 3 && VolumeFileOf(s.imageType) == VolumeFileKind::kSample &&
            s.number == 999)
          loopNote = true;
      }
      // The verb's number follows the selected samples in an extraction, and otherwise the number
      // of source images listed above it.
      const bool one = extraction_ == 1 ? counts_.selectedSamples == 1 : main->locationCount == 1;
      // A run that stopped before it made anything has not converted in part:
      // it says so, and the lines below give the reason.
      const bool nothingMade = extraction_ == 0 && !completed && targetCount == 0;
      // Decides between three verdicts for a copy from one image: "...HAS BEEN COPIED TO..." when
      // completed, "...HAS BEEN PARTIALLY COPIED TO..." when it stopped after making a target, and
      // "...HAS NOT BEEN COPIED" when it stopped before any. The trailing "TO..." introduces the
      // target blocks, so it goes with the negative form left out.
      const bool notDone = !completed && (outcomeClass == 2 || nothingMade);
      const char* verb = conversion ? (generation_ ? "GENERATED" : "CONVERTED")
                                    : (outcomeClass == 1 ? "COPIED" : "COPIED/CONVERTED");
      AddReportLine(lists_, Format("...%s %sBEEN %s%s%s", one ? "HAS" : "HAVE", notDone ? "NOT " : "",
                                   !completed && outcomeClass == 1 && !nothingMade ? "PARTIALLY " : "", verb,
                                   notDone ? "" : " TO..."));
    }
  } else {
    const std::string lead = !conversion ? "Copy of" : generation_ ? "Generation of" : "Conversion of";
    if (main != nullptr) {
      AddReportLine(lists_,
                    Format("%s %s", lead.c_str(),
                           CutWithEllipsis(ctx_, main->name, 74 - static_cast<int>(lead.size())).c_str()),
                    Format("%s %s", lead.c_str(), main->name.c_str()));
    } else {
      // Without a main step there is no name to show, so the item is identified by its noun and
      // number, as in "Copy of file [3]".
      const std::string what = diskSeries_        ? diskKind_
                               : generatesWavSets_ ? Format("selected %s", noun_.c_str())
                                                   : Format("%s [%d]", noun_.c_str(), flow.itemNumber);
      AddReportLine(lists_, Format("%s %s", lead.c_str(), what.c_str()));
    }
  }
  if (outcomeClass == 1 && targetCount >= 1) {
    for (const ProcessStep& s : flow.steps) {
      // A target that was never written (the run stopped before it) made
      // nothing to name.
      if (s.locationCount <= 0 && extraction_ == 0) continue;
      r_ = FormatReportItemLines(ctx_, {extraction_, 1, flow.hasConversion, &s}, lists_, nullptr, nullptr);
      if (!r_.ok()) return;
    }
    if (!flow.steps.empty()) {
      r_ = LongCapitalsSamplerName(ctx_, flow.steps.front().samplerType, &targetName);
      if (!r_.ok()) return;
    }
  } else {
    AddReportLine(lists_, "  (no target objects have been created)");
  }
  // Reported in addition to the lines above, so a partly finished item lists its targets and then
  // the reason it stopped. For a cancelled item, the counter tells whether the user or the program
  // itself ended it.
  const int endState = flow.runState.index;
  if (!completed && (endState == 0 || endState == 2)) {
    const char* word = conversion ? "conversion" : "copy";
    if (endState == 2) {
      AddReportLine(lists_, Format(" ** This %s process gave an error (errorcode %d) **", word,
                                   flow.runState.result.code));
      WriteErrorText(flow.runState.result);
    } else {
      AddReportLine(lists_, Format(" ** This %s process has been cancelled by %s **", word,
                                   flow.runState.counter == 1 ? "the user" : "QORV"));
    }
  }
  // A translation report belongs only to a conversion that ran to its end. An extraction qualifies
  // even when its steps list no target.
  if (outcomeClass == 1 && completed && conversion && (targetCount > 0 || extraction_ == 1))
    WriteTranslationReport(flow, part, half, sourceName, targetName, loopNote);
}

// An item's error text, wrapped to each list's width.
void ProcessReportWriter::WriteErrorText(const ResultRecord& result) {
  const std::string& text = result.text;
  // Runs once per list, because each has its own width and so its own number of pieces. The lines
  // bypass AddReportLine, which would put the same pieces in both. On the screen, 70 characters
  // plus the indent of 4 stay within the 77 columns.
  for (int pass = 0; pass < 2; ++pass) {
    const int width = pass == 0 ? 70 : kReportFileWidth - 7;
    EventObject* list = pass == 0 ? lists_.screen : lists_.file;
    int& next = pass == 0 ? lists_.screenLine : lists_.fileLine;
    if (list == nullptr || text.empty()) continue;
    int used = 0;
    std::string piece;
    // The first call is made for the number of lines in used; the loop then fetches every piece,
    // the first one included.
    GetWrappedTextLine(ctx_, 1, 999, width, 1, 0, text, piece, &used);
    for (int n = 1; n <= used; ++n) {
      GetWrappedTextLine(ctx_, n, 999, width, 1, 0, text, piece, nullptr);
      SetScreenLineFields(*list, next++,
                          {ColumnField{2, ""}, ColumnField{pass == 0 ? kReportScreenWidth : kReportFileWidth,
                                                           Format("    %s", piece.c_str())}});
    }
  }
}

// The item's translation report, or why there is none.
void ProcessReportWriter::WriteTranslationReport(const ProcessFlow& flow, int part, bool half,
                                                 const std::string& sourceName, const std::string& targetName,
                                                 bool loopNote) {
  const EventObject* translation = flow.eventObject.get();
  const char* mode = generation_ ? "generation" : "conversion";
  // Kind 0 prints the report screen that the conversion stage left in the flow. Kinds 1 and 2
  // explain why there is none, and kind 3 adds at most the remark about loops. Kind 0 without a
  // screen writes nothing.
  if (flow.reportKind == 0 && translation != nullptr) {
    if (translation->lines.empty()) return;
    // The translator worked on a whole bank although only one half was asked for, so the reader is
    // told which part of the results counts.
    if (part >= 0 && half) {
      AddReportLine(lists_, "");
      AddReportLine(lists_, Format("In the report below only the %s part %s results are relevant !",
                                   part == 0 ? "LOWER" : "UPPER", mode));
    }
    AddReportLine(lists_, dots_);
    AddReportLine(lists_, generation_ ? "GENERATION REPORT:" : "CONVERSION REPORT:");
    AddReportLine(lists_, "");
    // Copied without the indent, so that the translator's own column layout keeps its width.
    for (const ScreenLine& line : translation->lines) AddPlainReportLine(lists_, line.text);
    // The conversion report was also saved as a file of its own; its name and folder come from the
    // item's run state, not from the file name of this overall report.
    if (flow.runState.trailing == 1) {
      const FileNameRecord& written = flow.runState.reportName;
      const std::string folder = AbsoluteFolder(ctx_, written);
      AddReportLine(lists_, "");
      AddReportLine(lists_, Format("This %s report has been written to file:", mode));
      AddReportLine(lists_,
                    Format(" %s", ShortenForReport(ctx_, written.location.name, 76, PrefTables().FileNameDisplay)
                                      .c_str()),
                    Format(" %s", written.location.name.c_str()));
      AddReportLine(lists_, "which can be found in:");
      AddReportLine(lists_,
                    Format(" %s", ShortenForReport(ctx_, folder, 76, PrefTables().FolderNameDisplay).c_str()),
                    Format(" %s", folder.c_str()));
    }
  } else if (flow.reportKind == 1) {
    AddReportLine(lists_, dots_);
    AddReportLine(lists_, "(there is no conversion report available because the native");
    AddReportLine(lists_, !sourceName.empty() && !targetName.empty()
                              ? Format(" %s -> %s conversion algorithm has been used)", sourceName.c_str(),
                                       targetName.c_str())
                              : std::string(" conversion algorithm has been used)"));
  } else if (flow.reportKind == 2) {
    AddReportLine(lists_, dots_);
    AddReportLine(lists_, "(there is no detailed conversion report available for");
    AddReportLine(lists_, !sourceName.empty() && !targetName.empty()
                              ? Format(" %s -> %s conversions)", sourceName.c_str(), targetName.c_str())
                              : std::string(" this type of conversion)"));
  } else if (flow.reportKind == 3 && loopNote) {
    AddReportLine(lists_, "");
    AddReportLine(lists_, sourceName.empty() ? std::string("(loops have been converted as well)")
                                             : Format("(%s loops have been converted as well)", sourceName.c_str()));
  }
}

// The file gets its closing lines before it is written; the screen names the
// file only once it holds the report, and otherwise says why it does not.
void ProcessReportWriter::WriteClosing() {
  if (!r_.ok()) {
    // Even a report that broke off is saved, with the lines gathered so far but without closing
    // lines.
    if (writeFile_ == 1) (void)WriteFile(); // the failure already recorded is what is reported
    return;
  }
  AddReportLine(lists_, "");
  AddReportLine(lists_, dashes_);
  if (writeFile_ != 1) return;
  const std::string folder = AbsoluteFolder(ctx_, reportFile_);
  // Writes through lists_, so whichever list is set to null at the moment of the call is left out.
  const auto nameLines = [&](const char* heading, const char* where) {
    AddReportLine(lists_, heading);
    AddReportLine(lists_,
                  Format(" %s", ShortenForReport(ctx_, reportFile_.location.name, 76, PrefTables().FileNameDisplay)
                                    .c_str()),
                  Format(" %s", reportFile_.location.name.c_str()));
    AddReportLine(lists_, where);
    AddReportLine(lists_, Format(" %s", ShortenForReport(ctx_, folder, 76, PrefTables().FolderNameDisplay).c_str()),
                  Format(" %s", folder.c_str()));
  };
  EventObject* screen = lists_.screen;
  // The screen is switched off while the file gets its closing lines, which must be in the scratch
  // list before WriteFile reads it. The file is then switched off in turn, because the screen's
  // wording depends on the outcome and comes too late for the file. Both pointers are put back
  // afterwards.
  lists_.screen = nullptr;
  nameLines("The full report has been written to file:", "which can be found in:");
  AddReportLine(lists_, dashes_);
  lists_.screen = screen;
  EventObject* file = lists_.file;
  lists_.file = nullptr;
  const ResultRecord written = WriteFile();
  if (written.ok()) {
    nameLines("The full report has been written to file:", "which can be found in:");
  } else {
    nameLines("The full report could not be written to file:", "in the folder:");
    // The reason for the failure goes to the screen, wrapped by AddReportLine if it is long.
    AddReportLine(lists_, Format(" %s", written.text.c_str()));
  }
  AddReportLine(lists_, dashes_);
  lists_.file = file;
}

// The whole report goes in at once through the safe replacement: a failure
// leaves no file, or an earlier one of that name, as it was.
ResultRecord ProcessReportWriter::WriteFile() {
  std::string contents;
  // Each line as long as its text: the columns' blanks stay out of the file.
  for (const ScreenLine& line : scratch_->lines) contents += PrintableInFile(StripCharacter(ctx_, line.text, ' ', 1)) + "\r\n";
  const ResultRecord written = plat::SafeReplaceFile(
      ctx_, reportFile_.location.fullPath,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
  // Kept as a warning with the original code and text, so that a run whose items went well is not
  // reported as failed merely because its report could not be saved.
  if (!written.ok() && warning_.ok()) warning_ = MakeResult(written.code, 'W', written.text);
  return written;
}

} // namespace

// The file name is taken by value and the writer refers to this copy, which lives until Run has
// returned. With a null reportScreen the lines are gathered for the file alone; with writeFile
// other than 1 nothing is saved.
ResultRecord WriteProcessReport(CallContext& ctx, int extraction, const RequestList& requests,
                                const ProcessReportCounts& counts, int writeFile, FileNameRecord reportFile,
                                EventObject* reportScreen) {
  ProcessReportWriter writer(ctx, extraction, requests, counts, writeFile, reportFile, reportScreen);
  return writer.Run();
}

} // namespace qorv
