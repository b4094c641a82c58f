#include "prefscreens/layer_conversion.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

ResultRecord LayerFamilyName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// A value without an option marks the section's first option.
int OptionOrFirst(int value, int count) { return value >= 0 && value < count ? value : 0; }

} // namespace

EventObject* ChooseLayerConversion(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                   LayerConversionChoice* choice, int usePassed, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  const ResultRecord r = LayerFamilyName(ctx, samplerType, family);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const bool emulatorI = PrefScreenModelOf(samplerType).soundsOfLayers;
  int& storedLayers = emulatorI ? Prefs().LayerSelectionB : Prefs().LayerSelectionA;
  int& storedMode = emulatorI ? Prefs().StereoLayerToMonoB : Prefs().StereoLayerToMonoA;
  int layerValue = storedLayers;
  int modeValue = storedMode;
  if (usePassed == 1 && choice != nullptr) {
    layerValue = choice->layers;
    modeValue = choice->stereoLayerMode;
  }
  QuestionList list;
  list.AddText("----LAYERS TO BE CONVERTED--------------------");
  const int firstLayer = list.AddQuestion({"PRI Layer only", "PRI Layer preferred, unless SEC Layer covers more keys",
                                           "SEC Layer only", "SEC Layer preferred, unless PRI Layer covers more keys"},
                                          OptionOrFirst(layerValue, 4));
  list.AddText("----STEREO LAYER CONVERSION MODE--------------");
  const int firstMode = list.AddQuestion(
      {"Don't convert PRI+SEC Stereo Layers to MONO Layer", "Convert PRI+SEC Stereo Layers to MONO Layer"},
      OptionOrFirst(modeValue, 2));
  QuestionListOptions options;
  options.layout = 0;
  options.numbering = 3;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth, Format("SELECT WHICH KEYBOARD LAYERS SHOULD BE CONVERTED TO %s", family.c_str()), list,
      options, &marked, &st);
  if (st != FlowOutcome::Done) return after;
  const int chosenLayers = MarkedOption(marked, firstLayer, 4);
  const int chosenMode = MarkedOption(marked, firstMode, 2);
  if (chosenLayers >= 0) layerValue = chosenLayers;
  if (chosenMode >= 0) modeValue = chosenMode;
  if (choice != nullptr) *choice = {.layers = layerValue, .stereoLayerMode = modeValue};
  storedLayers = layerValue;
  storedMode = modeValue;
  return after;
}

EventObject* ChooseVoicePriority(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  const ResultRecord r = LayerFamilyName(ctx, kSamplerEmulatorI, family);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  QuestionList list;
  list.AddText("----PRIMARY CONDITION---------------------------------------------");
  const int primary = list.AddQuestion({"Keep as much assigned keys from source preset as possible",
                                        "Keep as much samples used in source preset as possible"},
                                       OptionOrFirst(Prefs().VoiceSelectionPrimary, 2));
  list.AddBlank();
  list.AddText("----SECONDARY CONDITION-------------------------------------------");
  const int secondary = list.AddQuestion({"Keep key area sizes as close as possible to the original ones",
                                          "Keep as much consecutive key areas as possible",
                                          "Keep as much non-consecutive key areas as possible"},
                                         OptionOrFirst(Prefs().VoiceSelectionSecondary, 3));
  list.AddBlank();
  list.AddText("----SAMPLE REPLICATION MODE---------------------------------------");
  const int replication = list.AddQuestion({"Samples can not be copied to consecutive key areas",
                                            "Samples can be copied to consecutive key areas"},
                                           OptionOrFirst(Prefs().SampleReplication, 2));
  QuestionListOptions options;
  options.layout = 0;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth, Format("SELECT VOICE SELECTION CRITERIA FOR CONVERSION TO %s", family.c_str()), list,
      options, &marked, &st);
  if (st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, primary, 2); v >= 0) Prefs().VoiceSelectionPrimary = v;
  if (const int v = MarkedOption(marked, secondary, 3); v >= 0) Prefs().VoiceSelectionSecondary = v;
  if (const int v = MarkedOption(marked, replication, 2); v >= 0) Prefs().SampleReplication = v;
  return after;
}

} // namespace qorv
