#include "process/conversion_settings.h"

#include <span>

#include "base/result_record.h"
#include "catalogue/conversion_settings_steps.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/fx_conversion.h"
#include "prefscreens/layer_conversion.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/target_settings_screens.h"
#include "process/target_image_type.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// One walk of AskConversionSettings over its sampler type's series of steps.
// Each screen answers with a proceed value (0 ESC, 1 on, 2 failure) and
// says whether it showed.
class ConversionSettingsWalk {
public:
  ConversionSettingsWalk(CallContext& ctx, EventObject* current, int* depth, const ConversionSettingsRequest& q)
      : ctx_(ctx), current_(current), depth_(depth), q_(q), t_(q.samplerType), use_(q.usePassedValues),
        series_(ConversionSettingsStepsOf(q.samplerType)) {}

  void StartValues(const ConversionSettingValues* values);
  // st: 1 done, 0 backed out, 2 failed.
  void Walk(int* st, int* anyShown);
  EventObject* current() const { return current_; }
  const ConversionSettingValues& values() const { return v_; }
  const ResultRecord& failure() const { return failure_; }

private:
  bool Applies(SettingsStepCondition condition) const;
  int RunScreen(const SettingsStepRow& row, bool* displayed);
  int ResultStep(const ResultRecord& r, int proceed, bool* displayed);
  int AskRate(int maximum, bool* displayed);

public:
  // The screens of the steps (listed by screen below).
  int ShowEmaxMemory(const SettingsStepRow& row, bool* displayed);
  int ShowSamplerMemory(const SettingsStepRow& row, bool* displayed);
  int ShowSp12Model(const SettingsStepRow& row, bool* displayed);
  int ShowMaximumRate(const SettingsStepRow& row, bool* displayed);
  int ShowMinimumRate(const SettingsStepRow& row, bool* displayed);
  int ShowStereo(const SettingsStepRow& row, bool* displayed);
  int ShowChorus(const SettingsStepRow& row, bool* displayed);
  int ShowEffects(const SettingsStepRow& row, bool* displayed);
  int ShowImageType(const SettingsStepRow& row, bool* displayed);
  int ShowLayers(const SettingsStepRow& row, bool* displayed);
  int ShowAmplification(const SettingsStepRow& row, bool* displayed);

private:

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const ConversionSettingsRequest& q_;
  const SamplerType t_;
  const int use_;
  const ConversionSettingsSteps& series_;
  ConversionSettingValues v_;
  ResultRecord failure_ = InitResultRecord(); // of a result-form screen, shown by the caller
};

// The values the walk starts from: the passed ones or the stored preferences.
void ConversionSettingsWalk::StartValues(const ConversionSettingValues* values) {
  const SamplerType t = t_;
  const bool passed = q_.usePassedValues == 1;
  if (values != nullptr) {
    v_.chorus = values->chorus;
    v_.stereo = values->stereo;
    if (passed) {
      v_.minimumRate = values->minimumRate;
      v_.maximumRate = values->maximumRate;
    }
  }
  v_.layers = 0;
  v_.stereoLayerMode = 1;
  const bool known = t >= 0 && t < kSamplerTableSize;
  if (known && !passed) v_.memoryOption = GetSamplerSubtypeOfIndex(ctx_, t, PrefTables().SamplerMemoryOption[t]);
  const bool storedRates = !passed || series_.ratesAlwaysStored;
  if (known && storedRates) {
    v_.minimumRate = GetSamplerRateOfIndex(ctx_, t, PrefTables().MinSampleRateIndex[t] + 1);
    v_.maximumRate = GetSamplerRateOfIndex(ctx_, t, PrefTables().MaxSampleRateIndex[t] + 1);
  }
  if (series_.noRateRange) v_.minimumRate = v_.maximumRate = -1;
}

void ConversionSettingsWalk::Walk(int* st, int* anyShown) {
  const std::span<const SettingsStepRow> steps = series_.steps;
  // Walking in from the end reaches the amplification only when it ends
  // with its summary.
  const int entry = q_.amplificationMode != 1 ? series_.entryWithoutAmplificationSummary : -1;
  const int count = static_cast<int>(steps.size());
  int step = 0;
  bool forward = true;
  if (q_.enterAtEnd == 1 && count > 0) {
    step = entry >= 0 ? entry : count - 1;
    forward = false;
  }
  while (count > 0 && step >= 0 && step < count) {
    const SettingsStepRow& row = steps[static_cast<std::size_t>(step)];
    if (!Applies(row.condition)) {
      step += forward ? 1 : -1;
      continue;
    }
    bool displayed = false;
    int answer = RunScreen(row, &displayed);
    if (displayed) *anyShown = 1;
    if (answer == 2) {
      *st = 2;
      break;
    }
    // A screen that did not show passes on the direction it was entered in.
    if (!displayed && answer == 1) answer = forward ? 1 : 0;
    forward = answer != 0;
    step += forward ? 1 : -1;
  }
  if (*st == 1 && step < 0) *st = 0;
}

