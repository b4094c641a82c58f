// The whole series of conversion setting screens of one target family
// (memory size or model, rate limits, stereo and chorus handling, layers,
// target image type, amplification, effects), walked with ESC stepping back.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

struct ConversionSettingsRequest {
  int askEffects = 0;        // 1: the effects questions of the Emax II and the ESI
  int enterAtEnd = 0;        // 1: start at the last screen that applies, walking back
  int sourceKind = 1;        // for the target image type; the Emulator I asks layers only with 1
  int imageTypeMode = 1;     // for the target image type; the Emulator II asks it only with 0
  int amplificationMode = 0; // Emulator I: 0 none, 1 with the closing summary, other without
  SamplerType samplerType{};         // the target
  int usePassedValues = 0;   // 1: the screens mark the values passed in, else the stored preferences
  int askLayers = 0;         // Emulator I
  int askChorus = 0;         // Emulator II
  int askStereo = 0;         // Emax and Emulator III families
};

// The answers; the rates, chorus and stereo handling also go in (the rates
// only with usePassedValues 1).
struct ConversionSettingValues {
  int memoryOption = 0;
  int imageChoice = 0;
  int minimumRate = 0; // Hz
  int maximumRate = 0; // Hz
  int layers = 0;
  int stereoLayerMode = 1;
  int chorus = 0;
  int stereo = 0;
};

// values and shown may be null. *status 1 answered, 0 the user backed out
// past the first screen, 2 a failure shown. Returns the screen current
// afterwards.
EventObject* AskConversionSettings(CallContext& ctx, EventObject* current, int* depth,
                                   const ConversionSettingsRequest& request, ConversionSettingValues* values,
                                   int* shown, int* status);

// The stored preferences of one target family from the preference menus.
EventObject* AskConversionSettingsFromMenu(CallContext& ctx, EventObject* current, int* depth, int sourceKind,
                                           SamplerType samplerType, int* status);

} // namespace qorv
