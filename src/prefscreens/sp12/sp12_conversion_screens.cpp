/*
 * Lets the user decide how SP-12 sounds are assigned, prioritised, routed, filtered, tuned and
 * decayed in conversions. Each screen first looks up the names for its texts, and a failure there
 * sets Failed and shows the result screen. Otherwise it runs a list or a number entry that starts
 * from the stored preference, and writes the answer to the shared preferences only after a Done
 * status. The event object that one screen returns is passed on to the next, which matters in the
 * two tune and decay screens that loop around the decay entry. Public functions accept a null
 * proceed.
 */
#include "prefscreens/sp12/sp12_conversion_screens.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"
#include "catalogue/text_utils.h"
#include "prefscreens/number_entry_screen.h"
#include "prefscreens/preference_screen.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kSp12SoundKind = 2;
// Index of the sound whose name stands for the start of the User sounds in the option texts.
constexpr int kFirstUserSound = 24;
// Keys run from 0 to 87, so a list with one line per key has 88 lines.
constexpr int kLastKey = 87;

ResultRecord Sp12ScreenName(CallContext& ctx, SamplerType samplerType, int form, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

// The names of the first sound and of the first User sound.
ResultRecord Sp12FirstSoundNames(CallContext& ctx, std::string& first, std::string& user) {
  // The second name is looked up only if the first succeeded, so the record returned is that of
  // the first failure.
  ResultRecord r = GetSp12ItemName(ctx, kSp12SoundKind, 0, 0, &first);
  if (r.ok()) r = GetSp12ItemName(ctx, kSp12SoundKind, kFirstUserSound, 0, &user);
  return r;
}

// A value outside its options takes the first one.
int Sp12OptionOrFirst(int value, int count) { return value >= 0 && value < count ? value : 0; }

// Screens with one answer over all their options (every option its own
// group): the option lines and their values, in line order.
class SingleAnswerList {
public:
  // Headers get no entry in values_, so they can never be taken for an answer.
  void Header(const std::string& text) { list_.AddText(text); }
  void Option(const std::string& text, int value) {
    // The line number comes from the list itself, because headers between the options make it
    // differ from the option's position. The value is therefore stored beside it.
    const int line = list_.AddLine(text, kOnlyOption, true, false);
    values_.push_back({line, value});
  }
  // Call this once, after all options have been added. A value that no option carries marks the
  // first option, so an outdated preference still gives the list a marked line.
  void Mark(int value) {
    int line = values_.empty() ? 0 : values_.front().first;
    for (const auto& [l, v] : values_)
      if (v == value) line = l;
    list_.SetMarked(line, true);
  }
  // The value of the marked line, -1 when none is.
  int ValueOf(const std::vector<int>& marked) const {
    // Translates back from line to value. The first option found marked decides.
    for (const auto& [l, v] : values_)
      if (IsLineMarked(marked, l)) return v;
    return -1;
  }
  const QuestionList& List() const { return list_; }

private:
  QuestionList list_;
  std::vector<std::pair<int, int>> values_;
};

// Both chosen and proceed are written or read without a test and must not be null. chosen is -1
// unless the list ended as Done with a marked option, so callers can tell "no answer" from the
// value 0.
EventObject* RunSingleAnswerList(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                                 const SingleAnswerList& list, int selectionMode, int* chosen, FlowOutcome* proceed) {
  QuestionListOptions options;
  options.layout = 0;
  options.selectionMode = selectionMode;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list.List(), options, &marked, proceed);
  *chosen = *proceed == FlowOutcome::Done ? list.ValueOf(marked) : -1;
  return after;
}

} // namespace

// ---- Sound assignment ----

