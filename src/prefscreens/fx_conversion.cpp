/*
 * Asks how effects settings, voice settings, voice channels and assumed hardware are treated in a
 * conversion, and writes each answer straight into the preferences. A question number selects
 * three things that have to agree: the preference from FxPreference, the lines from
 * FxQuestionLines and the title from FxQuestionTitle. EditFxConversionPreferences joins them,
 * shows one list and stores the marked values. The two walks at the end call it for question after
 * question, going on after an answer and back after ESC, and pass the screen returned by one call
 * to the next as its parent.
 */
#include "prefscreens/fx_conversion.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr const char* kIndent = "   "; // the width of an option's "%d. "

ResultRecord FxFamilyName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// The fixed texts below are spaced by hand so that "(DEFAULT)" follows 58 characters, as in
// "Increase or decrease channel range based on polyphony" with its 53 characters and 5 blanks.
// Texts holding a sampler name vary in length, so the same width is applied at run time. The word
// is plain text: it neither marks an option nor follows the stored preference.
std::string WithDefaultMark(CallContext& ctx, const std::string& text) {
  return FitTextToWidth(ctx, text, 58, 0, 1) + "(DEFAULT)";
}

// The pointer leads into the live preferences: the caller reads the present choice and later
// writes the answer through it. Null means there is no such question, for example 2, and has to be
// tested before use. The second preference of question 4, MonoChannelExpansion, is not reachable
// from here; EditFxConversionPreferences handles it itself.
int* FxPreference(int question) {
  switch (question) {
  case kFxSubmixChannels: return &Prefs().SubmixChannelMode;
  case kFxToVoice: return &Prefs().FxToVoiceConversion;
  case kVoiceToFx: return &Prefs().VoiceToFxConversion;
  case kFxVoiceChannels: return &Prefs().VoiceChannelRangeMode;
  case kFxNonLowpassCutoff: return &Prefs().NonLowpassCutoffMode;
  case kFxAssumedSource: return &Prefs().AssumedSourceVoices;
  case kFxAssumedTarget: return &Prefs().AssumedTargetVoices;
  case kFxTurboOption: return &Prefs().AssumeTurboOption;
  default: return nullptr;
  }
}

// Filled as a whole by GetFxNames before a title or line is built, even for questions that use
// none of the names.
struct FxNames {
  std::string emaxII, soundFont, esi;
  std::string voices32, voices64, esiModel; // the hardware models
  std::string a32, a64, aModel;             // their articles
};

// One line of a question: its text, its role and, for options, its value
// (-1 for the others) and section (0 first, 1 second).
struct FxLine {
  std::string text;
  int kind = kNotSelectable;
  // What gets stored when the line is marked, not the option's number on the screen: the first
  // option of each section here has value 0.
  int value = -1;
  // Decides where the value goes: section 0 to the question's own preference, section 1 to
  // MonoChannelExpansion.
  int section = 0;
  bool newGroup = false;
};

