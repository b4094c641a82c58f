#include "prefscreens/name_pattern_entry.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/labels.h"
#include "catalogue/name_patterns.h"
#include "catalogue/sampler_attributes.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_catalogue.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

constexpr int kPrintableClass = 5;
constexpr int kFileNameClass = 3;
constexpr int kTestNameMax = 260;
constexpr int kExtendedPageDown = 0x51;
constexpr int kExtendedPageUp = 0x49;

const char* DirectionWord(int direction) { return direction == 1 ? "trailing" : "leading"; }
const char* DirectionCaps(int direction) { return direction == 1 ? "TRAILING" : "LEADING"; }

// The screen's lines from line 1 on, in order.
class LineSink {
public:
  explicit LineSink(EventObject& obj) : obj_(obj) {}
  void Add(const std::string& text) { SetScreenLine(obj_, ++n_, text); }
  void AddFields(const std::array<ColumnField, 6>& fields) { SetScreenLineFields(obj_, ++n_, fields); }

private:
  EventObject& obj_;
  int n_ = 0;
};

std::string TextOfType(CallContext& ctx, SamplerType samplerType, int kind, int what) {
  std::string text;
  if (what == 0) {
    if (AccessNamePatternPref(ctx, 2, 0, kind, samplerType, text, nullptr) != 1) text.clear();
  } else if (GetPatternTestName(ctx, samplerType, &text) != 1) {
    text.clear();
  }
  return text;
}

void AddPatternLines(CallContext& ctx, LineSink& lines, int direction, const char* noun, const std::string& proposal,
                     bool rejected, const std::string& previous) {
  lines.Add(" ");
  lines.Add(Format("Please enter the %s pattern which instructs what part of the source", DirectionWord(direction)));
  lines.Add(Format("file name should be removed or replaced when deriving the target %s name.", noun));
  lines.Add("The syntax elements can be found below.");
  lines.Add("You can use PGUP/PGDN to test the pattern, or UP/DOWN to recall previously");
  lines.Add("entered patterns (incl. patterns used for other sampler types)");
  lines.Add(Format("The current pattern is [%s]", proposal.c_str()));
  if (rejected) {
    lines.Add("but this pattern is invalid. Please correct, or press ESC to restore");
    lines.Add(Format("the previous pattern [%s]", previous.c_str()));
  } else {
    lines.Add(" ");
    lines.Add(" ");
  }
  lines.Add(std::string(79, '-'));
  int rows = 0;
  BuildPatternLegend(ctx, direction, 0, 0, nullptr, nullptr, &rows, nullptr);
  for (int row = 0; row < rows; ++row) {
    std::string code0, text0, code1, text1;
    BuildPatternLegend(ctx, direction, row, 0, &code0, &text0, nullptr, nullptr);
    BuildPatternLegend(ctx, direction, row, 1, &code1, &text1, nullptr, nullptr);
    std::array<ColumnField, 6> fields{};
    fields[0] = ColumnField{6, code0};
    fields[1] = ColumnField{34, text0};
    fields[2] = ColumnField{6, code1};
    fields[3] = ColumnField{33, text1};
    lines.AddFields(fields);
  }
}

void AddReplacementLines(LineSink& lines, int direction, const char* noun, const std::string& proposal) {
  lines.Add(" ");
  lines.Add("Please enter the text which should replace the section of the source");
  lines.Add(Format("file name that matches the %s rule/pattern when this rule/pattern", DirectionWord(direction)));
  lines.Add(Format("is used for deriving target %s names from source file names.", noun));
  lines.Add("You can use UP/DOWN to recall previously entered replacement texts");
  lines.Add("(including replacement texts used for other sampler types)");
  lines.Add(Format("The current replacement text is [%s]", proposal.c_str()));
}

// Marker order at one position: start markers before the character, end
// markers after it.
struct PatternMarker {
  int position;
  int rank; // 0 "[->]", 1 "[=>]", 2 "[<=]", 3 "[<-]"
};

} // namespace

std::string MarkPatternRegions(const std::string& name, const int match[2], const int section[2]) {
  static const char* const kTexts[4] = {"[->]", "[=>]", "[<=]", "[<-]"};
  std::vector<PatternMarker> markers = {{match[0], 0}, {section[0], 1}, {section[1], 2}, {match[1], 3}};
  std::stable_sort(markers.begin(), markers.end(), [](const PatternMarker& a, const PatternMarker& b) {
    return a.position != b.position ? a.position < b.position : a.rank < b.rank;
  });
  std::string out;
  std::size_t copied = 0; // characters of the name already out
  for (const PatternMarker& m : markers) {
    const bool start = m.rank < 2;
    const std::size_t upTo =
        std::min(name.size(), static_cast<std::size_t>(std::max(0, start ? m.position : m.position + 1)));
    if (upTo > copied) {
      out += name.substr(copied, upTo - copied);
      copied = upTo;
    }
    out += kTexts[m.rank];
  }
  if (copied < name.size()) out += name.substr(copied);
  return out;
}