EventObject* ChooseSoundAssignment(CallContext& ctx, EventObject* parent, int* depth, int sourceType, int mode,
                                   FlowOutcome* proceed) {
  // With a null proceed the status goes into a local variable, so the rest of the function can use
  // st in either case.
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string target, wav, first, user;
  // The whole keyboard is the default, and it stays in force when sourceType is negative and there
  // is no source to ask for its keys.
  int low = 0, high = kLastKey;
  ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, target);
  if (r.ok()) r = Sp12ScreenName(ctx, kSamplerWav, kLongName, wav);
  if (r.ok() && sourceType >= 0) {
    SamplerTypeInfo info;
    r = GetSamplerTypeInfo(ctx, SamplerType{sourceType}, -1, &info);
    low = info.LowestKey;
    high = info.HighestKey;
  }
  if (r.ok()) r = Sp12FirstSoundNames(ctx, first, user);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* t = target.c_str();
  std::string title;
  if (sourceType == kSamplerSp12) title = Format("DEFINE HOW %s SOUNDS SHOULD BE ASSIGNED TO %s SOUNDS", t, t);
  else if (sourceType == kSamplerWav)
    title = Format("DEFINE HOW %s FILES SHOULD BE ASSIGNED TO %s SOUNDS", wav.c_str(), t);
  else if (sourceType == kSamplerEmulatorI)
    title = Format("DEFINE HOW %s KEYS OR SAMPLES SHOULD BE ASSIGNED TO %s SOUNDS", "SOURCE", t);
  else title = Format("DEFINE HOW %s PRESETS OR SAMPLES SHOULD BE ASSIGNED TO %s SOUNDS", "SOURCE", t);

  // The key window: nothing is corrected, a start above the source's keys
  // shows as it is.
  const int k1 = std::max(Prefs().SoundRangeLowKey, low);
  // The end of the range is limited by the source's highest key in the same way as the start is by
  // its lowest.
  const int k3 = std::min(Prefs().SoundRangeHighKey, high);
  // The window covers at most 32 keys. With a start at 15 and an end at 87 it runs from 15 to 46;
  // with the end at 40 it stops at 40.
  const int k2 = std::min({k1 + 31, k3, high});
  const std::string n1 = NoteName(ctx, k1), n2 = NoteName(ctx, k2), n3 = NoteName(ctx, k3);
  // In this one case the texts name no keys, and the note about the Start and End Keys is dropped
  // as well.
  const bool noWindow = sourceType == kSamplerEmulatorI && mode == 1;
  const std::string p1 = noWindow ? "start mapping to " : Format("start with %s on ", n1.c_str());
  const std::string p2 = noWindow ? "start mapping to " : Format("start with key area containing %s on ", n1.c_str());
  const std::string p3 = noWindow ? "assign the keys " : Format("keys %s->%s ", n1.c_str(), n2.c_str());
  const char* s0 = first.c_str();
  const char* u1 = user.c_str();

  // WAV files have three choices only, so one ordinary question is enough and the key texts
  // prepared above are not used.
  if (sourceType == kSamplerWav) {
    int& preference = Prefs().SoundAssignmentStart;
    QuestionList list;
    const int firstLine = list.AddQuestion({Format("start mapping to sound %s", s0), Format("start mapping to sound %s", u1),
                                            Format("start mapping to sound %s, only assign User sounds", u1)},
                                           Sp12OptionOrFirst(preference, 3));
    QuestionListOptions options;
    options.layout = 0;
    std::vector<int> marked;
    EventObject* after = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &st);
    // The options are in value order, so the position of the marked one is stored as it is.
    if (st == FlowOutcome::Done)
      if (const int v = MarkedOption(marked, firstLine, 3); v >= 0) preference = v;
    return after;
  }

  SingleAnswerList list;
  // SP-12 and other sources keep separate preferences because the same number means different
  // things in the two lists. Value 4 preserves the original assignment for an SP-12 source, but
  // keeps the relative key position for the others.
  int* preference = nullptr;
  if (sourceType == kSamplerSp12) {
    preference = &Prefs().SoundAssignmentMode;
    list.Header(Format("CONVERT ONLY %s SAMPLES TO %s SOUNDS", t, t));
    list.Option(Format("start mapping to sound %s", s0), 0);
    list.Option(Format("start mapping to sound %s", u1), 1);
    list.Option(Format("start mapping to sound %s, only assign User sounds", u1), 2);
    list.Header(Format("CONVERT %s SOUNDS TO %s SOUNDS", t, t));
    list.Option(Format("start mapping to sound %s", s0), 3);
    list.Option("preserve the original sound assignment", 4);
    list.Option(Format("start mapping to sound %s, keep relative key position", s0), 5);
    list.Option(Format("start mapping to sound %s", u1), 6);
    list.Option(Format("start mapping to sound %s, keep relative key position", u1), 7);
    list.Option(Format("start mapping to sound %s, only assign User sounds", u1), 8);
    list.Option(Format("start mapping to sound %s, only assign User sounds,", u1), 9);
    // The last option is too long for one line. Its rest goes into a header, indented by the
    // length of the tenth option's text up to the break, number included, so that it starts right
    // below the place where it would have continued.
    const int indent = TextLength(Format("%d. start mapping to sound %s, ", 10, u1));
    list.Header(Format("%skeep relative key position", std::string(static_cast<std::size_t>(indent), ' ').c_str()));
  } else {
    preference = &Prefs().SoundAssignmentB;
    // For this source the headers speak of keys directly, without converting each preset. The
    // options and their values are the same for both wordings.
    const bool eI = sourceType == kSamplerEmulatorI;
    const char* p1c = p1.c_str();
    list.Header(Format("CONVERT ONLY SAMPLES TO %s SOUNDS", t));
    list.Option(Format("start mapping to sound %s", s0), 0);
    list.Option(Format("start mapping to sound %s", u1), 1);
    list.Option(Format("start mapping to sound %s, only assign User sounds", u1), 2);
    list.Header(Format(eI ? "ASSIGN KEYS TO %s SOUNDS" : "CONVERT EACH PRESET - ASSIGN KEYS TO %s SOUNDS", t));
    // The values run on across the headers: 0 to 2 convert samples, 3 to 12 assign keys and 13 to
    // 15 assign key areas. They are what gets stored, so a new option needs an unused number
    // instead of shifting these.
    list.Option(Format("%sas defined in %s MIDI key map", p3.c_str(), t), 3);
    list.Option(Format("%s%s, keep relative key position", p1c, s0), 4);
    list.Option(Format("%s%s, convert white keys only", p1c, s0), 5);
    list.Option(Format("%s%s, convert white and black keys", p1c, s0), 6);
    list.Option(Format("%s%s, keep relative key position", p1c, u1), 7);
    list.Option(Format("%s%s, convert white keys only", p1c, u1), 8);
    list.Option(Format("%s%s, convert white and black keys", p1c, u1), 9);
    list.Option(Format("%s%s, User sounds only, keep key position", p1c, u1), 10);
    list.Option(Format("%s%s, User sounds only, white keys only", p1c, u1), 11);
    list.Option(Format("%s%s, User sounds only, white & black keys", p1c, u1), 12);
    list.Header(
        Format(eI ? "ASSIGN KEY AREAS TO %s SOUNDS" : "CONVERT EACH PRESET - ASSIGN KEY AREAS TO %s SOUNDS", t));
    list.Option(Format("%s%s", p2.c_str(), s0), 13);
    list.Option(Format("%s%s", p2.c_str(), u1), 14);
    list.Option(Format("%s%s, User sounds only", p2.c_str(), u1), 15);
    if (!noWindow) {
      list.Header(" ");
      list.Header(Format("(Note: Start/End Keys (%s->%s) can be changed in the Preferences Menu)", n1.c_str(),
                         n3.c_str()));
    }
  }
  // Must follow the last option, since it searches the options added so far.
  list.Mark(*preference);
  int chosen = -1;
  EventObject* after = RunSingleAnswerList(ctx, parent, depth, title, list, 2, &chosen, &st);
  // The test on chosen keeps the old preference if the list ended without a marked option.
  if (st == FlowOutcome::Done && chosen >= 0) *preference = chosen;
  return after;
}