// What each condition of a step waits for in the request.
struct StepCondition {
  SettingsStepCondition condition;
  bool (*holds)(const ConversionSettingsRequest& q);
};

constexpr StepCondition kStepConditions[] = {
    {SettingsStepCondition::kAlways, [](const ConversionSettingsRequest&) { return true; }},
    {SettingsStepCondition::kStereoAsked, [](const ConversionSettingsRequest& q) { return q.askStereo == 1; }},
    {SettingsStepCondition::kEffectsAsked, [](const ConversionSettingsRequest& q) { return q.askEffects == 1; }},
    {SettingsStepCondition::kImageTypeChosenHere,
     [](const ConversionSettingsRequest& q) { return q.imageTypeMode == 0; }},
    {SettingsStepCondition::kChorusAsked, [](const ConversionSettingsRequest& q) { return q.askChorus == 1; }},
    {SettingsStepCondition::kLayersOfABank,
     [](const ConversionSettingsRequest& q) { return q.sourceKind == 1 && q.askLayers == 1; }},
    {SettingsStepCondition::kAmplificationAsked,
     [](const ConversionSettingsRequest& q) { return q.amplificationMode != 0; }},
};

bool ConversionSettingsWalk::Applies(SettingsStepCondition condition) const {
  for (const StepCondition& c : kStepConditions)
    if (c.condition == condition) return c.holds(q_);
  return false;
}

int ConversionSettingsWalk::ResultStep(const ResultRecord& r, int proceed, bool* displayed) {
  *displayed = true;
  if (!r.ok()) {
    failure_ = r;
    return 2;
  }
  return proceed;
}

int ConversionSettingsWalk::AskRate(int maximum, bool* displayed) {
  int p = 1;
  RateLimitRequest request{maximum, 1, t_, use_, maximum == 1 ? v_.minimumRate : v_.maximumRate};
  const ResultRecord r = ChooseSampleRateLimits(
      ctx_, current_, depth_, request, maximum == 1 ? &v_.maximumRate : &v_.minimumRate, NumberAsOutcome(&p).get());
  return ResultStep(r, p, displayed);
}

int ConversionSettingsWalk::ShowEmaxMemory(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  const ResultRecord r =
      ChooseEmaxMemorySize(ctx_, current_, depth_, 0, t_, &v_.memoryOption, use_, NumberAsOutcome(&p).get());
  const int answer = ResultStep(r, p, displayed);
  *displayed = series_.memoryScreenShown;
  return answer;
}

int ConversionSettingsWalk::ShowSamplerMemory(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  const ResultRecord r =
      ChooseSamplerMemorySize(ctx_, current_, depth_, t_, &v_.memoryOption, use_, NumberAsOutcome(&p).get());
  return ResultStep(r, p, displayed);
}

int ConversionSettingsWalk::ShowSp12Model(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  const ResultRecord r = ChooseSp12Model(ctx_, current_, depth_, &v_.memoryOption, use_, NumberAsOutcome(&p).get());
  return ResultStep(r, p, displayed);
}

int ConversionSettingsWalk::ShowMaximumRate(const SettingsStepRow&, bool* displayed) { return AskRate(1, displayed); }

int ConversionSettingsWalk::ShowMinimumRate(const SettingsStepRow&, bool* displayed) { return AskRate(0, displayed); }

int ConversionSettingsWalk::ShowStereo(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  const ResultRecord r = ChooseStereoHandling(ctx_, current_, depth_, use_, t_, &v_.stereo, NumberAsOutcome(&p).get());
  return ResultStep(r, p, displayed);
}

int ConversionSettingsWalk::ShowChorus(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  const ResultRecord r = ChooseChorusHandling(ctx_, current_, depth_, &v_.chorus, use_, t_, NumberAsOutcome(&p).get());
  return ResultStep(r, p, displayed);
}

int ConversionSettingsWalk::ShowEffects(const SettingsStepRow& row, bool* displayed) {
  int p = 1;
  current_ = EditFxConversionPreferences(ctx_, current_, depth_, {0, row.effectsSelector, kSamplerNone, 0, t_, 0, -1},
                                         nullptr, NumberAsOutcome(&p).get());
  *displayed = true;
  return p;
}

