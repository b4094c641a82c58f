/*
 * Builds an unload report in two versions, one fitted to the screen and one with full names for
 * the file. WriteUnloadReport counts the outcomes and sends its lines through a ReportPair, which
 * fills the caller's display and a private event object under the same line numbers. In each flow
 * the main step names and codes the unload, while the first file step holds the written locations.
 * The files are surveyed before their blocks are printed, because the loop mark and folder layout
 * depend on the whole set. The file is stored before the screen gets its closing lines, which tell
 * how that went.
 */
#include "link/unload_report.h"

#include <string>

#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "platform/safe_replace.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/event_types.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

constexpr int kUnloadDisplayWidth = 77;
constexpr int kUnloadFileWidth = 391;

// One Add puts one line in each list, so a single counter numbers both. The event objects are
// borrowed and must outlive the pair.
class ReportPair {
public:
  // Lines go to either list from line `from` + 1 on; a list may be null.
  ReportPair(EventObject* display, EventObject* file, int from = 0) : display_(display), file_(file), count_(from) {}
  int count() const { return count_; }
  void Add(const std::string& shown, const std::string& written) {
    // Counts even when a list is null, so count() can be the starting point of a later pair. The
    // first line is number 1.
    ++count_;
    if (display_ != nullptr) SetScreenLineFields(*display_, count_, {ColumnField{2, "  "}, ColumnField{kUnloadDisplayWidth, shown}});
    if (file_ != nullptr) SetScreenLineFields(*file_, count_, {ColumnField{2, "  "}, ColumnField{kUnloadFileWidth, written}});
  }
  void Add(const std::string& text) { Add(text, text); }
  void Blank() { Add(""); }

private:
  EventObject* display_;
  EventObject* file_;
  int count_ = 0;
};

// Text that fits comes back whole, and so does text of any length when the width is zero or less.
// Folders and file names each follow their own display preference.
std::string Shorten(CallContext& ctx, const std::string& text, int width, bool folder) {
  const NameDisplaySettings& look = folder ? PrefTables().FolderNameDisplay : PrefTables().FileNameDisplay;
  if (width <= 0 || static_cast<int>(text.size()) <= width) return text;
  return ShortenWithDisplayMode(ctx, look, text, width);
}

// A folder marked relative is completed with the program folder, so the report shows where the
// file really is.
std::string AbsoluteFolder(CallContext& ctx, const FileNameRecord& name) {
  return name.relativeFolder == 1 ? MakeProgramFolderPath(ctx, name.folder) : name.folder;
}

// The file step is the first entry of steps and is separate from flow.step. The answer is null
// when there are no steps, so callers test it.
const ProcessStep* FileStep(const ProcessFlow& flow) { return flow.steps.empty() ? nullptr : &flow.steps.front(); }

// What the written files have in common: loops anywhere, how many, and one folder or several.
struct UnloadedFileSurvey {
  bool anyLoops = false;
  int filesWritten = 0;
  bool oneFolder = true;
  FileNameRecord reference;
};

UnloadedFileSurvey SurveyUnloadedFiles(CallContext& ctx, const RequestList& items) {
  UnloadedFileSurvey survey;
  for (const ProcessRequest& item : items) {
    if (!item.flow) continue;
    const ProcessStep* files = FileStep(*item.flow);
    // The size test must come before files is read, as files is null for an empty list.
    // AddUnloadedItemLines reads the same numbers: 999 marks both voices or a single file, 998 PRI
    // alone, 997 SEC alone.
    if (item.flow->step && item.flow->steps.size() > 0 && files->number >= 997 && files->number <= 999) survey.anyLoops = true;
    if (files == nullptr) continue;
    for (const LocationRecord& loc : files->locations) {
      FileNameRecord name;
      BuildFileNameRecord(ctx, loc, &name);
      // The first file's record becomes the reference; later ones are compared with it until one
      // lies elsewhere.
      if (survey.filesWritten == 0) {
        survey.reference = name;
      } else if (survey.oneFolder) {
        LocationRecord a, b;
        InitLocation(ctx, &a);
        InitLocation(ctx, &b);
        // Both locations get the same dummy name, so that only their folders can make them differ.
        a.name = b.name = "X";
        a.fullPath = Format("%s\\X", survey.reference.folder.c_str());
        b.fullPath = Format("%s\\X", name.folder.c_str());
        // A comparison result of 0 means that the two locations differ.
        if (CompareLocations(ctx, a, b, 0, 0, 0) == 0) survey.oneFolder = false;
      }
      ++survey.filesWritten;
    }
  }
  return survey;
}