// The position in the returned vector matters, since the answer comes back as line numbers counted
// from 1. Continuation lines, headings and blank lines therefore count too, and keep value -1 so
// that they are neither marked nor stored.
std::vector<FxLine> FxQuestionLines(CallContext& ctx, int question, const FxNames& n) {
  const auto cont = [](const char* text) { return FxLine{Format("%s%s", kIndent, text), kNotSelectable}; };
  switch (question) {
  case kFxSubmixChannels:
    return {{Format("Never consider %s submix channels as voice channels", n.emaxII.c_str()), kFirstOption, 0},
            {Format("Always consider %s submix channels as voice channels", n.emaxII.c_str()), kFurtherOption, 1},
            {Format("Only consider %s submix channels as voice channels if the", n.emaxII.c_str()), kLastOption, 2},
            cont("source sampler does not support or use submix channels    (DEFAULT)")};
  case kFxToVoice:
    return {{"Never convert the source FX settings", kFirstOption, 0},
            {"Convert the source FX settings to target voice settings unless the", kLastOption, 1},
            cont("source sampler has these voice settings enabled as well   (DEFAULT)")};
  case kVoiceToFx:
    return {{"Never convert these source voice settings", kFirstOption, 0},
            {"Convert these source voice settings to target FX settings unless", kLastOption, 1},
            cont("the source sampler has the FX processor enabled as well   (DEFAULT)")};
  // The only question with two sections. The last continuation line is written out instead of
  // using cont, because cont leaves the section at 0.
  case kFxVoiceChannels:
    return {{"HOW SHOULD VOICE CHANNEL ASSIGNMENTS BE CONVERTED ?", kNotSelectable},
            {"Increase or decrease channel range based on polyphony     (DEFAULT)", kFirstOption, 0},
            {"Increase channel range if target sampler polyphony is higher,", kFurtherOption, 1},
            cont("otherwise keep channel range but limit it to target polyphony"),
            {"Keep channel range but limit it to target sampler polyphony", kLastOption, 2},
            cont("if target sampler polyphony is lower"),
            {" ", kNotSelectable, -1, 0, true},
            {"HOW DO OPTIONS 1 AND 2 APPLY TO MONO CHANNEL ASSIGNMENTS ?", kNotSelectable, -1, 1, true},
            {"Mono channel assignments always result in mono channels   (DEFAULT)", kFirstOption, 0, 1},
            {"Mono channel assignments can become multiple channel assignments", kLastOption, 1, 1},
            {Format("%s%s", kIndent, "if the target sampler's polyphony is higher"), kNotSelectable, -1, 1}};
  case kFxNonLowpassCutoff:
    return {{"Only convert the cutoff frequency of lowpass filters,", kFirstOption, 0},
            cont("for other filter types, set the target lowpass filter open"),
            {"Convert the cutoff frequency of all filter types, don't change", kFurtherOption, 1},
            cont("the cutoff frequency if the filter is not a lowpass filter"),
            {"Convert the cutoff frequency of all filter types, derive a lowpass", kLastOption, 2},
            cont("cutoff frequency from the non-lowpass cutoff frequency    (DEFAULT)")};
  // Value 0 stands for the 64 voice model and 1 for the 32 voice model, although the title names
  // the 32 voice model first.
  case kFxAssumedSource:
  case kFxAssumedTarget: {
    const char* side = question == kFxAssumedSource ? "source" : "target";
    return {{WithDefaultMark(ctx, Format("The assumed %s sampler is %s %s [64 voices]", side, n.a64.c_str(),
                                         n.voices64.c_str())),
             kFirstOption, 0},
            {Format("The assumed %s sampler is %s %s [32 voices]", side, n.a32.c_str(), n.voices32.c_str()),
             kLastOption, 1}};
  }
  case kFxTurboOption:
    return {{Format("No, the target %s sampler has no Turbo option", n.esiModel.c_str()), kFirstOption, 0},
            {WithDefaultMark(ctx, Format("Yes, the target %s sampler has the Turbo option", n.esiModel.c_str())),
             kLastOption, 1}};
  default: return {};
  }
}

