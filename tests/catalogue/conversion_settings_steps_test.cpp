/*
 * Pins, for each sampler type, the ordered series of settings screens a conversion asks for, with
 * the condition and effects selector of every step. The rows are flattened into tuples and
 * compared as whole vectors, so a missing, extra or moved step fails. Types without a series are
 * checked too and must come back empty.
 */
#include "catalogue/conversion_settings_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace qorv {
namespace {

using Screen = SettingsStepScreen;
using When = SettingsStepCondition;
using Step = std::tuple<Screen, When, int>;

// Tuples bring their own comparison, so the row type needs none. A field added to the row is not
// checked until it is added here.
std::vector<Step> StepsOf(SamplerType t) {
  std::vector<Step> out;
  for (const SettingsStepRow& row : ConversionSettingsStepsOf(t).steps)
    out.emplace_back(row.screen, row.condition, row.effectsSelector);
  return out;
}

// Every type's series as the conversion asked it; the steps that could never
// apply to a type (another model's effects) are left out of its series.
TEST(ConversionSettingsSteps, EveryTypeAsksItsSeriesInOrder) {
  const std::vector<Step> emax = {{Screen::kEmaxMemory, When::kAlways, 0},
                                  {Screen::kMaximumRate, When::kAlways, 0},
                                  {Screen::kMinimumRate, When::kAlways, 0},
                                  {Screen::kStereo, When::kStereoAsked, 0}};
  std::vector<Step> emaxII = emax;
  emaxII.emplace_back(Screen::kEffects, When::kEffectsAsked, 0);
  const std::vector<Step> emuIII = {{Screen::kSamplerMemory, When::kAlways, 0},
                                    {Screen::kMaximumRate, When::kAlways, 0},
                                    {Screen::kMinimumRate, When::kAlways, 0},
                                    {Screen::kStereo, When::kStereoAsked, 0}};
  const std::vector<Step> esi = {{Screen::kSamplerMemory, When::kAlways, 0}, {Screen::kMaximumRate, When::kAlways, 0},
                                 {Screen::kMinimumRate, When::kAlways, 0},   {Screen::kEffects, When::kEffectsAsked, 7},
                                 {Screen::kEffects, When::kEffectsAsked, 8}, {Screen::kStereo, When::kStereoAsked, 0}};
  const std::map<SamplerType, std::vector<Step>> pinned = {
      {kSamplerEmaxI, emax},
      {kSamplerEmaxII, emaxII},
      {kSamplerEmulatorIII, emuIII},
      {kSamplerEmulatorIIIX, emuIII},
      {kSamplerEsi, esi},
      {kSamplerEmulatorII,
       {{Screen::kImageType, When::kImageTypeChosenHere, 0}, {Screen::kChorus, When::kChorusAsked, 0}}},
      {kSamplerEmulatorI,
       {{Screen::kImageType, When::kAlways, 0},
        {Screen::kLayers, When::kLayersOfABank, 0},
        {Screen::kAmplification, When::kAmplificationAsked, 0}}},
      {kSamplerAkai, {{Screen::kChorus, When::kAlways, 0}}},
      {kSamplerSp12, {{Screen::kSp12Model, When::kAlways, 0}}}};
  std::vector<SamplerType> types;
  // The range starts one below kSamplerNone and ends one above the ESI, so ids that are no sampler
  // type are looked up as well.
  for (int t = kSamplerNone - 1; t <= kSamplerEsi + 1; ++t) types.push_back(SamplerType{t});
  types.push_back(kSamplerConstruction);
  for (SamplerType t : types) {
    const auto it = pinned.find(t);
    // A type not in the map expects an empty series, so a newly added series fails until it is
    // pinned here.
    EXPECT_EQ(StepsOf(t), it != pinned.end() ? it->second : std::vector<Step>{}) << "sampler type " << t;
    EXPECT_EQ(ConversionSettingsStepsOf(t).memoryScreenShown, t == kSamplerEmaxII) << "sampler type " << t;
    EXPECT_EQ(ConversionSettingsStepsOf(t).entryWithoutAmplificationSummary, t == kSamplerEmulatorI ? 1 : -1)
        << "sampler type " << t;
  }
}

} // namespace
} // namespace qorv