// ---- Mapping keys ----

EventObject* ChooseMappingKey(CallContext& ctx, EventObject* parent, int* depth, int which, FlowOutcome* proceed) {
  FlowOutcome status = FlowOutcome::Done;
  std::string sp12;
  const ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (!r.ok()) {
    if (proceed != nullptr) *proceed = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // A reference into the preferences: reading it gives the line to mark, and writing it below
  // stores the answer. Any value of which other than the two range keys selects the first key for
  // key assignment.
  int& preference = which == kSp12MappingEndKey     ? Prefs().SoundRangeHighKey
                    : which == kSp12MappingStartKey ? Prefs().SoundRangeLowKey
                                                    : Prefs().KeyAssignmentFirstKey;
  int current = preference + 1;
  if (current < 1 || current > 88) current = which == kSp12MappingEndKey ? 88 : 16;
  std::vector<std::string> lines;
  for (int key = 0; key <= kLastKey; ++key) {
    int natural = 1;
    IsNaturalKey(ctx, key, &natural);
    std::string marker;
    // Each range screen marks where the other end of the range lies. The blanks are as long as the
    // marker text, 13 or 11 characters, so all lines keep the same width.
    if (which == kSp12MappingEndKey)
      marker = key == Prefs().SoundRangeLowKey ? "  (Start Key)" : std::string(13, ' ');
    else if (which == kSp12MappingStartKey)
      marker = key == Prefs().SoundRangeHighKey ? "  (End Key)" : std::string(11, ' ');
    lines.push_back(Format("%s %s%s", FitTextToWidth(ctx, NoteName(ctx, key), 4, 0, 1).c_str(),
                           FormatLevelBar(ctx, natural, 20, 0).c_str(), marker.c_str()));
  }
  static constexpr std::array<std::array<const char*, 3>, 3> kWords = {{{"FIRST", "TO", "AS TARGET"},
                                                                         {"LAST", "FROM", "AS SOURCE"},
                                                                         {"FIRST", "FROM", "AS SOURCE"}}};
  // The clamp keeps the index inside the table, whatever which contains.
  const auto& w = kWords[static_cast<std::size_t>(std::clamp(which, 0, 2))];
  const char* s = sp12.c_str();
  const std::string title = Format("SELECT THE %s SAMPLER KEY %s WHICH %s SOUNDS OR %s SAMPLES\nSHOULD BE CONVERTED   "
                                   "(NOT APPLICABLE FOR %s %s)",
                                   w[0], w[1], s, s, s, w[2]);
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title, lines, current,
                                              &chosen, &status);
  if (status == FlowOutcome::Done && chosen > 0) {
    const int key = chosen - 1;
    preference = key;
    // Choosing an end below the start pulls the start down to the same key. With a range of 40 to
    // 60, an end of 30 gives 30 to 30. Without this the range would be reversed.
    if (which == kSp12MappingEndKey && key < Prefs().SoundRangeLowKey) Prefs().SoundRangeLowKey = key;
    // The mirror case: a start above the end pushes the end up to it.
    if (which == kSp12MappingStartKey && Prefs().SoundRangeHighKey < key) Prefs().SoundRangeHighKey = key;
  }
  if (proceed != nullptr) *proceed = status;
  return after;
}