// A cancelled or failed unload, with the failure's text wrapped for both widths.
void AddUnloadRunStateLines(CallContext& ctx, ReportPair& out, const FlowRunState& st, int code) {
  // State 0 with index 0 is a cancelled run and with index 2 a failed one; other combinations add
  // no lines.
  if (st.state != 0 || (st.index != 0 && st.index != 2)) return;
  // Code 4, a key without samples, takes precedence over the cancel and error wording.
  if (code == 4) out.Add(" ** No unload possible because there are no samples on the selected key **");
  else if (st.index == 0) out.Add(Format(" ** This unload process has been cancelled by %s **", st.counter == 1 ? "the user" : "QORV"));
  else out.Add(Format(" ** This unload process gave an error (errorcode %d) **", st.result.code));
  if (st.index == 2 && !st.result.text.empty()) {
    std::string pieceShown, pieceFile;
    int shownCount = 0, fileCount = 0;
    // These two calls serve to get the line counts, since the text wraps into a different number
    // of pieces at each width.
    GetWrappedTextLine(ctx, 1, 5, 72, 1, 1, st.result.text, pieceShown, &shownCount);
    GetWrappedTextLine(ctx, 1, 5, 386, 1, 1, st.result.text, pieceFile, &fileCount);
    // Runs to the larger count and fills the shorter side with empty text, because Add writes to
    // both lists. Three screen pieces and one file piece give three lines, the last two blank in
    // the file.
    for (int n = 1; n <= std::max(shownCount, fileCount); ++n) {
      pieceShown.clear(), pieceFile.clear();
      if (n <= shownCount) GetWrappedTextLine(ctx, n, 5, 72, 1, 1, st.result.text, pieceShown, nullptr);
      if (n <= fileCount) GetWrappedTextLine(ctx, n, 5, 386, 1, 1, st.result.text, pieceFile, nullptr);
      out.Add(n <= shownCount ? Format("    %s", pieceShown.c_str()) : "", n <= fileCount ? Format("    %s", pieceFile.c_str()) : "");
    }
  }
}

// One unload: how far it got, its files (with their folders when these differ) and how it ended.
void AddUnloadedItemLines(CallContext& ctx, ReportPair& out, const ProcessFlow& flow, const std::string& mark,
                          bool perFileFolders) {
  // The main step is dereferenced unchecked, so the caller must skip flows without one.
  const ProcessStep& main = *flow.step;
  const ProcessStep* files = FileStep(flow);
  const int code = main.number;
  // Code 1 is a PRI and SEC pair and expects two files, code 4 expects none and other codes expect
  // one.
  const int expected = code == 4 ? 0 : code == 1 ? 2 : 1;
  const char* verb = code == 2 || code == 3 ? "has" : "have";
  std::string ending = code == 4 ? "" : " to";
  const int count = files != nullptr ? files->locationCount : 0;
  std::string middle;
  // With code 1, two files give "have been unloaded to", one gives "have partially been unloaded
  // to" and none gives "have not been unloaded". The last drops "to" because no file names follow.
  if (count == expected) middle = "";
  else if (count > 0) middle = "partially ";
  else if (code != 4) middle = "not ", ending.clear();
  // The part of the name before the colon describes the samples; a name without a colon is used
  // whole. The part behind it serves as the preset name in the report's heading.
  const std::string what = main.name.substr(0, main.name.find(':'));
  const std::string line = Format("%s %s %sbeen unloaded%s", what.c_str(), verb, middle.c_str(), ending.c_str());
  out.Add(line.substr(0, 76), line);
  if (files != nullptr && count > 0) {
    for (const LocationRecord& loc : files->locations) {
      const std::string label = expected == 2 ? (loc.slot == 0 ? "PRI: " : loc.slot == 1 ? "SEC: " : "") : "";
      const int loops = files->number;
      bool looped = false;
      // In a pair each file is marked by its own voice: 998 marks the PRI file but not the SEC
      // file, and 999 marks both.
      if (expected == 2) looped = loc.slot == 0 ? (loops == 999 || loops == 998) : (loops == 999 || loops == 997);
      else looped = loops == 999;
      const std::string m = looped ? mark : "";
      // Label and mark are kept whole and the name gives way. With "PRI: " and " (*)" the name
      // gets 66 characters, and with the indent of 2 the line is 77 wide, the full display column.
      const int width = 75 - static_cast<int>(label.size() + m.size());
      out.Add(Format("  %s%s%s", label.c_str(), Shorten(ctx, loc.name, width, false).c_str(), m.c_str()),
              Format("  %s%s%s", label.c_str(), loc.name.c_str(), m.c_str()));
      if (perFileFolders) {
        FileNameRecord name;
        BuildFileNameRecord(ctx, loc, &name);
        const std::string folder = AbsoluteFolder(ctx, name);
        const std::string pad(label.size(), ' ');
        // The padding puts the folder under the name rather than under the label. Indent, padding,
        // "in " and folder together stay within 76 characters.
        out.Add(Format("    %sin %s", pad.c_str(), Shorten(ctx, folder, 69 - static_cast<int>(label.size()), true).c_str()),
                Format("    %sin %s", pad.c_str(), folder.c_str()));
      }
    }
  }
  AddUnloadRunStateLines(ctx, out, flow.runState, code);
}

} // namespace

