/*
 * Shows the naming rules that apply to one source and target as a list of questions, lets the user
 * change them and stores what changed. EditNamingRules has AnalyseNamingRules decide which
 * sections apply, reads the current values into a NamingValues record and lets RunNamingEditor
 * work on a copy of it. The setters are called in StoreNamingValues only, so leaving without
 * keeping just drops the copy. Numeric ids tie a screen line to its value: EditorSections hands
 * them out, MarkedId turns values into ids and TakeMarks turns marked ids back into values.
 * Example names are built after the store; caller mode 2 skips the editor and goes straight to
 * them.
 */
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/naming_prefs.h"
#include "prefscreens/file_name_rules.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/naming_rules_analysis.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "prefscreens/preset_naming.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"

namespace qorv {

namespace {

constexpr int kHeaderWidth = 73;
constexpr int kSlotCount = 20;

// The edited values, each read only when its question applies (-1 else).
struct NamingValues {
  // Slots 0 to 8 hold single rules. Slots 9 to 11 are naming options 0 to 2, 12 to 14 the name
  // lengths 0 to 2, and 15 to 19 the options 4 to 8; option 3 has a question of its own and sits
  // in slot 4. Reading, storing and the file name screen all rely on this layout.
  std::array<int, kSlotCount> slot{};
  std::array<std::string, 4> text;
  // A text has no value that could mean "not read" as -1 does for a slot, so this flag keeps
  // StoreNamingValues away from patterns that were never fetched.
  std::array<bool, 4> textRead{};
};

// Cuts or pads to exactly the width, so that the [NEXT SCREEN] marks of several options stand in
// one column. "Source file names" has 17 characters and gets 38 blanks at width 55.
std::string FitNamingOption(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  if (out.size() < width) out += std::string(width - out.size(), ' ');
  return out;
}

// Changes only the letters a to z; an empty text or one that starts with another character comes
// back as it was.
std::string CapitalFirst(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Guards both the reading of slots 9 to 19 with the four patterns and the opening of the file name
// screen, so that screen is not handed values that were left at -1.
bool FileNameSlotsApply(const NamingAnalysis& a) { return a.sections[1] == 1 && a.offerFileNames; }

// A section value of 1 gives a question its own heading, while 2 folds its choice into the
// question of section 1. A folded flag is therefore read only if section 1 is shown as well: with
// s[1] = 0 and s[3] = 2, slot 2 stays -1.
NamingValues ReadNamingValues(CallContext& ctx, const NamingAnalysis& a) {
  NamingValues v;
  v.slot.fill(-1);
  const std::array<int, 8>& s = a.sections;
  const SamplerType type{a.request.sourceType};
  const int f = a.follow;
  if (s[1] == 1) v.slot[0] = AccessNamingRuleSource(ctx, 2, f, type, 0, nullptr, nullptr);
  if ((s[1] == 1 && s[2] == 2) || s[2] == 1) v.slot[1] = AccessNamingRuleFlagC(ctx, 2, f, type, 0, nullptr);
  if ((s[1] == 1 && s[3] == 2) || s[3] == 1) v.slot[2] = AccessNamingRuleFlagB(ctx, 2, f, type, 0, nullptr);
  if ((s[1] == 1 && s[5] == 2) || s[5] == 1) v.slot[3] = AccessNamingRuleFlagA(ctx, 2, f, type, 0, nullptr);
  if (s[4] == 1) v.slot[4] = AccessNamingRuleOption(ctx, 2, f, 3, type, 0, nullptr);
  if (s[6] == 1) v.slot[5] = NeedsXSuffixChange(ctx, a.targetType, nullptr);
  // Read without the follow argument, because this flag is itself the choice between own and
  // common rules.
  if (s[7] == 1) v.slot[6] = AccessCommonRulesFlag(ctx, 2, type, 0);
  if (s[3] != 0) {
    // Needed for both forms of section 3 and whatever slot 2 says now, since the user may switch
    // to preset names later and the preset screen then starts from these two values.
    v.slot[7] = AccessNamingRuleUnits(ctx, 2, f, type, 0, nullptr);
    v.slot[8] = AccessNamingRuleTens(ctx, 2, f, type, 0, nullptr);
  }
  if (FileNameSlotsApply(a)) {
    for (int i = 0; i < 3; ++i) v.slot[9 + i] = AccessNamingRuleOption(ctx, 2, f, i, type, 0, nullptr);
    for (int i = 0; i < 3; ++i) v.slot[12 + i] = AccessNameLengthPref(ctx, 2, f, i, type, 0, nullptr);
    for (int i = 0; i < 5; ++i) v.slot[15 + i] = AccessNamingRuleOption(ctx, 2, f, 4 + i, type, 0, nullptr);
    for (int k = 0; k < 4; ++k) {
      AccessNamePatternPref(ctx, 2, f, k, type, v.text[static_cast<std::size_t>(k)], nullptr);
      v.textRead[static_cast<std::size_t>(k)] = true;
    }
  }
  return v;
}

// Compares the record as read with the edited one and calls a setter only for a difference. The
// read record must therefore stay untouched during editing. A slot of -1 is skipped, as its
// question did not apply.
void StoreNamingValues(CallContext& ctx, const NamingAnalysis& a, const NamingValues& read,
                       const NamingValues& edited) {
  // In the common scope the writes go to the common entry instead of the source type, matching the
  // follow value used for reading.
  const SamplerType type = a.commonScope ? kCommonNamingEntry : SamplerType{a.request.sourceType};
  for (int i = 0; i < kSlotCount; ++i) {
    const int v = edited.slot[static_cast<std::size_t>(i)];
    if (v == -1 || v == read.slot[static_cast<std::size_t>(i)]) continue;
    switch (i) {
    case 0: SetNamingRuleSource(ctx, type, v); break;
    case 1: SetNamingRuleFlagC(ctx, type, v); break;
    case 2: SetNamingRuleFlagB(ctx, type, v); break;
    case 3: SetNamingRuleFlagA(ctx, type, v); break;
    case 4: SetNamingRuleOption(ctx, 3, type, v); break;
    case 5: SetXSuffixRuleForChoice(ctx, a.targetType, v); break;
    case 6: SetCommonRulesFlag(ctx, type, v); break;
    case 7: SetNamingRuleUnits(ctx, type, v); break;
    case 8: SetNamingRuleTens(ctx, type, v); break;
    default:
      // The slot number is turned back into the accessor's index: slot 10 is option 1, slot 13 is
      // length 1 and slot 17 is option 17 - 15 + 4 = 6.
      if (i <= 11) SetNamingRuleOption(ctx, i - 9, type, v);
      else if (i <= 14) SetNameLengthPref(ctx, i - 12, type, v);
      else SetNamingRuleOption(ctx, i - 15 + 4, type, v);
      break;
    }
  }
  for (std::size_t k = 0; k < 4; ++k)
    if (read.textRead[k] && read.text[k] != edited.text[k])
      SetNamePatternPref(ctx, static_cast<int>(k), type, edited.text[k]);
}

// One line of the editor: its identifier and text.
struct EditorLine {
  // Headings use 100 to 700 and options 0 to 61, so both can share one list of ids. MarkedId and
  // TakeMarks repeat these numbers and must change together with EditorSections.
  int id;
  std::string text;
  bool header;
};

// The sections' lines in screen order.
std::vector<std::vector<EditorLine>> EditorSections(const NamingAnalysis& a) {
  // The first line of each section must be its heading, because the editor counts and draws the
  // options from index 1. Heading ids don't follow the section numbers: section 2 has heading 400,
  // 3 has 200, 4 has 300, 5 has 700, 6 has 600 and 7 has 500.
  const std::array<int, 8>& s = a.sections;
  const bool common = a.request.sourceType == kSamplerAny;
  const std::string& noun = a.nameNoun;
  std::vector<std::vector<EditorLine>> out;
  if (s[1] == 1) {
    std::vector<EditorLine> sec{{100, Format("Target %s%s names should be based on", "", noun.c_str()), true}};
    if (a.offerBankNames)
      sec.push_back({0, common ? "Source bank names (if source sampler supports bank names)" : "Source bank names",
                     false});
    if (a.offerFileNames)
      sec.push_back({1,
                     Format("%s[NEXT SCREEN]",
                            FitNamingOption(Format("Source file names%s", a.mediumClause.c_str()), 55).c_str()),
                     false});
    if (a.offerPresetNames)
      sec.push_back({2,
                     Format("%s[NEXT SCREEN]",
                            FitNamingOption("Source preset names (one target bank per preset)", 55).c_str()),
                     false});
    if (a.offerCurrentPreset)
      sec.push_back({3, Format("Target %s bank's current preset", a.targetLong.c_str()), false});
    if (a.offerNoRules)
      sec.push_back({4,
                     Format("Source file names with no rules applied%s",
                            a.request.callerMode == 0 ? a.noRulesClause.c_str() : ""),
                     false});
    out.push_back(sec);
  }
  if (s[3] == 1)
    out.push_back({{200,
                    Format("%s (%s)", "For conversions to a single preset sampler", a.singlePresetList.c_str()),
                    true},
                   {10,
                    Format("%s[NEXT SCREEN]",
                           FitNamingOption(Format("Derive %s%s names from each source preset name", "", noun.c_str()),
                                           55)
                               .c_str()),
                    false},
                   {11, Format("Derive %s%s names from %s", "", noun.c_str(), a.sourceBaseList.c_str()), false}});
  if (s[4] == 1)
    out.push_back({{300, Format("If conversion results in >1 bank, add following %s name suffix", noun.c_str()), true},
                   {20, "\"#<seqno>\" " + a.suffixClause, false},
                   {21, "\" <seqno>\" " + a.suffixClause, false},
                   {22, "\"<seqno>\"  " + a.suffixClause, false}});
  if (s[5] == 1)
    out.push_back(
        {{700, Format("%s (%s)", "If target sampler uses current preset as bank name", a.currentPresetList.c_str()),
          true},
         {60, Format("Use above %s%s naming rules  (ignore current preset name)", "", noun.c_str()), false},
         {61, Format("Derive %s%s name from current preset (ignore above rules)", "", noun.c_str()), false}});
  // The option text can begin with the word "rules" when the word before it is empty, hence the
  // capital.
  if (s[2] == 1)
    out.push_back({{400, "Target file names should be based on", true},
                   {30, CapitalFirst(Format("%srules for %s%s names", a.aboveWord.c_str(), "", noun.c_str())), false},
                   {31,
                    Format("Source file names with no rules applied%s",
                           a.request.callerMode == 0 ? a.noRulesClause.c_str() : ""),
                    false}});
  if (s[6] == 1)
    out.push_back(
        {{600, Format("The character on position 16 of the target %s bank name", a.targetLong.c_str()), true},
         {50, "can have any value, including 'X'", false},
         {51, PrefScreenModelOf(a.targetType).bankNameEndsInX ? "must be an 'X'" : "can have any value, except 'X'", false}});
  // The "-" never reaches the screen: RunNamingEditor draws heading 500 with an empty text and its
  // single option as a toggle.
  if (s[7] == 1)
    out.push_back({{500, "-", true},
                   {40, Format("Ignore above %s-specific rules, use common rules instead", a.sourceLong.c_str()),
                    false}});
  return out;
}

// The option of each section that shows the values; -1 none.
int MarkedId(const NamingAnalysis& a, const NamingValues& v, int headerId) {
  const std::array<int, 8>& s = a.sections;
  // One question stands for up to four stored values here, so the order of the tests decides: no
  // rules first, then the current preset, then preset names, and slot 0 last. With s[3] = 2, slot
  // 0 = 1 and slot 2 = 0, option 2 is marked although slot 0 still says file names.
  const bool noRules = s[2] == 2 && v.slot[1] == 1;
  switch (headerId) {
  case 100:
    if (noRules) return 4;
    if (s[5] == 2 && v.slot[3] == 1) return 3;
    if (s[3] == 2 && v.slot[2] == 0) return 2;
    return v.slot[0] == 0 ? 0 : v.slot[0] == 1 ? 1 : -1;
  case 200: return v.slot[2] == 0 || v.slot[2] == 1 ? 10 + v.slot[2] : -1;
  case 300: return v.slot[4] >= 0 && v.slot[4] <= 2 ? 20 + v.slot[4] : -1;
  case 700: return v.slot[3] == 0 || v.slot[3] == 1 ? 60 + v.slot[3] : -1;
  case 400: return v.slot[1] == 0 || v.slot[1] == 1 ? 30 + v.slot[1] : -1;
  case 600: return v.slot[5] == 0 || v.slot[5] == 1 ? 50 + v.slot[5] : -1;
  case 500: return v.slot[6] == 1 ? 40 : -1;
  default: return -1;
  }
}

// Marked lines are handled first and set their values directly. Ids of headings, notes and filler
// lines match no branch and have no effect.
void TakeMarks(const NamingAnalysis& a, const std::vector<std::pair<int, bool>>& ids, NamingValues& v) {
  const std::array<int, 8>& s = a.sections;
  for (const auto& [id, marked] : ids) {
    if (!marked) continue;
    if (id == 0 || id == 1) v.slot[0] = id;
    else if (id == 2) v.slot[2] = 0;
    else if (id == 3) v.slot[3] = 1;
    else if (id == 4) v.slot[1] = 1;
    else if (id == 10 || id == 11) v.slot[2] = id - 10;
    else if (id >= 20 && id <= 22) v.slot[4] = id - 20;
    else if (id == 30 || id == 31) v.slot[1] = id - 30;
    else if (id == 40) v.slot[6] = 1;
    else if (id == 50 || id == 51) v.slot[5] = id - 50;
    else if (id == 60 || id == 61) v.slot[3] = id - 60;
  }
  const bool noRules = s[2] == 2 && v.slot[1] == 1;
  // Options 2, 3, 4 and 40 have no line for their opposite value, so a missing mark has to be
  // turned into one here. Options 0 and 1 are left out on purpose of this pass: when 2, 3 or 4 is
  // marked, slot 0 keeps its former value.
  for (const auto& [id, marked] : ids) {
    if (marked) continue;
    if (id == 2 && !noRules) v.slot[2] = 1;
    else if (id == 3 && !noRules) v.slot[3] = 0;
    else if (id == 4) v.slot[1] = 0;
    else if (id == 40) v.slot[6] = 0;
  }
}

// The confirmation after ESC with changes: 'D' keep, 'N' discard, other: back.
char AskKeepNamingChanges(CallContext& ctx, EventObject* parent, int* depth) {
  EventObject* q = PushEventObject(ctx, parent, depth, kPromptScreenType);
  const char* lines[] = {"You have pressed ESC but some of the preferences",
                         "have been changed already.",
                         "Do you want to keep these changes ?",
                         " ",
                         "Press [Y]es if you want to keep the changes and leave.",
                         "Press [N]o if you want to leave without keeping the changes.",
                         "Press ESC if you don't want to leave."};
  int n = 1;
  for (const char* line : lines) SetScreenLine(*q, n++, line);
  AskYesNoCancel(ctx, q, "PLEASE CONFIRM WHETHER ALREADY MADE CHANGES SHOULD BE APPLIED OR NOT");
  // The answer is copied before the event object is popped, as the object must not be used after
  // that.
  const char answer = q->key;
  PopEventObject(ctx, q, depth);
  return answer;
}

// The editor loop; status 1 keep, 0 discard, 2 failure (failure filled).
EventObject* RunNamingEditor(CallContext& ctx, EventObject* parent, int* depth, const NamingAnalysis& a,
                             const NamingValues& read, NamingValues& edited, int* shown, ResultRecord& failure,
                             int& status, bool& subFailed) {
  const std::vector<std::vector<EditorLine>> sections = EditorSections(a);
  int optionCount = 0;
  // The heading of each section is not an option, hence the minus one.
  for (const auto& sec : sections) optionCount += static_cast<int>(sec.size()) - 1;
  const SamplerType type = a.commonScope ? kCommonNamingEntry : SamplerType{a.request.sourceType};
  bool changed = false;
  EventObject* current = parent;
  for (;;) {
    // The list is built anew from the edited values on each pass, so after a cancelled sub-screen
    // or a withdrawn ESC the user finds the latest choices marked.
    QuestionList list;
    // Must grow by exactly one id for each line added to the list, texts included; the marks are
    // later matched to ids by line position alone.
    std::vector<int> ids; // per line
    for (const auto& sec : sections) {
      const int header = sec[0].id;
      if (header == 500) {
        list.AddText(NamingHeaderLine("", optionCount, kHeaderWidth));
        ids.push_back(500);
        list.AddToggle(sec[1].text, MarkedId(a, edited, 500) == 40);
        ids.push_back(40);
        continue;
      }
      list.AddText(NamingHeaderLine(sec[0].text, optionCount, kHeaderWidth));
      ids.push_back(header);
      std::vector<std::string> options;
      int marked = -1;
      const int want = MarkedId(a, edited, header);
      for (std::size_t i = 1; i < sec.size(); ++i) {
        options.push_back(sec[i].text);
        ids.push_back(sec[i].id);
        if (sec[i].id == want) marked = static_cast<int>(i) - 1;
      }
      list.AddQuestion(options, marked);
    }
    if (a.fileNameNote) {
      const int free = CountFreeScreenLines(CountTextLines(ctx, a.editorTitle.c_str()) + 1);
      if (list.Count() <= free - 3) {
        const std::string indent(Format("%d", optionCount).size() + 2, ' ');
        while (list.Count() < free - 2) {
          list.AddText(" ");
          ids.push_back(805);
        }
        list.AddText(indent + Format("Note: target file names will be based on source %s%s names and", "",
                                     a.nameNoun.c_str()));
        list.AddText(indent + "      the above rules, no other naming method is available.");
        ids.push_back(803);
        ids.push_back(804);
      }
    }
    QuestionListOptions options;
    options.layout = 3;
    options.numbering = 0;
    options.failure = &failure;
    std::vector<int> marked;
    FlowOutcome st = FlowOutcome::Done;
    if (shown != nullptr) *shown = 1;
    // Starts from the parent on each pass, not from the object the previous pass left in current.
    current = RunQuestionList(ctx, parent, depth, a.editorTitle, list, options, &marked, &st);
    if (st == FlowOutcome::Failed) {
      status = 2;
      return current;
    }
    if (st == FlowOutcome::Cancelled) {
      // ESC asks for confirmation only if an earlier pass left a difference; marks changed on the
      // list just cancelled are not taken over.
      if (!changed) {
        status = 0;
        return current;
      }
      const char answer = AskKeepNamingChanges(ctx, current, depth);
      if (answer == 'D') {
        status = 1;
        return current;
      }
      if (answer == 'N') {
        status = 0;
        return current;
      }
      continue;
    }
    std::vector<std::pair<int, bool>> lineMarks;
    // Line numbers of the question list start at 1, the index into ids at 0.
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) lineMarks.emplace_back(ids[i], IsLineMarked(marked, i + 1));
    TakeMarks(a, lineMarks, edited);
    const std::array<int, 8>& s = a.sections;
    const bool noRules = s[2] == 2 && edited.slot[1] == 1;
    const bool presetBase = s[3] == 2 && edited.slot[2] == 0;
    const bool currentBase = s[5] == 2 && edited.slot[3] == 1;
    FlowOutcome sub = FlowOutcome::Done;
    bool ran = false;
    // Opens only if file names are the base that really counts, since slot 0 can stay 1 beneath a
    // folded choice. With s[3] = 2 and slot 2 = 0 this screen is skipped and the preset screen
    // opens instead.
    if (edited.slot[0] == 1 && !noRules && !presetBase && !currentBase && FileNameSlotsApply(a)) {
      FileNameRulesRequest req;
      req.fileNames = a.namesAreFiles;
      req.quiet = a.request.quiet;
      req.title = a.fileTitle;
      req.samplerType = type;
      req.targetName = a.targetLong;
      FileNameRuleFields fields;
      for (int i = 0; i < 11; ++i) fields[static_cast<std::size_t>(i)] = edited.slot[static_cast<std::size_t>(9 + i)];
      FileNameRuleTexts texts = edited.text;
      ResultRecord r = InitResultRecord();
      current = EditFileNameRules(ctx, current, depth, req, fields, texts, &r, &sub);
      ran = true;
      if (sub == FlowOutcome::Failed) failure = r;
      // Fields and texts are taken over after a cancel too, so whatever the screen left in them
      // counts as an edit. The preset screen below hands its values over only when it is done.
      if (sub == FlowOutcome::Done || sub == FlowOutcome::Cancelled) {
        for (int i = 0; i < 11; ++i) edited.slot[static_cast<std::size_t>(9 + i)] = fields[static_cast<std::size_t>(i)];
        edited.text = texts;
      }
    }
    // With s[3] = 1 both screens can follow each other in one pass: file names as the general base
    // and slot 2 = 0 for single preset targets. A first screen that was cancelled or failed keeps
    // this one closed.
    if (sub == FlowOutcome::Done && edited.slot[2] == 0 && !noRules && !currentBase && s[3] != 0) {
      PresetNamingRequest req;
      req.showPrefix = a.targetFiles ? 1 : 0;
      req.quiet = a.request.quiet;
      req.title = a.presetTitle;
      req.sourceName = a.sourceLong;
      req.targetNames = a.singlePresetList;
      std::array<int, 2> values{edited.slot[7], edited.slot[8]};
      ResultRecord r = InitResultRecord();
      current = ChoosePresetBasedNaming(ctx, current, depth, req, values, &r, &sub);
      ran = true;
      if (sub == FlowOutcome::Failed) failure = r;
      if (sub == FlowOutcome::Done) {
        edited.slot[7] = values[0];
        edited.slot[8] = values[1];
      }
    }
    if (sub == FlowOutcome::Failed) {
      status = 2;
      subFailed = true;
      return current;
    }
    // Compared with the values as read, not with the previous pass, so a change that was taken
    // back no longer counts.
    changed = edited.slot != read.slot || edited.text != read.text;
    if (ran && sub == FlowOutcome::Cancelled) continue;
    status = 1;
    return current;
  }
}

} // namespace

EventObject* EditNamingRules(CallContext& ctx, EventObject* parent, int* depth, const NamingRulesRequest& request,
                             NamingRulesOutcome* outcome) {
  NamingAnalysis a;
  int shown = 0;
  int status = 1;
  EventObject* current = parent;
  ResultRecord result = AnalyseNamingRules(ctx, request, a);
  // In caller mode 2 a failure is only handed back through the outcome, and showing it is left to
  // the caller.
  const bool quiet = a.request.quiet == 1 || (request.callerMode == 2);
  bool failureShown = false;
  if (!result.ok()) {
    status = 2;
  } else if (a.request.callerMode != 2) {
    const NamingValues read = ReadNamingValues(ctx, a);
    NamingValues edited = read;
    ResultRecord failure = InitResultRecord();
    bool subFailed = false;
    current = RunNamingEditor(ctx, parent, depth, a, read, edited, &shown, failure, status, subFailed);
    if (status == 2) {
      result = failure;
      // A sub-screen that is not quiet has shown its failure already.
      failureShown = subFailed && a.request.quiet != 1;
    }
    if (status == 1 && (edited.slot != read.slot || edited.text != read.text))
      StoreNamingValues(ctx, a, read, edited);
  }
  if (status == 1) {
    // Has to follow the store, because the examples use the rules now in force. After a discard
    // (status 0) they are not built and remain empty in the outcome.
    ResultRecord r = BuildNamingExamples(ctx, a);
    if (!r.ok()) {
      status = 2;
      result = r;
    }
  }
  if (status == 2 && !quiet && !failureShown && !result.ok()) {
    current = ShowResultScreen(ctx, result, current, 0, depth);
    shown = 1;
  }
  // Filled after a failure as well, with whatever the analysis holds by then, so a caller has to
  // look at status before using the other fields.
  if (outcome != nullptr) {
    outcome->sections = a.sections;
    outcome->targetFlags = {a.targetBankNameInBank, a.targetFiles ? 1 : 0};
    outcome->onlyX = a.onlyX;
    outcome->namesAreFiles = a.namesAreFiles;
    outcome->targetType = a.targetType;
    outcome->targetImageType = a.targetImage;
    outcome->examples = a.examples;
    outcome->exampleKinds = a.exampleKinds;
    outcome->entryTitle = a.entryTitle;
    outcome->shown = shown;
    outcome->result = result;
    outcome->status = status;
  }
  return current;
}

} // namespace qorv