// ---- Key assignment ----

EventObject* ChooseKeyAssignment(CallContext& ctx, EventObject* parent, int* depth, int targetType,
                                 FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  const bool eI = targetType == kSamplerEmulatorI;
  std::string sp12, targetName = "TARGET", first, user;
  ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (r.ok() && eI) r = Sp12ScreenName(ctx, kSamplerEmulatorI, kMediumName, targetName);
  if (r.ok()) r = Sp12FirstSoundNames(ctx, first, user);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // Here the sound names appear in the section headers, which are in capitals; in the other form
  // they stand inside option texts and keep their case.
  if (eI) {
    first = UpperCaseCopy(first);
    user = UpperCaseCopy(user);
  }
  // This target uses the fixed keys 15 to 63, whatever the preferences say. For others the window
  // starts at the chosen first key and spans up to 32 keys, cut at the top of the keyboard: a
  // start at 60 ends at 87, not 91.
  const int k1 = eI ? 15 : Prefs().KeyAssignmentFirstKey;
  const int k2 = eI ? 63 : std::min(k1 + 31, kLastKey);
  const std::string n1 = NoteName(ctx, k1), n2 = NoteName(ctx, k2);
  const std::string title =
      Format("DEFINE HOW %s SAMPLES OR SOUNDS SHOULD BE ASSIGNED TO %s KEYS", sp12.c_str(), targetName.c_str());
  const int free = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
  SingleAnswerList list;
  // Each form has its own preference, since the values run from 0 to 14 in one and from 0 to 8 in
  // the other.
  int& preference = eI ? Prefs().KeyAssignmentStart : Prefs().KeyAssignmentMode;
  if (eI) {
    // A stored value combines section and maximum as base plus index. Value 7 is base 5 plus index
    // 2, which means starting with the first User sound and at most 6 sounds per bank. A sixth
    // maximum would make the sections overlap unless the bases change too.
    static constexpr std::array<int, 5> kMaxima = {2, 4, 6, 8, 12};
    const auto section = [&](const std::string& header, const char* what, int base) {
      list.Header(header);
      for (std::size_t i = 0; i < kMaxima.size(); ++i)
        list.Option(Format("to keys %s->%s, maximum %s %s %s per %s bank", n1.c_str(), n2.c_str(),
                           FitTextToWidth(ctx, Format("%d", kMaxima[i]), 2, 0, 2).c_str(), sp12.c_str(), what,
                           targetName.c_str()),
                    base + static_cast<int>(i));
    };
    section(Format("ASSIGN RAM SOUNDS, STARTING WITH SOUND %s", first.c_str()), "sounds", 0);
    section(Format("ASSIGN RAM SOUNDS, STARTING WITH SOUND %s", user.c_str()), "sounds", 5);
    section("ASSIGN BASIC RAM SAMPLES ONLY", "samples", 10);
  } else {
    const char* k = n1.c_str();
    list.Header("ASSIGN RAM SOUNDS ONLY");
    list.Option(Format("to keys %s->%s according to %s MIDI key map", k, n2.c_str(), sp12.c_str()), 0);
    list.Option(Format("start with %s on %s, keep relative sound position", first.c_str(), k), 1);
    list.Option(Format("start with %s on %s, use white keys only", first.c_str(), k), 2);
    list.Option(Format("start with %s on %s, use white and black keys", first.c_str(), k), 3);
    list.Option(Format("start with %s on %s, keep relative sound position", user.c_str(), k), 4);
    list.Option(Format("start with %s on %s, use white keys only", user.c_str(), k), 5);
    list.Option(Format("start with %s on %s, use white and black keys", user.c_str(), k), 6);
    list.Header("ASSIGN BASIC RAM SAMPLES ONLY");
    list.Option(Format("start on %s, use white keys only", k), 7);
    list.Option(Format("start on %s, use white and black keys", k), 8);
    // The note stands on the last line of the list area.
    for (int line = 12; line <= free - 2; ++line) list.Header(" ");
    list.Header(Format("(Note: the Start Key (%s) can be changed in the Preferences Menu)", k));
  }
  list.Mark(preference);
  int chosen = -1;
  EventObject* after = RunSingleAnswerList(ctx, parent, depth, title, list, 2, &chosen, &st);
  // Stores through the reference chosen above, so the answer reaches the preference that belongs
  // to the form shown.
  if (st == FlowOutcome::Done && chosen >= 0) preference = chosen;
  return after;
}

