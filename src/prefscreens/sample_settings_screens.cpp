/*
 * Asks two independent questions and stores each answer in the preferences: which settings a
 * sample takes when no specific voice, zone or sound was navigated to, and whether natural release
 * is converted. Both first fetch the family names for their texts and show a result screen if that
 * fails. The stored value marks the current option, and it is replaced just when the list ends
 * with Done and a line was chosen.
 */
#include "prefscreens/sample_settings_screens.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// All names are in capitals with their punctuation kept; the form alone differs between callers.
// Out should be used just after an ok result.
ResultRecord SettingsFamilyName(CallContext& ctx, SamplerType samplerType, int form, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

} // namespace

EventObject* ChooseSampleSettingsSource(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                        int singleFamily, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string wav, eii, sf2, sp12;
  ResultRecord r = SettingsFamilyName(ctx, kSamplerWav, kLongName, wav);
  // Each step runs after an ok result alone, so r keeps the first failure and that one is shown.
  if (r.ok()) r = SettingsFamilyName(ctx, kSamplerEmulatorII, kMediumName, eii);
  if (r.ok()) r = SettingsFamilyName(ctx, kSamplerSoundFont, kMediumName, sf2);
  if (r.ok()) r = SettingsFamilyName(ctx, kSamplerSp12, kMediumName, sp12);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  std::string family, item, word;
  const PrefScreenModel& model = PrefScreenModelOf(samplerType);
  // The single-family wording needs both the request and a title in the model. A type without one
  // gets the text naming the three families, so a null title does not reach Format.
  if (singleFamily == 1 && model.sampleItemTitle != nullptr) {
    // The same name as above, of one of the three families.
    r = SettingsFamilyName(ctx, samplerType, kMediumName, family);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
    item = Format("%s %s", family.c_str(), model.sampleItemTitle);
    word = model.sampleItemWord;
  } else {
    family = Format("%s, %s OR %s", eii.c_str(), sf2.c_str(), sp12.c_str());
    item = Format("%s VOICE, %s INSTRUMENT ZONE or %s SOUND", eii.c_str(), sf2.c_str(), sp12.c_str());
    word = "Voice/Zone/Sound";
  }
  // Points into family, which must not be changed or go out of scope while the title is built. The
  // same goes for w and word below.
  const char* f = family.c_str();
  const std::string title =
      singleFamily == 0 ? Format("DEFINE WHICH SAMPLE SETTINGS SHOULD BE USED WHEN CONVERTING\n"
                                 "%s SAMPLES TO %s FILES\nOR WHEN PLAYING %s SAMPLES",
                                 f, wav.c_str(), f)
                        : Format("DEFINE WHICH SAMPLE SETTINGS SHOULD BE USED WHEN CONVERTING\n"
                                 "%s SAMPLES TO %s FILES OR WHEN PLAYING %s SAMPLES",
                                 f, wav.c_str(), f);
  // A reference into the preferences: reading it marks the current option, and the assignment at
  // the end stores the new one.
  int& stored = Prefs().SampleSettingsSource;
  const char* w = word.c_str();
  QuestionList list;
  list.AddLine(Format("WHEN SELECTING %s SAMPLES WITHOUT NAVIGATING", family.c_str()), kNotSelectable, true);
  list.AddLine(Format("TO A SPECIFIC %s, USE", item.c_str()), kNotSelectable, false);
  // The options stand in the order of the stored values 0 to 4, and each is marked by comparing
  // with its own value. A new option has to keep this order and raise the count passed to
  // MarkedOption.
  list.AddLine(Format("no %s specific Sample Settings", w), kFirstOption, true, stored == 0);
  list.AddLine(Format("the %s Sample Settings which are most commonly used", w), kFurtherOption, false, stored == 1);
  list.AddLine(Format("the %s Sample Settings with the longest Loop", w), kFurtherOption, false, stored == 2);
  list.AddLine(Format("the %s Sample Settings with the least truncated Sample", w), kFurtherOption, false,
               stored == 3);
  list.AddLine(Format("the %s Sample Settings with the most truncated Sample", w), kLastOption, false, stored == 4);
  QuestionListOptions options;
  options.layout = 2;
  options.selectionMode = 1;
  options.numbering = 2;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth,
                                       title, list, options,
                                       &marked, &st);
  // After ESC or a failure the marks are ignored, so the preference keeps its value.
  if (st != FlowOutcome::Done) return after;
  // 3 is the line of the first option and 5 the number of options. The result counts from 0 like
  // the stored value, so choosing the longest Loop, the third option, stores 2. A negative result
  // means no option is marked and changes nothing.
  const int chosen = MarkedOption(marked, 3, 5);
  if (chosen >= 0) stored = chosen;
  return after;
}

// The same pattern with a plain list of two options, where the preference is 0 for disabled and 1
// for enabled.
EventObject* ChooseNaturalReleaseMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string emulatorI;
  const ResultRecord r = SettingsFamilyName(ctx, kSamplerEmulatorI, kLongName, emulatorI);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const std::vector<std::string> options = {"Disable Conversion between Natural Release and Envelope Release",
                                            "Enable  Conversion between Natural Release and Envelope Release"};
  int& stored = Prefs().NaturalReleaseConversion;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, parent, depth, kPreferenceScreenType,
      Format("ENABLE OR DISABLE NATURAL RELEASE SETTING FOR %s CONVERSION", emulatorI.c_str()), options,
      stored + 1, &chosen, &st, {.failureLevels = 1});
  if (st == FlowOutcome::Done && chosen > 0) stored = chosen - 1;
  return after;
}

} // namespace qorv