// The source and target arguments are either empty or begin with a blank, as FxSuffix builds them.
// That is why the formats put %s directly after a word: an empty suffix then leaves no stray
// blank.
std::string FxQuestionTitle(const FxQuestionRequest& q, const FxNames& n, const std::string& source,
                            const std::string& target) {
  // The mode is tested first, so the source type is looked up only when a conversion asks. The
  // result changes nothing but the title of question 1.
  const bool sf2Source = q.conversionMode == 1 && PrefScreenModelOf(SamplerType{q.sourceType}).effectsPerInstrument;
  switch (q.question) {
  case kFxSubmixChannels:
    return Format("DEFINE TO WHAT EXTENT THE ASSIGNMENT OF %s SUBMIX CHANNELS\nSHOULD BE BASED ON THE VOICE CHANNEL "
                  "ASSIGNMENT OF THE\nSOURCE SAMPLER%s WHEN CONVERTING TO %s",
                  n.emaxII.c_str(), source.c_str(), n.emaxII.c_str());
  case kFxToVoice:
    // Asked outside a conversion, the title can't name a source or target, so it describes both
    // cases in which the setting matters, with the SoundFont case as a clause of its own.
    if (q.conversionMode != 1) {
      const std::string clause =
          Format("\nor if the source sampler format is %s and its effects processor\nsettings DIFFER BETWEEN THE "
                 "INSTRUMENTS OF THE SAME %s PRESET",
                 n.soundFont.c_str(), n.soundFont.c_str());
      return Format("DEFINE HOW EFFECTS PROCESSOR SETTINGS OF THE SOURCE SAMPLER SHOULD BE\nCONVERTED IF THE TARGET "
                    "SAMPLER DOES NOT SUPPORT EFFECTS PROCESSORS%s",
                    clause.c_str());
    }
    // Situation 0 states the missing effects support as a fact (SINCE). Situation 1 leaves the
    // target out, and the remaining values, including -1, word it as a condition (IF).
    if (q.situation == 0)
      return Format("DEFINE HOW EFFECTS PROCESSOR SETTINGS OF THE SOURCE SAMPLER%s\nSHOULD BE CONVERTED SINCE THE "
                    "TARGET SAMPLER%s\nDOES NOT SUPPORT EFFECTS PROCESSORS",
                    source.c_str(), target.c_str());
    if (q.situation == 1)
      return Format("DEFINE HOW EFFECTS PROCESSOR SETTINGS OF THE SOURCE SAMPLER%s\nSHOULD BE CONVERTED%s",
                    source.c_str(),
                    sf2Source ? " if the source effects processor settings\nDIFFER BETWEEN THE voices/INSTRUMENTS OF "
                                "THE SAME PRESET"
                              : "");
    return Format("DEFINE HOW EFFECTS PROCESSOR SETTINGS OF THE SOURCE SAMPLER%s\nSHOULD BE CONVERTED IF THE TARGET "
                  "SAMPLER%s\nDOES NOT SUPPORT EFFECTS PROCESSORS%s",
                  source.c_str(), target.c_str(),
                  sf2Source ? "\nor if the source effects processor settings DIFFER\nBETWEEN THE voices/INSTRUMENTS OF "
                              "THE SAME PRESET"
                            : "");
  case kVoiceToFx:
    return Format("DEFINE HOW SOME VOICE/SYNTH PARAMETERS (E.G. CHORUS) OF THE SOURCE\nSAMPLER%s SHOULD BE CONVERTED "
                  "IF THE TARGET SAMPLER%s\nONLY SUPPORTS THESE PARAMETERS BY MEANS OF AN EFFECTS PROCESSOR",
                  source.c_str(), target.c_str());
  case kFxVoiceChannels:
    return Format("DEFINE HOW VOICE CHANNEL ASSIGNMENTS SHOULD BE CONVERTED IF THE NUMBER\nOF AVAILABLE VOICE "
                  "CHANNELS/POLYPHONY DIFFERS BETWEEN\nTHE SOURCE SAMPLER%s AND THE TARGET SAMPLER%s",
                  source.c_str(), target.c_str());
  case kFxNonLowpassCutoff:
    return Format("DEFINE HOW QORV SHOULD CONVERT THE CUTOFF FREQUENCY OF NON-LOWPASS %s\nFILTERS WHEN CONVERTING "
                  "TO NON-%s FORMATS%s",
                  n.esi.c_str(), n.esi.c_str(), target.c_str());
  case kFxAssumedSource:
  case kFxAssumedTarget:
    // Both texts share the one argument list below, so they need the same five %s in the same
    // order.
    return Format(q.question == kFxAssumedSource
                      ? "DEFINE IF THE ASSUMED SOURCE SAMPLER OF THE %s SOUND BANKS\nIS %s %s SAMPLER OR %s %s "
                        "SAMPLER\n(THIS SETTING IS ONLY TAKEN INTO ACCOUNT FOR THE POLYPHONY)"
                      : "DEFINE IF THE ASSUMED TARGET SAMPLER FOR THE %s SOUND BANKS\nIS %s %s SAMPLER OR %s %s "
                        "SAMPLER\n(THIS SETTING IS ONLY TAKEN INTO ACCOUNT FOR THE POLYPHONY)",
                  n.esi.c_str(), n.a32.c_str(), n.voices32.c_str(), n.a64.c_str(), n.voices64.c_str());
  case kFxTurboOption:
    return Format("DEFINE IF A TURBO OPTION IS ASSUMED TO BE INSTALLED IN THE TARGET\n%s SAMPLER (ARE FX PROCESSORS "
                  "AND 3 SUBMIX CHANNELS AVAILABLE ?)",
                  n.esiModel.c_str());
  default: return "";
  }
}