// ---- Priority, output channels, filters and velocity ----

namespace {

// The title and the options, composed around the SP-12's name.
struct Sp12OptionTexts {
  std::string title;
  std::vector<std::string> options;
};

// Shared course of the screens whose options are simply numbered from 0. compose is a plain
// function pointer, so a lambda passed here can't capture anything and receives the sampler's name
// as its argument.
EventObject* RunSp12OptionList(CallContext& ctx, EventObject* parent, int* depth,
                               Sp12OptionTexts (*compose)(const char* sp12), int& preference, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string sp12;
  const ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // The texts are composed only after the name lookup has succeeded. They hold their own strings
  // and don't depend on sp12 afterwards.
  const Sp12OptionTexts texts = compose(sp12.c_str());
  int chosen = 0;
  EventObject* after =
      RunPlainPreferenceList(ctx, parent, depth, kPreferenceScreenType, texts.title, texts.options,
                             LineOfValue(preference, static_cast<int>(texts.options.size())), &chosen, &st,
                             {.failureLevels = 1});
  // Lines count from 1 and values from 0: choosing the third line stores 2.
  if (st == FlowOutcome::Done && chosen > 0) preference = chosen - 1;
  return after;
}

} // namespace

EventObject* ChooseConversionPriority(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  return RunSp12OptionList(
      ctx, parent, depth,
      [](const char* s) {
        // The order of these options is the meaning of the stored value, from 0 for as many keys
        // as possible to 3 for key order.
        return Sp12OptionTexts{
            Format("DEFINE WHICH SOURCE KEYS OR SAMPLES GET PRIORITY WHEN CONVERTING TO %s\nIF THE CONVERTED SOURCE "
                   "PRESET WOULD NOT FIT IN THE TARGET %s MEMORY",
                   s, s),
            {"Convert as many keys as possible", "Convert as many key areas/voices as possible",
             "Convert as many samples as possible", "Convert in key order, the lower the key the more priority"}};
      },
      Prefs().ConversionPriority, proceed);
}