ResultRecord WriteUnloadReport(CallContext& ctx, const RequestList& items, const UnloadReportCounts& c, int writeFile,
                               const FileNameRecord& reportFile, EventObject* display) {
  ResultRecord r = InitResultRecord();
  int errors = 0, cancels = 0;
  const ProcessFlow* firstFlow = nullptr;
  for (const ProcessRequest& item : items) {
    if (!item.flow) continue;
    // State 0 marks a run that did not complete; index 0 counts as a cancel and other indexes as
    // an error.
    if (item.flow->runState.state == 0) (item.flow->runState.index == 0 ? cancels : errors) += 1;
    if (firstFlow == nullptr && item.flow->step) firstFlow = item.flow.get();
  }
  const bool itemData = firstFlow != nullptr;
  // The private object has its own depth counter, so pushing and popping it leaves the caller's
  // screen depth alone.
  int ownDepth = 1;
  EventObject* own = PushEventObject(ctx, nullptr, &ownDepth, kPromptScreenType);
  ReportPair out(display, own);
  out.Add(Format("%d %s on %d %s %s selected for unload", c.plannedSamples, c.plannedSamples == 1 ? "sample" : "samples",
                 c.selectedAreas, c.selectedAreas == 1 ? "key area" : "key areas", c.plannedSamples == 1 ? "was" : "were"));
  out.Add(Format(" %s%d %s on %d %s %s processed", c.plannedSamples == 0 ? "" : "of which ", c.samplesDone,
                 c.samplesDone == 1 ? "sample" : "samples", c.processedAreas, c.processedAreas == 1 ? "key area" : "key areas",
                 c.samplesDone == 1 ? "was" : "were"));
  if (errors + cancels > 0)
    out.Add(Format("  but not all unloads were processed succesfully, due to %s",
                   errors > 0 && cancels > 0 ? "errors and cancels" : errors > 0 ? "errors" : "user cancellations"));
  // Reads the private object's lines at the moment of the call, so lines added later do not reach
  // the file.
  const auto writeReport = [&] {
    std::string contents;
    // Each line whole, its columns padded: 393 characters.
    for (const ScreenLine& line : own->lines) contents += PrintableInFile(line.text) + "\r\n";
    return plat::SafeReplaceFile(ctx, reportFile.location.fullPath,
                                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents.data()),
                                                               contents.size()));
  };
  bool written = false;
  // Every return after the push goes through here, so that the private object is popped. The
  // written flag keeps a report that was already stored, or tried, from being written again.
  auto finish = [&](ResultRecord result) {
    // A report cut short by a failure is written as far as it got; that
    // failure is what is reported.
    if (writeFile == 1 && !written) (void)writeReport();
    (void)PopEventObject(ctx, own, &ownDepth);
    return result;
  };
  // Without a main step in any flow there is no sampler type or preset to name, and the report
  // goes straight to its closing lines.
  if (itemData) {
    std::string sampler, wavName;
    if ((r = GetSamplerTypeName(ctx, firstFlow->step->samplerType,
                                {.wording = kLongCapitalsWording},
                                nullptr, &sampler, nullptr)).code != 0)
      return finish(r);
    if ((r = GetSamplerTypeName(ctx, kSamplerWav,
                                {.wording = kLongCapitalsWording},
                                nullptr, &wavName, nullptr)).code != 0)
      return finish(r);
    const std::string& description = firstFlow->step->name;
    const std::size_t colon = description.find(':');
    const std::string preset = colon == std::string::npos ? std::string() : description.substr(colon + 1);
    out.Blank();
    const std::string dashes(77, '-');
    out.Add(dashes);
    const std::string head = Format("OVERVIEW OF UNLOADED SAMPLES FROM %s PRESET ", sampler.c_str());
    std::string upper = preset;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Held at zero, since a negative room would turn into a huge length in the cast below and
    // leave the preset uncut.
    const int room = std::max(0, 75 - static_cast<int>(head.size()));
    out.Add(head + upper.substr(0, static_cast<std::size_t>(room)) + ":", head + upper + ":");
    out.Add(dashes);
    out.Blank();
    // Must precede the item blocks: a loop in the last file already decides whether a mark is in
    // use for the first.
    const UnloadedFileSurvey survey = SurveyUnloadedFiles(ctx, items);
    // A single file, or files in different folders, get the folder under each name. Several files
    // in one folder share one note at the end instead.
    const bool perFileFolders = survey.filesWritten == 1 || (survey.filesWritten > 1 && !survey.oneFolder);
    const std::string mark = survey.anyLoops ? " (*)" : "";
    for (const ProcessRequest& item : items)
      if (item.flow && item.flow->step) AddUnloadedItemLines(ctx, out, *item.flow, mark, perFileFolders);
    if (survey.anyLoops) {
      out.Blank();
      out.Add(Format("(*) %s sample loops have been converted to %s", sampler.c_str(), wavName.c_str()));
    }
    if (survey.filesWritten > 1 && survey.oneFolder) {
      out.Blank();
      out.Add(Format("All %s files have been saved in the following folder:", wavName.c_str()));
      const std::string folder = AbsoluteFolder(ctx, survey.reference);
      out.Add(Format("  %s", Shorten(ctx, folder, 75, true).c_str()), Format("  %s", folder.c_str()));
    }
  }
  out.Blank();
  const std::string dashes(77, '-');
  out.Add(dashes);
  if (writeFile == 1) {
    // The file gets its closing lines before it is written; the screen names
    // the file only once it holds the report, and otherwise says why not.
    const std::string folder = AbsoluteFolder(ctx, reportFile);
    // Shared by file and screen so that both closings have the same layout; heading and location
    // wording differ when storing failed.
    const auto closing = [&](ReportPair& lines, const char* heading, const char* where) {
      lines.Add(heading);
      lines.Add(Format(" %s", Shorten(ctx, reportFile.location.name, 76, false).c_str()),
                Format(" %s", reportFile.location.name.c_str()));
      lines.Add(where);
      lines.Add(Format(" %s", Shorten(ctx, folder, 76, true).c_str()), Format(" %s", folder.c_str()));
    };
    // From here the lists part: this pair writes to the file's list alone, continuing after the
    // last common line.
    ReportPair fileLines(nullptr, own, out.count());
    closing(fileLines, "The report has been written to file:", "which can be found in:");
    fileLines.Add(dashes);
    const ResultRecord stored = writeReport();
    // Set even when storing failed, so that finish does not try a second time.
    written = true;
    // Starts from the same count as the file's closing lines, because those never went to the
    // display.
    ReportPair screenLines(display, nullptr, out.count());
    if (stored.ok()) {
      closing(screenLines, "The report has been written to file:", "which can be found in:");
    } else {
      closing(screenLines, "The report could not be written to file:", "in the folder:");
      screenLines.Add(Format(" %s", stored.text.c_str()));
    }
    screenLines.Add(dashes);
  }
  // A failed store is told on the screen and is not carried into the returned result.
  return finish(r);
}

} // namespace qorv