// With several 1 the name is only an example of the samplers involved and the suffix reads " (e.g.
// NAME)", otherwise " (NAME)". On failure out keeps its old content.
ResultRecord FxSuffix(CallContext& ctx, SamplerType samplerType, int several, std::string& out) {
  std::string family;
  const ResultRecord r = FxFamilyName(ctx, samplerType, family);
  if (r.ok()) out = Format(" (%s%s)", several == 1 ? "e.g. " : "", family.c_str());
  return r;
}

// Each step runs only if the one before succeeded, so the record returned is that of the first
// failure. The articles come last because they are derived from the finished hardware names.
ResultRecord GetFxNames(CallContext& ctx, FxNames& n) {
  ResultRecord r = FxFamilyName(ctx, kSamplerEmaxII, n.emaxII);
  if (r.ok()) r = FxFamilyName(ctx, kSamplerSoundFont, n.soundFont);
  if (r.ok()) r = FxFamilyName(ctx, kSamplerEsi, n.esi);
  if (r.ok()) r = GetHardwareSamplerName(ctx, 1, kAllCapitals, 1, &n.voices32);
  if (r.ok()) r = GetHardwareSamplerName(ctx, 2, kAllCapitals, 1, &n.voices64);
  if (r.ok()) r = GetHardwareSamplerName(ctx, 3, kAllCapitals, 1, &n.esiModel);
  if (!r.ok()) return r;
  n.a32 = GetIndefiniteArticle(ctx, n.voices32, 0);
  n.a64 = GetIndefiniteArticle(ctx, n.voices64, 0);
  n.aModel = GetIndefiniteArticle(ctx, n.esiModel, 0);
  return r;
}

} // namespace

EventObject* EditFxConversionPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                         const FxQuestionRequest& request, FxQuestionValues* values,
                                         FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  // Stays valid as the target of the answer until the end of the method; nothing is written
  // through it before the list has come back with Done.
  int* preference = FxPreference(request.question);
  // The outcome stays Done here, and values is left as it was.
  if (preference == nullptr) return parent; // no such question: nothing to ask
  const bool channels = request.question == kFxVoiceChannels;
  FxNames names;
  std::string source, target;
  ResultRecord r = GetFxNames(ctx, names);
  // Outside a conversion, or with no sampler type given, the suffix stays empty and the title
  // speaks of the sampler in general.
  if (r.ok() && request.conversionMode == 1 && request.sourceType != kSamplerNone)
    r = FxSuffix(ctx, SamplerType{request.sourceType}, request.severalSources, source);
  if (r.ok() && request.conversionMode == 1 && request.targetType != kSamplerNone)
    r = FxSuffix(ctx, SamplerType{request.targetType}, request.severalTargets, target);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // Some title pieces are written in small letters, such as "if the source effects processor
  // settings"; this call brings the whole title to capitals.
  const std::string title = UpperCaseCopy(FxQuestionTitle(request, names, source, target));
  const std::vector<FxLine> lines = FxQuestionLines(ctx, request.question, names);
  const int first = *preference;
  const int second = channels ? Prefs().MonoChannelExpansion : -1;
  QuestionList list;
  for (const FxLine& line : lines) {
    const int current = line.section == 0 ? first : second;
    // The test for value >= 0 keeps headings and continuation lines unmarked even if the
    // preference or second is -1. A stored value that no option has leaves its section without a
    // mark from here.
    list.AddLine(line.text, line.kind, line.newGroup, line.value >= 0 && line.value == current);
  }
  QuestionListOptions options;
  options.layout = 3;
  ResultRecord failure = InitResultRecord();
  // The list hands its failure back in this record, and the result screen for it is shown below,
  // on top of the screen the list returned.
  options.failure = &failure;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &st);
  if (st == FlowOutcome::Failed) return ShowResultScreen(ctx, failure, after, 0, depth);
  // After ESC neither the preferences nor values change.
  if (st != FlowOutcome::Done) return after;
  for (int n : marked) {
    const FxLine& line = lines[static_cast<std::size_t>(n - 1)];
    if (line.value < 0) continue;
    if (channels && line.section == 1) Prefs().MonoChannelExpansion = line.value;
    else *preference = line.value;
  }
  if (values != nullptr) *values = {.first = *preference, .second = channels ? Prefs().MonoChannelExpansion : -1};
  return after;
}