EventObject* ChooseOutputChannelAssignment(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  return RunSp12OptionList(
      ctx, parent, depth,
      [](const char* s) {
        // Stored as 0 for the source's output channel, 1 for its filter settings and 2 for the
        // unfiltered channels only.
        return Sp12OptionTexts{Format("DEFINE OUTPUT CHANNEL ASSIGNMENT FOR CONVERSIONS TO %s", s),
                               {Format("Assign %s Sound to Output Channel based on Source Output Channel", s),
                                Format("Assign %s Sound to Output Channel based on Source Filter Settings", s),
                                Format("Assign %s Sound to Unfiltered Output Channel 7 or 8 only", s)}};
      },
      Prefs().OutputChannelAssignment, proceed);
}

// Puts two independent yes/no questions on one screen. Both are confirmed together, and each has
// its own preference.
EventObject* ChooseFilterVelocitySettings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string sp12;
  const ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* s = sp12.c_str();
  QuestionList list;
  list.AddText(Format("----SHOULD THE FILTERS OF THE %s OUTPUTS BE CONVERTED ? --------", s));
  // The first line of each question is kept, because it is what the marked lines are matched
  // against later.
  const int filters = list.AddQuestion({"No, don't set any cutoff frequency, resonance or VCF envelope",
                                        Format("Yes, emulate the filter settings of the %s output channels", s)},
                                       Sp12OptionOrFirst(Prefs().EmulateOutputFilters, 2));
  list.AddBlank();
  list.AddText(Format("----SHOULD QORV ASSUME THAT THE %s DYNAMIC BUTTONS ARE ON ? ----", s));
  const int buttons = list.AddQuestion({"No, don't enable key velocity-to-volume on the target sampler",
                                        "Yes, enable key velocity-to-volume on the target sampler"},
                                       Sp12OptionOrFirst(Prefs().VelocityToVolume, 2));
  std::vector<int> marked;
  EventObject* after =
      RunQuestionList(ctx, parent, depth, Format("SELECT FILTER AND VELOCITY SETTINGS FOR CONVERSIONS FROM %s", s),
                      list, QuestionListOptions{}, &marked, &st);
  // Leaving here on any other status keeps both preferences as they were, so the screen is never
  // half applied by a cancel.
  if (st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, filters, 2); v >= 0) Prefs().EmulateOutputFilters = v;
  if (const int v = MarkedOption(marked, buttons, 2); v >= 0) Prefs().VelocityToVolume = v;
  return after;
}

// ---- Tune and decay ----

EventObject* EnterDefaultDecay(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  // The range shown in the text and the limits of the entry both come from this record, so they
  // always agree.
  Sp12DecayRange decay{.minimum = 0, .maximum = 31, .defaultValue = 16};
  std::string sp12;
  ResultRecord r = GetSp12DecayRange(ctx, decay);
  if (r.ok()) r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  NumberEntryPass pass;
  pass.title = Format("PLEASE SPECIFY THE %s DEFAULT DECAY VALUE", sp12.c_str());
  // The current value is offered as the proposal and is quoted again in the last text line.
  pass.proposal = Prefs().DefaultDecay;
  pass.lines = {"Please provide a new value for the Default Decay setting that will be",
                Format("applied when converting to %s", sp12.c_str()),
                Format("Value should be in the range %d (fast) --> %d (slow)", decay.minimum, decay.maximum),
                Format("Current value for this parameter is [%d], default is [%d]", pass.proposal, decay.defaultValue)};
  pass.digits = 2;
  pass.minimum = decay.minimum;
  pass.maximum = decay.maximum;
  EventObject* current = parent;
  // Repeats until the entry is accepted or cancelled. Each pass receives the event object that the
  // previous one returned.
  for (;;) {
    int entry = 0, s = 1;
    current = RunNumberEntryPass(ctx, current, depth, pass, &entry, &s);
    // 0 means that the user gave up. The preference is not touched.
    if (s == 0) {
      st = FlowOutcome::Cancelled;
      break;
    }
    if (s == 1) {
      Prefs().DefaultDecay = entry;
      st = FlowOutcome::Done;
      break;
    }
    // Any other outcome asks again, with the pass flagged so that it knows the previous entry was
    // refused.
    pass.rejected = true;
  }
  return current;
}