int ConversionSettingsWalk::ShowImageType(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  TargetImageTypeChoice choice;
  current_ = SelectTargetImageType(ctx_, current_, depth_, t_, q_.sourceKind, q_.imageTypeMode, choice, &p);
  v_.imageChoice = choice.modeCode;
  *displayed = choice.shown == 1;
  return p;
}

int ConversionSettingsWalk::ShowLayers(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  LayerConversionChoice layers{.layers = v_.layers, .stereoLayerMode = v_.stereoLayerMode};
  current_ = ChooseLayerConversion(ctx_, current_, depth_, t_, &layers, use_, NumberAsOutcome(&p).get());
  v_.layers = layers.layers;
  v_.stereoLayerMode = layers.stereoLayerMode;
  *displayed = true;
  return p;
}

int ConversionSettingsWalk::ShowAmplification(const SettingsStepRow&, bool* displayed) {
  int p = 1;
  int wasShown = 0;
  const SampleAmplificationRequest request{kAmplifyConverting, q_.amplificationMode == 1 ? 1 : 0, t_, kAmplification,
                                           1};
  current_ = ChooseSampleAmplification(ctx_, current_, depth_, request, nullptr, &wasShown, NumberAsOutcome(&p).get());
  *displayed = wasShown == 1;
  return p;
}

// How each screen of a step is shown.
struct StepScreen {
  SettingsStepScreen screen;
  int (ConversionSettingsWalk::*show)(const SettingsStepRow& row, bool* displayed);
};

constexpr StepScreen kStepScreens[] = {
    {SettingsStepScreen::kEmaxMemory, &ConversionSettingsWalk::ShowEmaxMemory},
    {SettingsStepScreen::kSamplerMemory, &ConversionSettingsWalk::ShowSamplerMemory},
    {SettingsStepScreen::kSp12Model, &ConversionSettingsWalk::ShowSp12Model},
    {SettingsStepScreen::kMaximumRate, &ConversionSettingsWalk::ShowMaximumRate},
    {SettingsStepScreen::kMinimumRate, &ConversionSettingsWalk::ShowMinimumRate},
    {SettingsStepScreen::kStereo, &ConversionSettingsWalk::ShowStereo},
    {SettingsStepScreen::kChorus, &ConversionSettingsWalk::ShowChorus},
    {SettingsStepScreen::kEffects, &ConversionSettingsWalk::ShowEffects},
    {SettingsStepScreen::kImageType, &ConversionSettingsWalk::ShowImageType},
    {SettingsStepScreen::kLayers, &ConversionSettingsWalk::ShowLayers},
    {SettingsStepScreen::kAmplification, &ConversionSettingsWalk::ShowAmplification},
};

// The step's screen.
int ConversionSettingsWalk::RunScreen(const SettingsStepRow& row, bool* displayed) {
  for (const StepScreen& screen : kStepScreens)
    if (screen.screen == row.screen) return (this->*screen.show)(row, displayed);
  return 0;
}

} // namespace

EventObject* AskConversionSettings(CallContext& ctx, EventObject* current, int* depth,
                                   const ConversionSettingsRequest& q, ConversionSettingValues* values, int* shown,
                                   int* status) {
  ConversionSettingsWalk walk(ctx, current, depth, q);
  walk.StartValues(values);
  int st = 1, anyShown = 0;
  walk.Walk(&st, &anyShown);
  current = walk.current();
  if (values != nullptr) *values = walk.values();
  if (shown != nullptr) *shown = anyShown;
  if (status != nullptr) *status = st;
  if (st == 2 && !walk.failure().ok()) return ShowResultScreen(ctx, walk.failure(), current, 0, depth);
  return current;
}

EventObject* AskConversionSettingsFromMenu(CallContext& ctx, EventObject* current, int* depth, int sourceKind,
                                           SamplerType samplerType, int* status) {
  ConversionSettingsRequest request;
  request.askEffects = 1;
  request.enterAtEnd = 0;
  request.sourceKind = sourceKind;
  request.imageTypeMode = 1;
  request.amplificationMode = 0;
  request.samplerType = samplerType;
  request.usePassedValues = 0;
  request.askLayers = 1;
  request.askChorus = 1;
  request.askStereo = 1;
  ConversionSettingValues values;
  return AskConversionSettings(ctx, current, depth, request, &values, nullptr, status);
}

} // namespace qorv
