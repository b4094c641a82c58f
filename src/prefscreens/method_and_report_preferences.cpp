#include "prefscreens/method_and_report_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

ResultRecord EmaxLongName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

} // namespace

EventObject* DefineConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, int show,
                                               int methodOnly, int usePassed, int* stereoAnswer,
                                               int* methodAnswer, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  Preferences& p = Prefs();
  std::string emaxI;
  std::string emaxII;
  ResultRecord r = EmaxLongName(ctx, kSamplerEmaxI, emaxI);
  if (r.ok()) r = EmaxLongName(ctx, kSamplerEmaxII, emaxII);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  if (show != 1) {
    if (methodAnswer != nullptr) *methodAnswer = p.ConversionMethod;
    if (stereoAnswer != nullptr) *stereoAnswer = p.StereoVoiceHandling;
    return parent;
  }
  const bool passed = usePassed == 1;
  const int method = passed && methodAnswer != nullptr ? *methodAnswer : p.ConversionMethod;
  const int stereo = passed && stereoAnswer != nullptr ? *stereoAnswer : p.StereoVoiceHandling;
  QuestionList list;
  list.AddText("----PREFERRED CONVERSION METHOD--------------------------------------");
  list.AddQuestion({"Always use the QORV generic conversion engine",
                    Format("Use the native %s sampler's conversion method for 512K banks", emaxII.c_str())},
                   method);
  if (methodOnly != 1) {
    list.AddBlank();
    list.AddText(Format("----%s STEREO VOICE HANDLING (NATIVE CONVERSION ONLY)-----------", emaxII.c_str()));
    list.AddQuestion(
        {Format("Convert %s STEREO VOICE setting to %s DUAL VOICE setting", emaxII.c_str(), emaxI.c_str()),
         Format("Convert %s STEREO VOICE setting to %s L<-->R PAN setting", emaxII.c_str(), emaxI.c_str())},
        stereo);
  }
  std::vector<int> marked;
  EventObject* current = RunQuestionList(
      ctx, parent, depth, Format("SELECT PREFERENCES FOR CONVERSIONS BETWEEN %s AND %s", emaxI.c_str(), emaxII.c_str()),
      list, QuestionListOptions{}, &marked, &st);
  if (st == FlowOutcome::Done) {
    const int m = MarkedOption(marked, 2, 2);
    if (m >= 0) {
      p.ConversionMethod = m;
      if (methodAnswer != nullptr) *methodAnswer = m;
    }
    const int s = methodOnly != 1 ? MarkedOption(marked, 6, 2) : -1;
    if (s >= 0) {
      p.StereoVoiceHandling = s;
      if (stereoAnswer != nullptr) *stereoAnswer = s;
    }
  }
  return current;
}

EventObject* EditConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  int stereo = 0;
  int method = 0;
  return DefineConversionMethodPreferences(ctx, parent, depth, 1, 0, 0, &stereo, &method, status);
}

EventObject* DefineReportPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  Preferences& p = Prefs();
  QuestionList list;
  list.AddText("----SHOULD A FULL REPORT BE CREATED FOR ALL COPIED/CONVERTED ITEMS ?--");
  list.AddQuestion({"No, don't create a report for all copied/converted items per run",
                    "Yes, create a report for all copied/converted items per run"},
                   p.FullCopyReport);
  list.AddBlank();
  list.AddText("----SHOULD EACH CONVERSION BE LOGGED SEPERATELY TO A REPORT ?---------");
  list.AddQuestion({"No, don't create individual conversion reports",
                    "Yes, create a report for each conversion (QORV generic only)"},
                   p.PerConversionReport);
  list.AddBlank();
  list.AddText("----SHOULD A REPORT BE CREATED FOR MIDI/RS422 SAMPLE UNLOADS ? -------");
  list.AddQuestion({"No, don't create a report for sample unloads per session",
                    "Yes, create a report for all sample unloads per session"},
                   p.UnloadReport);
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth,
                                         "DEFINE HOW COPY, CONVERSION AND UNLOAD RESULTS SHOULD BE LOGGED", list,
                                         QuestionListOptions{}, &marked, &st);
  if (st == FlowOutcome::Done) {
    int* targets[3] = {&p.FullCopyReport, &p.PerConversionReport, &p.UnloadReport};
    for (int q = 0; q < 3; ++q) {
      const int v = MarkedOption(marked, 2 + 4 * q, 2);
      if (v >= 0) *targets[q] = v;
    }
  }
  return current;
}

} // namespace qorv