// With shortForm 0 the screen also asks where the default decay comes from; otherwise only the
// rule is asked. The third decay option is an action rather than a setting: it opens the number
// entry and then shows this screen again.
EventObject* ChooseWavSoundTuneDecay(CallContext& ctx, EventObject* parent, int* depth, int shortForm,
                                     FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string sp12, wav;
  ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (r.ok()) r = Sp12ScreenName(ctx, kSamplerWav, kLongName, wav);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* s = sp12.c_str();
  const char* w = wav.c_str();
  const bool full = shortForm == 0;
  const std::string title =
      full ? Format("DEFINE WHETHER THE %s SOUNDS GENERATED FROM %s FILES SHOULD EITHER\nBE TUNED OR DECAYED AND "
                    "DEFINE WHAT %s DEFAULT DECAY VALUE SHOULD BE USED",
                    s, w, s)
           : Format("DEFINE WHETHER THE %s SOUNDS GENERATED FROM %s FILES\nSHOULD BE TUNED OR DECAYED", s, w);
  EventObject* current = parent;
  // The list is rebuilt on every round, so that the quoted default decay and the marked options
  // reflect what was just entered.
  for (;;) {
    QuestionList list;
    list.AddText(Format("WHEN SHOULD A TARGET %s SOUND BE TUNED OR DECAYED ?", s));
    const int rule = list.AddQuestion({Format("DECAYED if the %s file is looped, otherwise TUNED", w),
                                       Format("Always TUNED, based on the %s file's original pitch", w),
                                       "Always DECAYED, based on MID setting"},
                                      Sp12OptionOrFirst(Prefs().WavTuneOrDecay, 3));
    int source = 0;
    if (full) {
      list.AddText(Format("WHAT VALUE SHOULD BE USED FOR THE TARGET %s DEFAULT DECAY ?", s));
      // Only 0 and 1 are ever stored here, hence the limit of 2 for three options. The option that
      // changes the value is never marked beforehand.
      source = list.AddQuestion(
          {Format("Use the %s factory Default Decay setting", s),
           Format("Use the current user-specified Default Decay setting (value: %d)", Prefs().DefaultDecay),
           "Use a user-specified Default Decay setting but change its value"},
          Sp12OptionOrFirst(Prefs().DecayFromWav, 2));
    }
    QuestionListOptions options;
    options.layout = 0;
    std::vector<int> marked;
    current = RunQuestionList(ctx, current, depth, title, list, options, &marked, &st);
    if (st != FlowOutcome::Done) return current;
    // Stored before the number entry can open, so the rule is still marked when the list returns
    // and remains even if the user then cancels.
    if (const int v = MarkedOption(marked, rule, 3); v >= 0) Prefs().WavTuneOrDecay = v;
    const int v = full ? MarkedOption(marked, source, 3) : -1;
    // In the short form v is -1, so the function ends here after the first confirmed round.
    if (v != 2) {
      if (v >= 0) Prefs().DecayFromWav = v;
      return current;
    }
    // The entry reports into its own status. Cancelling it thus returns to this list instead of
    // ending the whole screen as cancelled.
    FlowOutcome entered = FlowOutcome::Done;
    current = EnterDefaultDecay(ctx, current, depth, &entered);
    if (entered == FlowOutcome::Failed) {
      st = FlowOutcome::Failed;
      return current;
    }
    // After a new value was entered, the source becomes the user-specified one, and the next round
    // shows that option marked. After a cancel the earlier source stays.
    if (entered == FlowOutcome::Done) Prefs().DecayFromWav = 1;
  }
}

