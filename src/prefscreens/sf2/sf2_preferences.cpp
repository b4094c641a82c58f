/*
 * Asks how Exclusive Class generators are converted and how sample names are formed for SoundFont
 * sound banks, and keeps the answers in the shared preferences. Both public functions reset status
 * and shown, return at once unless show is 1, and then collect the sampler names for their texts.
 * In a process (mode 1) they also go through the flagged sampler types to adapt those texts. The
 * question list is then built and run, and answers are written back only when the run ends as
 * Done. A failed lookup goes through one helper that sets Failed and shows the result screen.
 */
#include "prefscreens/sf2/sf2_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Asks for the name in capitals with its punctuation kept. Callers test the returned record before
// they use out.
ResultRecord Sf2Name(CallContext& ctx, SamplerType samplerType, int form, int family, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                         .familyVariant = family}},
                            nullptr, &out, nullptr);
}

// "Note: option %d has no effect for A, B", cut to 67 characters.
ResultRecord MakeNote(CallContext& ctx, int option, const std::vector<int>& types, std::string& line) {
  // Names are joined with a comma and a space. A failed lookup returns before line is written. An
  // empty types list would give a sentence without a name, so the caller tests for that first.
  std::string names;
  for (int t : types) {
    std::string s;
    const ResultRecord r = Sf2Name(ctx, SamplerType{t}, kMediumName, kFirstFamilyVariant, s);
    if (!r.ok()) return r;
    if (!names.empty()) names += ", ";
    names += s;
  }
  std::string note = Format("Note: option %d has no effect for %s", option, names.c_str());
  // 64 characters plus three dots make exactly 67, so a note of 80 characters ends up at 67. The
  // three-space indent is added afterwards, which gives a list line of at most 70.
  if (note.size() > 67) note = note.substr(0, 64) + "...";
  line = Format("   %s", note.c_str());
  return InitResultRecord();
}

// Sets the status before showing the record, so that a caller can leave with a single return. It
// doesn't touch shown, which is still 0 at every place that calls it.
EventObject* FailSf2(CallContext& ctx, const ResultRecord& r, EventObject* parent, int* depth, FlowOutcome& status) {
  status = FlowOutcome::Failed;
  return ShowResultScreen(ctx, r, parent, 0, depth);
}

} // namespace