void FillPatternRecallList(CallContext& ctx, SamplerType samplerType, int mode, int what, int direction,
                           InputHistory* list) {
  if (list == nullptr || mode < 0 || mode > 1 || what < 0 || what > 1 || direction < 0 || direction > 1) return;
  const int kind = direction + 2 * mode;
  std::vector<int> candidates = {-1};
  std::vector<int> listed;
  ListSamplerTypesByAttribute(ctx, 2, &listed);
  candidates.insert(candidates.end(), listed.begin(), listed.end());
  std::string own;
  if (std::find(candidates.begin(), candidates.end(), samplerType) != candidates.end())
    own = TextOfType(ctx, samplerType, kind, what);
  std::vector<std::string> collected;
  const std::size_t capacity = static_cast<std::size_t>(std::max(0, list->capacity));
  for (auto it = candidates.rbegin(); it != candidates.rend() && collected.size() < capacity; ++it) {
    if (*it == samplerType) continue;
    const std::string text = TextOfType(ctx, SamplerType{*it}, kind, what);
    if (text.empty() || text == own) continue;
    if (std::find(collected.begin(), collected.end(), text) != collected.end()) continue;
    collected.push_back(text);
  }
  // The one collected first ends as the newest entry.
  for (auto it = collected.rbegin(); it != collected.rend(); ++it) AddHistoryEntry(1, *list, *it);
}

EventObject* TestNamePattern(CallContext& ctx, EventObject* parent, int* depth, int, int direction,
                             SamplerType samplerType, const char* pattern, InputHistory* names, FlowOutcome* status) {
  ResultRecord r = InitResultRecord();
  if (pattern == nullptr || names == nullptr) {
    r = MakeResult(2602, 'F', "Internal error. Pattern or pattern buffer data are missing. QORV can not continue");
  } else if (CompiledNamePattern checked; ValidateNamePattern(ctx, direction, pattern, checked) != 1) {
    r = MakeResult(2603, 'E', "Testing an invalid pattern is not possible.");
  }
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    EventObject* after = ShowResultScreen(ctx, r, parent, 0, depth);
    if (after != nullptr) after->key = 0;
    return after;
  }
  const std::string entryTitle = Format(
      "PLEASE ENTER A TEST SOURCE FILE NAME TO CHECK THE EFFECT\nOF THE CURRENTLY DEFINED %s PATTERN",
      DirectionCaps(direction));
  const std::string resultTitle = Format(
      "RESULT OF APPLYING THE CURRENTLY DEFINED %s PATTERN\nON THE PROVIDED TEST SOURCE FILE NAME",
      DirectionCaps(direction));
  std::string proposal;
  if (GetPatternTestName(ctx, samplerType, &proposal) != 1) proposal.clear();
  EventObject* current = parent;
  for (bool again = true; again;) {
    EventObject* obj = PushEventObject(ctx, current, depth, kPreferenceScreenType);
    LineSink lines(*obj);
    lines.Add(" ");
    lines.Add("Please enter a (hypothetical) source file name to test the effect");
    lines.Add(Format("of applying the current %s pattern on a source file name.", DirectionWord(direction)));
    lines.Add("You can use UP/DOWN to recall previously entered test file names");
    lines.Add("(including test file names used for other sampler types)");
    lines.Add(" ");
    lines.Add(Format("The current pattern is [%s]", pattern));
    const std::string oneLine = Format("The current test file name is [%s]", proposal.c_str());
    if (oneLine.size() < 77) {
      lines.Add(oneLine);
    } else {
      lines.Add("The current test file name is");
      int used = 0;
      std::string piece;
      GetWrappedTextLine(ctx, 1, 4, 70, 1, 0, proposal, piece, &used);
      for (int n = 1; n <= used; ++n) {
        GetWrappedTextLine(ctx, n, 4, 70, 1, 0, proposal, piece, nullptr);
        lines.Add(piece);
      }
    }
    const std::string entry =
        EditTextField(ctx, obj, 0, entryTitle, proposal, "name", kTestNameMax, kFileNameClass, 1, names);
    again = false;
    if (obj->key != 'Z') {
      NamePatternHit hit;
      const int found = FindNamePatternRegion(ctx, direction, pattern, entry, hit);
      const int* match = hit.match.data();
      const int* section = hit.region.data();
      const bool matched = found == 1 && match[0] >= 0 && match[1] >= 0 && section[0] >= 0 && section[1] >= 0;
      {
        EventObject* shown = PushEventObject(ctx, obj, depth, kPromptScreenType);
        LineSink result(*shown);
        result.Add(Format("When applying %s pattern [%s]", DirectionWord(direction), pattern));
        result.Add(matched ? "on the test source file name, a match is found. See result below:"
                           : "on the test source file name, no match is found.");
        if (matched) {
          result.Add(" ");
          const std::string marked = MarkPatternRegions(entry, match, section);
          for (std::size_t at = 0; at < marked.size(); at += 70) result.Add(marked.substr(at, 70));
          result.Add(" ");
          result.Add("(the file name section between [->] and [<-] matches the pattern, while");
          result.Add("the section between [=>] and [<=] will actually be removed or replaced)");
        }
        result.Add(" ");
        result.Add("Do you want to perform another test ?");
        result.Add("Press [Y]es to apply the pattern on another test file name");
        result.Add("or any other key to return to the pattern definition screen.");
        AskYesNo(ctx, shown, resultTitle);
        again = shown->key == 'D';
        PopEventObject(ctx, shown, depth);
      }
      SetPatternTestName(ctx, samplerType, entry.c_str());
      proposal = entry;
    }
    current = PopEventObject(ctx, obj, depth);
  }
  if (status != nullptr) *status = FlowOutcome::Done;
  if (current != nullptr) current->key = 0;
  return current;
}