// Follows the same loop as the WAV screen, but the rule has five options and the sources vary. The
// generation form offers three sources; the other form adds two that are derived from the source
// voices.
EventObject* ChooseSoundTuneDecay(CallContext& ctx, EventObject* parent, int* depth, int generationForm,
                                  FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string sp12;
  const ResultRecord r = Sp12ScreenName(ctx, kSamplerSp12, kLongName, sp12);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* s = sp12.c_str();
  const bool generation = generationForm != 0;
  // The generation form takes its decay source from the WAV rule's.
  int& sourcePreference = generation ? Prefs().DecayFromWav : Prefs().SoundTuneOrDecay;
  const std::string title = Format("DEFINE WHETHER THE GENERATED %s SOUNDS SHOULD BE TUNED OR DECAYED\nAND HOW THE %s "
                                   "DEFAULT DECAY FOR TUNED SOUNDS SHOULD BE DERIVED",
                                   s, s);
  EventObject* current = parent;
  for (;;) {
    QuestionList list;
    list.AddText(Format("WHEN SHOULD A TARGET %s SOUND BE TUNED OR DECAYED ?", s));
    // Both forms store this rule in DecaySource, and only the wording of the last option differs
    // between them.
    const int rule = list.AddQuestion(
        {"TUNED if source voice is tuned/transposed, otherwise DECAYED",
         "TUNED if voice is tuned/transposed & not looped, otherwise DECAYED",
         "DECAYED if source voice's sample is looped, otherwise TUNED",
         "Always TUNED, based on source voice tuning & transposition",
         generation ? "Always DECAYED, based on MID setting" : "Always DECAYED, based on source voice VCA envelope"},
        Sp12OptionOrFirst(Prefs().DecaySource, 5));
    list.AddText(Format("HOW SHOULD THE TARGET %s DEFAULT DECAY BE DETERMINED ?", s));
    std::vector<std::string> sources = {
        Format("Use the %s factory Default Decay setting", s),
        Format("Use the current user-specified Default Decay setting (value: %d)", Prefs().DefaultDecay),
        "Use a user-specified Default Decay setting but change its value"};
    // Option 2 opens the entry; the derived sources follow it.
    int markedSource = Sp12OptionOrFirst(sourcePreference, 2);
    if (!generation) {
      sources.push_back("Derive Default Decay as the average decay of all source voices");
      sources.push_back("Derive Default Decay as the most common decay of all source voices");
      // The option that opens the entry sits in the middle of the list but is never stored, so
      // later options are one higher than their values: stored 2 and 3 mark options 3 and 4.
      if (sourcePreference == 2 || sourcePreference == 3) markedSource = sourcePreference + 1;
    }
    const int source = list.AddQuestion(sources, markedSource);
    QuestionListOptions options;
    options.layout = 0;
    std::vector<int> marked;
    current = RunQuestionList(ctx, current, depth, title, list, options, &marked, &st);
    if (st != FlowOutcome::Done) return current;
    if (const int v = MarkedOption(marked, rule, 5); v >= 0) Prefs().DecaySource = v;
    // The count follows the list, three or five, so the derived sources are only looked for when
    // they were offered.
    const int v = MarkedOption(marked, source, static_cast<int>(sources.size()));
    if (v != 2) {
      // Options 0 and 1 are stored unchanged, while 3 and 4 are stored as 2 and 3, the reverse of
      // the shift made for marking. A v of -1 matches neither branch and changes nothing.
      if (v == 0 || v == 1) sourcePreference = v;
      else if (v >= 3) Prefs().SoundTuneOrDecay = v - 1;
      return current;
    }
    FlowOutcome entered = FlowOutcome::Done;
    current = EnterDefaultDecay(ctx, current, depth, &entered);
    // A failure inside the entry ends this screen too. A cancelled entry falls through and the
    // list is shown again.
    if (entered == FlowOutcome::Failed) {
      st = FlowOutcome::Failed;
      return current;
    }
    // Selects the user-specified decay, so that the list comes back with the value just entered
    // already marked.
    if (entered == FlowOutcome::Done) sourcePreference = 1;
  }
}

} // namespace qorv
