#include "process/conversion_settings.h"

#include <functional>
#include <vector>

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

// One step of the series: whether it applies, and its screen, which answers
// with a proceed value (0 ESC, 1 on, 2 failure) and says whether it showed.
struct SettingsStep {
  bool applies = true;
  std::function<int(bool* displayed)> run;
};

} // namespace

EventObject* AskConversionSettings(CallContext& ctx, EventObject* current, int* depth,
                                   const ConversionSettingsRequest& q, ConversionSettingValues* values, int* shown,
                                   int* status) {
  const int t = q.samplerType;
  const bool passed = q.usePassedValues == 1;
  ConversionSettingValues v;
  if (values != nullptr) {
    v.chorus = values->chorus;
    v.stereo = values->stereo;
    if (passed) {
      v.minimumRate = values->minimumRate;
      v.maximumRate = values->maximumRate;
    }
  }
  v.layers = 0;
  v.stereoLayerMode = 1;
  const bool known = t >= 0 && t < kSamplerTableSize;
  if (known && !passed) v.memoryOption = GetSamplerSubtypeOfIndex(ctx, t, PrefTables().SamplerMemoryOption[t]);
  const bool storedRates = !passed || t == kSamplerEmulatorII || t == kSamplerEmulatorI || t == kSamplerAkai ||
                           t == kSamplerSp12;
  if (known && storedRates) {
    v.minimumRate = GetSamplerRateOfIndex(ctx, t, PrefTables().MinSampleRateIndex[t] + 1);
    v.maximumRate = GetSamplerRateOfIndex(ctx, t, PrefTables().MaxSampleRateIndex[t] + 1);
  }
  if (t == kSamplerSoundFont) v.minimumRate = v.maximumRate = -1;

  int st = 1;
  int anyShown = 0;
  ResultRecord failure = InitResultRecord(); // of a result-form screen, shown here
  const int use = q.usePassedValues;
  const auto resultStep = [&](ResultRecord r, int proceed, bool* displayed) {
    *displayed = true;
    if (!r.ok()) {
      failure = r;
      return 2;
    }
    return proceed;
  };
  const auto rate = [&](int maximum) {
    return [&, maximum](bool* displayed) {
      int p = 1;
      RateLimitRequest request{maximum, 1, t, use, maximum == 1 ? v.minimumRate : v.maximumRate};
      const ResultRecord r =
          ChooseSampleRateLimits(ctx, current, depth, request, maximum == 1 ? &v.maximumRate : &v.minimumRate, &p);
      return resultStep(r, p, displayed);
    };
  };
  const auto stereo = [&](bool* displayed) {
    int p = 1;
    const ResultRecord r = ChooseStereoHandling(ctx, current, depth, use, t, &v.stereo, &p);
    return resultStep(r, p, displayed);
  };
  const auto chorus = [&](bool* displayed) {
    int p = 1;
    const ResultRecord r = ChooseChorusHandling(ctx, current, depth, &v.chorus, use, t, &p);
    return resultStep(r, p, displayed);
  };
  const auto effects = [&](int selector) {
    return [&, selector](bool* displayed) {
      int p = 1;
      current = EditFxConversionPreferences(ctx, current, depth, {0, selector, -2, 0, t, 0, -1}, nullptr, nullptr,
                                            &p);
      *displayed = true;
      return p;
    };
  };
  const auto imageType = [&](bool* displayed) {
    int p = 1, wasShown = 0;
    current = SelectTargetImageType(ctx, current, depth, t, q.sourceKind, q.imageTypeMode, &v.imageChoice, &wasShown,
                                    &p);
    *displayed = wasShown == 1;
    return p;
  };

  // The type's series of steps, each with its screen.
  const ConversionSettingsSteps& series = ConversionSettingsStepsOf(t);
  const auto screenOf = [&](const SettingsStepRow& row) -> std::function<int(bool*)> {
    switch (row.screen) {
    case SettingsStepScreen::kEmaxMemory:
      return [&](bool* displayed) {
        int p = 1;
        const ResultRecord r = ChooseEmaxMemorySize(ctx, current, depth, 0, t, &v.memoryOption, use, &p);
        const int answer = resultStep(r, p, displayed);
        *displayed = series.memoryScreenShown;
        return answer;
      };
    case SettingsStepScreen::kSamplerMemory:
      return [&](bool* displayed) {
        int p = 1;
        const ResultRecord r = ChooseSamplerMemorySize(ctx, current, depth, t, &v.memoryOption, use, &p);
        return resultStep(r, p, displayed);
      };
    case SettingsStepScreen::kSp12Model:
      return [&](bool* displayed) {
        int p = 1;
        const ResultRecord r = ChooseSp12Model(ctx, current, depth, &v.memoryOption, use, &p);
        return resultStep(r, p, displayed);
      };
    case SettingsStepScreen::kMaximumRate: return rate(1);
    case SettingsStepScreen::kMinimumRate: return rate(0);
    case SettingsStepScreen::kStereo: return stereo;
    case SettingsStepScreen::kChorus: return chorus;
    case SettingsStepScreen::kEffects: return effects(row.effectsSelector);
    case SettingsStepScreen::kImageType: return imageType;
    case SettingsStepScreen::kLayers:
      return [&](bool* displayed) {
        int p = 1;
        current = ChooseLayerConversion(ctx, current, depth, t, &v.layers, &v.stereoLayerMode, use, &p);
        *displayed = true;
        return p;
      };
    case SettingsStepScreen::kAmplification:
      return [&](bool* displayed) {
        int p = 1, wasShown = 0;
        const SampleAmplificationRequest request{kAmplifyConverting, q.amplificationMode == 1 ? 1 : 0, t,
                                                 kAmplification, 1};
        current = ChooseSampleAmplification(ctx, current, depth, request, nullptr, &wasShown, &p);
        *displayed = wasShown == 1;
        return p;
      };
    }
    return {};
  };
  const auto applies = [&](SettingsStepCondition condition) {
    switch (condition) {
    case SettingsStepCondition::kAlways: return true;
    case SettingsStepCondition::kStereoAsked: return q.askStereo == 1;
    case SettingsStepCondition::kEffectsAsked: return q.askEffects == 1;
    case SettingsStepCondition::kImageTypeChosenHere: return q.imageTypeMode == 0;
    case SettingsStepCondition::kChorusAsked: return q.askChorus == 1;
    case SettingsStepCondition::kLayersOfABank: return q.sourceKind == 1 && q.askLayers == 1;
    case SettingsStepCondition::kAmplificationAsked: return q.amplificationMode != 0;
    }
    return false;
  };
  std::vector<SettingsStep> steps;
  for (const SettingsStepRow& row : series.steps) steps.push_back({applies(row.condition), screenOf(row)});
  // Walking in from the end reaches the amplification only when it ends
  // with its summary.
  const int entry = q.amplificationMode != 1 ? series.entryWithoutAmplificationSummary : -1;

  const int count = static_cast<int>(steps.size());
  int step = 0;
  bool forward = true;
  if (q.enterAtEnd == 1 && count > 0) {
    step = entry >= 0 ? entry : count - 1;
    forward = false;
  }
  while (count > 0 && step >= 0 && step < count) {
    SettingsStep& s = steps[static_cast<std::size_t>(step)];
    if (!s.applies) {
      step += forward ? 1 : -1;
      continue;
    }
    bool displayed = false;
    int answer = s.run(&displayed);
    if (displayed) anyShown = 1;
    if (answer == 2) {
      st = 2;
      break;
    }
    // A screen that did not show passes on the direction it was entered in.
    if (!displayed && answer == 1) answer = forward ? 1 : 0;
    forward = answer != 0;
    step += forward ? 1 : -1;
  }
  if (st == 1 && step < 0) st = 0;

  if (values != nullptr) *values = v;
  if (shown != nullptr) *shown = anyShown;
  if (status != nullptr) *status = st;
  if (st == 2 && !failure.ok()) return ShowResultScreen(ctx, failure, current, 0, depth);
  return current;
}

EventObject* AskConversionSettingsFromMenu(CallContext& ctx, EventObject* current, int* depth, int sourceKind,
                                           int samplerType, int* status) {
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