// Returns parent as it came, with status Done and shown 0, if show is not 1 or if a process
// involves no type with either setting. Otherwise one or both questions are asked, and the four
// options of each correspond to the values 0 to 3 of its preference.
EventObject* ChooseExclusiveClassConversion(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                            int questions, const int* involved, int show, int* shown,
                                            FlowOutcome* status) {
  FlowOutcome ownStatus = FlowOutcome::Done;
  int ownShown = 0;
  // Either output pointer may be null. Local variables then take its place, so the code below can
  // write without testing.
  FlowOutcome& st = status != nullptr ? *status : ownStatus;
  int& sh = shown != nullptr ? *shown : ownShown;
  st = FlowOutcome::Done;
  sh = 0;
  if (show != 1) return parent;
  if (mode == 0) questions = 2;
  std::string sf2;
  ResultRecord r = Sf2Name(ctx, kSamplerSoundFont, kLongName, kFirstFamilyVariant, sf2);
  if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
  // Neutral word for the title. It stays in the menu, and in a process that passes no flags.
  std::string sampler = "sampler";
  std::vector<int> noOption2;
  std::vector<int> noOption3;
  if (mode == 1 && involved != nullptr) {
    int count = 0;
    int first = -1;
    bool applies = false;
    for (int t = 0; t < kInvolvedTypeCount; ++t) {
      if (involved[t] != 1) continue;
      ++count;
      if (first < 0) first = t;
      SamplerTypeInfo info;
      r = GetSamplerTypeInfo(ctx, SamplerType{t}, -1, &info);
      if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
      // A type with neither setting gets no note, as it has no part in the question. A type with
      // voice channels but no mono keyboard goes into noOption3 only, and a type with both goes
      // into neither list.
      if (info.HasVoiceChannels == 0 && info.HasMonoKeyboard == 0) continue;
      applies = true;
      // The 2 and 3 count the options from 1, as the user reads them: option 2 is about the single
      // channel or voice, option 3 about the mono keyboard. The same options are stored as 1 and
      // 2.
      if (info.HasVoiceChannels == 0) noOption2.push_back(t);
      if (info.HasMonoKeyboard == 0) noOption3.push_back(t);
    }
    // This also holds when no flag is set at all, so an empty selection skips the question.
    if (!applies) return parent;
    // The title names the first flagged type, even if that type itself has neither setting. From
    // two flagged types on, family variant 1 is requested.
    r = Sf2Name(ctx, SamplerType{first}, kLongName, count >= 2 ? 1 : kFirstFamilyVariant, sampler);
    if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
  }
  std::vector<std::string> notes;
  if (mode == 1) {
    std::string line;
    if (!noOption2.empty()) {
      r = MakeNote(ctx, 2, noOption2, line);
      if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
      notes.push_back(line);
    }
    if (!noOption3.empty()) {
      r = MakeNote(ctx, 3, noOption3, line);
      if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
      notes.push_back(line);
    }
  }
  const char* s = sampler.c_str();
  const char* f = sf2.c_str();
  std::string title;
  if (questions == 2)
    title = Format("DEFINE WHICH %s SETTINGS ARE INVOLVED IN THE CONVERSION TO/FROM\n"
                   "EXCLUSIVE CLASS GENERATORS WHEN CONVERTING TO/FROM %s SOUND BANKS",
                   s, f);
  else if (questions == 0)
    title = Format("DEFINE WHICH SOURCE %s SETTINGS SHOULD BE USED TO DEFINE THE\n"
                   "EXCLUSIVE CLASS GENERATOR VALUES WHEN CONVERTING TO %s SOUND BANKS",
                   s, f);
  else
    title = Format("DEFINE WHICH TARGET %s SETTINGS ARE DEFINED BY THE EXCLUSIVE CLASS\n"
                   "GENERATOR VALUES WHEN CONVERTING FROM %s SOUND BANKS",
                   s, f);
  // The fallback word for the sampler is in lower case, so the finished title is converted as a
  // whole.
  title = UpperCaseCopy(title);

  Preferences& p = Prefs();
  QuestionList list;
  int sourceFirst = 0;
  int targetFirst = 0;
  // The fourth option takes two list lines. The second is a continuation and not an option of its
  // own, so the answer is still read back over four options.
  const auto addSource = [&]() {
    sourceFirst = list.AddQuestion({"None, never set the Exclusive Class generators",
                                    "Set Exclusive Class if a single audio channel/voice is assigned",
                                    "Set Exclusive Class if a mono keyboard setting is enabled",
                                    "Set Exclusive Class if either a single audio channel/voice is"},
                                   p.ExclusiveClassFromSource);
    list.AddContinuation("   assigned, or if a mono keyboard setting is enabled        (DEFAULT)");
  };
  const auto addTarget = [&]() {
    targetFirst = list.AddQuestion({"None, never convert the Exclusive Class generators",
                                    "Assign a single audio channel/voice if Exclusive Class is set",
                                    "Enable a mono keyboard setting if Exclusive Class is set",
                                    "Assign a single audio channel/voice and enable a mono keyboard"},
                                   p.ExclusiveClassToTarget);
    list.AddContinuation("   setting if Exclusive Class is set                         (DEFAULT)");
  };
  if (questions == 2) {
    list.AddText("WHICH SOURCE SAMPLER SETTINGS CONVERT TO EXCLUSIVE CLASS GENERATORS ?");
    addSource();
    list.AddBlank();
    list.AddText("TO WHICH TARGET SAMPLER SETTINGS ARE EXCL.CLASS GENERATORS CONVERTED ?");
    addTarget();
  } else {
    if (questions == 0) addSource();
    else addTarget();
    // Notes are placed only under a single question; with both questions on the screen they are
    // left out.
    if (!notes.empty()) {
      // The notes end one line above the bottom of the list area.
      const int n = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1) - 1;
      // With 20 free lines and two notes, n is 19 and the list is filled to 17, which leaves two
      // lines for the notes.
      list.FillTo(n - static_cast<int>(notes.size()));
      for (const std::string& note : notes) list.AddText(note);
    }
  }
  // Set before the list runs, so a screen that the user cancels counts as shown too.
  sh = 1;
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, QuestionListOptions{}, &marked, &st);
  if (st == FlowOutcome::Done) {
    // A first line of 0 means that the question was not asked. The resulting -1 leaves its
    // preference alone, as does a question without a marked option.
    const int source = sourceFirst > 0 ? MarkedOption(marked, sourceFirst, 4) : -1;
    const int target = targetFirst > 0 ? MarkedOption(marked, targetFirst, 4) : -1;
    if (source >= 0) p.ExclusiveClassFromSource = source;
    if (target >= 0) p.ExclusiveClassToTarget = target;
  }
  return current;
}