EventObject* EnterNamePattern(CallContext& ctx, EventObject* parent, int* depth, const NamePatternRequest& request,
                              std::string* text, int* changed, FlowOutcome* proceed) {
  const bool patternMode = request.mode != kPatternEntryReplacement;
  const int direction = request.direction == 1 ? 1 : 0;
  const char* noun = request.fileNames == 1 ? "file" : "bank";
  const char* nounCaps = request.fileNames == 1 ? "FILE" : "BANK";
  const std::string title =
      patternMode ? Format("PLEASE SPECIFY A %s PATTERN\nFOR DERIVING TARGET %s NAMES FROM SOURCE FILE NAMES",
                           DirectionCaps(direction), nounCaps)
                  : Format("PLEASE SPECIFY THE TEXT WHICH SHOULD REPLACE THE SOURCE FILE NAME SECTION\nTHAT "
                           "MATCHES THE %s RULE/PATTERN WHEN DERIVING\nTARGET %s NAMES FROM SOURCE FILE NAMES",
                           DirectionCaps(direction), nounCaps);
  const int maxLength = patternMode ? kNamePatternMaxLength : kNameReplacementMaxLength;
  const int historySize = GetEditHistorySize(ctx);
  InputHistory recall = NewInputHistory(historySize, maxLength);
  InputHistory testNames = NewInputHistory(patternMode ? historySize : 0, kTestNameMax);
  if (patternMode) {
    recall.extraKey1Kind = kExtraKeyExtended;
    recall.extraKey1Code = kExtendedPageDown;
    recall.extraKey2Kind = kExtraKeyExtended;
    recall.extraKey2Code = kExtendedPageUp;
  }
  FillPatternRecallList(ctx, request.samplerType, patternMode ? 0 : 1, 0, direction, &recall);
  if (patternMode) FillPatternRecallList(ctx, request.samplerType, 0, 1, direction, &testNames);

  const std::string previous = request.current != nullptr ? request.current : "-";
  std::string proposal = previous;
  std::string answer = previous;
  int changedValue = 0;
  FlowOutcome proceedValue = FlowOutcome::Cancelled;
  bool rejected = false;
  EventObject* current = parent;
  for (bool again = true; again;) {
    again = false;
    EventObject* obj = PushEventObject(ctx, current, depth, kPreferenceScreenType);
    LineSink lines(*obj);
    if (patternMode) AddPatternLines(ctx, lines, direction, noun, proposal, rejected, previous);
    else AddReplacementLines(lines, direction, noun, proposal);
    for (;;) {
      recall.extraKey1Pressed = 0;
      recall.extraKey2Pressed = 0;
      const std::string entry = EditTextField(ctx, obj, 0, title, proposal, patternMode ? "pattern" : "text",
                                              maxLength, kPrintableClass, 1, &recall);
      if (obj->key == 'Z') {
        // After a rejection ESC brings the previous text back.
        proceedValue = rejected ? FlowOutcome::Done : FlowOutcome::Cancelled;
        answer = previous;
        changedValue = 0;
        break;
      }
      CompiledNamePattern checked;
      if (patternMode && ValidateNamePattern(ctx, direction, entry.c_str(), checked) != 1) {
        proposal = entry;
        ShowValidationResult(ctx, MakeResult(checked.messageIndex, 'E', checked.messageText), obj, 0, 2, depth);
        rejected = true;
        again = true;
        break;
      }
      if (patternMode && (recall.extraKey1Pressed != 0 || recall.extraKey2Pressed != 0)) {
        proposal = entry;
        recall.resumeFlag = 1;
        FlowOutcome tested = FlowOutcome::Cancelled;
        TestNamePattern(ctx, obj, depth, request.fileNames, direction, request.samplerType, proposal.c_str(),
                        &testNames, &tested);
        if (tested != FlowOutcome::Done) {
          proceedValue = FlowOutcome::Cancelled;
          break;
        }
        continue;
      }
      changedValue = entry != previous ? 1 : 0;
      answer = entry;
      proceedValue = FlowOutcome::Done;
      break;
    }
    current = PopEventObject(ctx, obj, depth);
  }
  FreeInputHistory(recall);
  FreeInputHistory(testNames);
  if (text != nullptr) *text = answer;
  if (changed != nullptr) *changed = changedValue;
  if (proceed != nullptr) *proceed = proceedValue;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
