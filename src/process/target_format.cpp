/*
 * Fills the sampler format of a target in one of two ways: built from a preference set without
 * questions, or asked through the settings dialogue. Both work on a copy of the caller's format
 * and write it back only on success, so a failure or a step back leaves the caller's values alone.
 * Both also settle the category of half-bank images, where a selection of nothing but SP-12
 * sources forces category 1. The event object returned replaces the one passed in, since screens
 * may have been shown on the way.
 */
#include "process/target_format.h"

#include "base/format.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "process/conversion_settings.h"
#include "process/step_family_traits.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// True only if the SP-12 entry is set and no other entry is. A null list, or one too short to hold
// the SP-12 entry, gives false, so the size test must come before the indexing.
bool OnlySp12Selected(const std::vector<std::int32_t>* selected) {
  if (selected == nullptr || selected->size() <= static_cast<std::size_t>(kSamplerSp12)) return false;
  if ((*selected)[kSamplerSp12] == 0) return false;
  for (std::size_t t = 0; t < selected->size(); ++t)
    if (t != static_cast<std::size_t>(kSamplerSp12) && (*selected)[t] != 0) return false;
  return true;
}

ResultRecord UnsupportedFormat(int code, SamplerType samplerType) {
  return MakeResult(code, 'F',
                    Format("Requested sampler format (%d) is not supported. QORV can not continue.", samplerType.value()));
}

} // namespace

EventObject* PrepareTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth, int preferenceSet,
                                        SamplerType targetSamplerType, ImageType targetImageType,
                                        const std::vector<std::int32_t>* selected, SamplerFormat* format,
                                        int* status) {
  int st = 1;
  ResultRecord r = InitResultRecord();
  // Without a format to fill, the build still runs on an empty one, so the caller learns from the
  // status whether it would succeed.
  SamplerFormat built = format != nullptr ? *format : SamplerFormat{};
  if (!GetSamplerTypeTraits(targetSamplerType).makesTargetBanks) {
    r = UnsupportedFormat(1460, targetSamplerType);
    st = 2;
  } else {
    r = BuildSamplerFormat(ctx, preferenceSet, targetSamplerType, targetImageType, &built);
    if (!r.ok()) st = 2;
  }
  // Comes after the build because it overrides the category that the build may have set.
  if (st == 1 && selected != nullptr && StepFamilyTraitsOf(targetSamplerType).twoSounds &&
      IsHalfBankType(targetImageType) && OnlySp12Selected(selected))
    built.category = 1;
  if (st == 1 && format != nullptr) *format = built;
  if (st == 2) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (status != nullptr) *status = st;
  return current;
}