// Walks positions 1 to 8 of kOrder and ends when it steps off either side: past 8 with Done, below
// 1 with Cancelled. Answers are stored screen by screen, so ESC goes back without undoing earlier
// ones.
EventObject* AskFxConversionSettings(CallContext& ctx, EventObject* parent, int* depth, int startAtEnd,
                                     const SourceSamplerTable* table, int* shown, FlowOutcome* proceed) {
  if (shown != nullptr) *shown = 0;
  if (table == nullptr) {
    if (proceed != nullptr) *proceed = FlowOutcome::Failed;
    return ShowResultScreen(
        ctx, MakeResult(2554, 'F', "Internal error. Sampler conversion meta data is missing. QORV can not continue"),
        parent, 0, depth);
  }
  // One entry per table row. Rows without items, rows not to be converted, rows with another
  // conversion method and rows without a target count as kSamplerNone.
  std::array<int, 30> targets{};
  for (std::size_t s = 0; s < targets.size(); ++s) {
    const SourceSamplerRow& e = (*table)[s];
    targets[s] = e.itemCount > 0 && e.convert == 1 && e.conversionMethod == 0 && e.targetSamplerType != kSamplerNone
                     ? e.targetSamplerType
                     : kSamplerNone;
  }
  static constexpr std::array<int, 8> kOrder = {kFxSubmixChannels, kFxAssumedSource, kFxAssumedTarget,
                                                kFxTurboOption,    kFxToVoice,       kVoiceToFx,
                                                kFxNonLowpassCutoff, kFxVoiceChannels};
  int position = startAtEnd == 1 ? 8 : 1;
  // Also sets the direction in which questions that don't apply are skipped, so walking in from
  // the end has to begin as Cancelled.
  FlowOutcome value = startAtEnd == 1 ? FlowOutcome::Cancelled : FlowOutcome::Done;
  int anyShown = 0;
  EventObject* current = parent;
  while (position >= 1 && position <= 8) {
    const FlowOutcome before = value;
    const int question = kOrder[static_cast<std::size_t>(position - 1)];
    // Determined again at every step, also when the walk returns to a question it has already
    // passed.
    const FxConversionSummary s = GetFxConversionSummary(ctx, question, &targets);
    if (s.any == 1) {
      anyShown = 1;
      // With two or more pairs or distinct targets, the last one found serves as the "e.g."
      // example in the title.
      FxQuestionRequest q{1, question, s.lastSource, s.pairCount >= 2 ? 1 : 0,
                          s.lastTarget, s.distinctTargets >= 2 ? 1 : 0, s.classSummary};
      current = EditFxConversionPreferences(ctx, current, depth, q, nullptr, &value);
      if (value == FlowOutcome::Done) ++position;
      else if (value == FlowOutcome::Cancelled) --position;
      else break;
    } else {
      // Skipping keeps the direction of the last answer. If ESC is pressed at position 5 and 4 and
      // 3 don't apply, the walk moves on to 2 instead of bouncing forward to 5 again.
      position += before == FlowOutcome::Cancelled ? -1 : 1;
    }
  }
  if (proceed != nullptr) *proceed = value;
  if (shown != nullptr) *shown = anyShown;
  return current;
}

// The same walk over two fixed questions, with no check whether they apply. ESC on the second
// returns to the first, ESC on the first ends with Cancelled, and a failure ends the walk at once.
EventObject* AskEsiSourceConversionSettings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  static constexpr std::array<int, 2> kQuestions = {kFxNonLowpassCutoff, kFxAssumedSource};
  int position = 1;
  FlowOutcome value = FlowOutcome::Done;
  EventObject* current = parent;
  while (position >= 1 && position <= 2) {
    const FxQuestionRequest q{1, kQuestions[static_cast<std::size_t>(position - 1)], kSamplerEsi, 0, -2, 0, -1};
    current = EditFxConversionPreferences(ctx, current, depth, q, nullptr, &value);
    if (value == FlowOutcome::Done) ++position;
    else if (value == FlowOutcome::Cancelled) --position;
    else break;
  }
  if (proceed != nullptr) *proceed = value;
  return current;
}

} // namespace qorv