// Here the flags never suppress the screen. They only change what is appended to the two options
// that say when the rule applies.
EventObject* ChooseSampleNameFormat(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                    const int* involved, int show, int* shown, FlowOutcome* status) {
  FlowOutcome ownStatus = FlowOutcome::Done;
  int ownShown = 0;
  FlowOutcome& st = status != nullptr ? *status : ownStatus;
  int& sh = shown != nullptr ? *shown : ownShown;
  st = FlowOutcome::Done;
  sh = 0;
  if (show != 1) return parent;
  std::string sf2;
  ResultRecord r = Sf2Name(ctx, kSamplerSoundFont, kLongName, kFirstFamilyVariant, sf2);
  if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
  std::string forAny;
  std::string onlyIf;
  if (mode == 1 && involved != nullptr) {
    int first = -1;
    int without = -1;
    // The search ends at the first flagged type without sample names. With types 3 and 7 flagged
    // and only 7 lacking names, first is 3 and without is 7.
    for (int t = 0; t < kInvolvedTypeCount && without < 0; ++t) {
      if (involved[t] != 1) continue;
      if (first < 0) first = t;
      SamplerTypeInfo info;
      r = GetSamplerTypeInfo(ctx, SamplerType{t}, -1, &info);
      if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
      if (info.SampleNames == 0) without = t;
    }
    std::string name;
    // One type without sample names is enough to give the second scope option a meaning, and it
    // serves as the example. If every flagged type has names, that option is labelled as not
    // applicable and the example moves to the first option.
    if (without >= 0) {
      r = Sf2Name(ctx, SamplerType{without}, kMediumName, kFirstFamilyVariant, name);
      if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
      onlyIf = Format(" (like %s)", name.c_str());
    } else {
      onlyIf = " (not applicable)";
      // With no type involved there is nothing to name: the suffix stays off.
      if (first >= 0) {
        r = Sf2Name(ctx, SamplerType{first}, kMediumName, kFirstFamilyVariant, name);
        if (!r.ok()) return FailSf2(ctx, r, parent, depth, st);
        forAny = Format(" (including e.g. %s)", name.c_str());
      }
    }
  }
  const char* f = sf2.c_str();
  const std::string title =
      Format("DEFINE FORMAT OF %s SAMPLE NAMES\nWHEN CONVERTING TO %s SOUND BANKS", f, f);
  Preferences& p = Prefs();
  QuestionList list;
  list.AddText("WHICH RULE SHOULD BE APPLIED TO GENERATE SAMPLE NAMES ?");
  const int ruleFirst = list.AddQuestion(
      {"sample name = <source sample name>                        (DEFAULT)",
       "sample name = <bank name>_<source sample name> [favour sample name]",
       "sample name = <bank name>_<source sample name> [favour bank name]",
       "sample name = <source sample name>_<bank name> [favour sample name]",
       "sample name = <source sample name>_<bank name> [favour bank name]",
       "sample name = <bank name>_<source sample number>", Format("sample name = <bank name>_<%s sample number>", f)},
      p.SampleNameRule);
  list.AddBlank();
  list.AddText("WHEN SHOULD THE ABOVE RULE BE APPLIED ?");
  const int scopeFirst = list.AddQuestion(
      {Format("for any source sampler%s", forAny.c_str()),
       mode == 0 ? std::string("only if source sampler doesn't support sample names       (DEFAULT)")
                 : Format("only if source sampler doesn't support sample names%s", onlyIf.c_str())},
      p.SampleNameRuleScope);
  sh = 1;
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, QuestionListOptions{}, &marked, &st);
  if (st == FlowOutcome::Done) {
    // The counts must match the options listed above, seven rules and two scopes. Each answer is
    // stored independently of the other.
    const int rule = MarkedOption(marked, ruleFirst, 7);
    const int scope = MarkedOption(marked, scopeFirst, 2);
    if (rule >= 0) p.SampleNameRule = rule;
    if (scope >= 0) p.SampleNameRuleScope = scope;
  }
  return current;
}

} // namespace qorv