EventObject* AskTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth,
                                    const SamplerFormatQuestion& question, const std::vector<std::int32_t>* selected,
                                    SamplerType targetSamplerType, ImageType targetImageType, SamplerFormat* format, int* shown,
                                    int* status) {
  int st = 1;
  int dialogShown = 0;
  ResultRecord r = InitResultRecord();
  SamplerFormat f = format != nullptr ? *format : SamplerFormat{};
  const bool sp12Only = OnlySp12Selected(selected);
  // 1 means that the lower or upper question is put to the user, 2 that it is not. SP-12-only
  // sources give 2, because their category is fixed further down.
  int halfMode = 2;
  if (!GetSamplerTypeTraits(targetSamplerType).makesTargetBanks) {
    r = UnsupportedFormat(1461, targetSamplerType);
    st = 2;
  } else {
    halfMode = StepFamilyTraitsOf(targetSamplerType).twoSounds && IsHalfBankType(targetImageType) &&
                       question.halfBankC != 1 && question.halfBankA == 0 && !sp12Only
                   ? 1
                   : 2;
  }
  // Each flag is raised as soon as one selected type has the feature and is never lowered again.
  // With a null selection all three stay 0 and none of these questions is asked.
  int askChorus = 0, askStereo = 0, askLayers = 0;
  if (st == 1 && selected != nullptr) {
    // The index doubles as the sampler type number, so entries from 30 on are ignored, and the
    // loop ends at the first type whose information cannot be had.
    for (std::size_t t = 0; t < selected->size() && t < 30 && st == 1; ++t) {
      if ((*selected)[t] == 0) continue;
      SamplerTypeInfo info;
      r = GetSamplerTypeInfo(ctx, SamplerType{static_cast<int>(t)}, -1, &info);
      if (!r.ok()) {
        st = 2;
        break;
      }
      if (info.VoiceEffectA != 0) askChorus = 1;
      if (info.StereoMode > 1) askStereo = 1;
      if (info.VoiceLayers > 1) askLayers = 1;
    }
  }
  // The questions not asked keep the format's answers. The run asks the
  // amplification and the effects in steps of its own.
  ConversionSettingValues answers;
  answers.chorus = f.chorusToDetunedVoices;
  answers.stereo = f.stereoSampleHandling;
  answers.layers = f.layerSelection;
  answers.stereoLayerMode = f.stereoLayerMode;
  answers.memoryOption = f.memoryOption;
  answers.minimumRate = f.minSampleRate;
  answers.maximumRate = f.maxSampleRate;
  answers.imageChoice = f.category;
  if (st == 1) {
    ConversionSettingsRequest request;
    request.enterAtEnd = question.askMode;
    request.sourceKind = question.secondValue;
    // The Emulator I asks lower or upper only where the half-bank files are
    // made from the keys; elsewhere its answer would be dropped.
    request.imageTypeMode = question.valueBSwitch == 0 ? 0 : halfMode == 1 ? 1 : 2;
    request.amplificationMode = question.thirdValue;
    request.samplerType = targetSamplerType;
    request.askLayers = askLayers;
    request.askChorus = askChorus;
    request.askStereo = askStereo;
    int dialogStatus = 1;
    // The answers go in holding the present format and are read back from the same record, so they
    // must be filled before this call.
    current = AskConversionSettings(ctx, current, depth, request, &answers, &dialogShown, &dialogStatus);
    // Backing out of the dialogue goes back a step; a failure was shown.
    if (dialogStatus == 0) st = 0;
    else if (dialogStatus != 1) st = 2;
  }
  const int chorus = askChorus ? answers.chorus : f.chorusToDetunedVoices;
  const int half = answers.imageChoice;
  int category = 0;
  if (st == 1) {
    // The category of the image type is the starting value; the two half-bank cases below replace
    // it.
    r = GetImageTypeCategory(ctx, 1, targetImageType, category);
    if (!r.ok()) st = 2;
  }
  if (st == 1) {
    // The user's answer counts only if the question was open. The two branches cannot both apply,
    // since halfMode is 1 only when the sources are not all SP-12. A target without two sounds
    // keeps the category looked up above.
    if (StepFamilyTraitsOf(targetSamplerType).twoSounds && halfMode == 1) category = half;
    else if (StepFamilyTraitsOf(targetSamplerType).twoSounds && IsHalfBankType(targetImageType) && sp12Only)
      category = 1;
    f.samplerType = targetSamplerType;
    f.chorusToDetunedVoices = chorus;
    // Stereo and layer answers are taken over only if some selected type made the question
    // meaningful; otherwise the format keeps what it came with.
    if (askStereo) f.stereoSampleHandling = answers.stereo;
    if (askLayers) {
      f.layerSelection = answers.layers;
      f.stereoLayerMode = answers.stereoLayerMode;
    }
    f.memoryOption = answers.memoryOption;
    f.minSampleRate = answers.minimumRate;
    f.maxSampleRate = answers.maximumRate;
    f.category = category;
    f.cleared = 0;
    if (format != nullptr) *format = f;
  }
  // Both outputs are set on each path, also after a step back (status 0) or a failure (status 2).
  if (shown != nullptr) *shown = dialogShown;
  if (status != nullptr) *status = st;
  // A failure inside the dialogue leaves r without an error and was already shown there, so only
  // errors of the lookups in this function open a result screen here.
  if (st == 2 && !r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  return current;
}

} // namespace qorv
