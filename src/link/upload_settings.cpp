/*
 * Walks through up to six preference screens before a WAV upload, forwards on a confirmed screen
 * and backwards on a cancelled one. UploadStepShown decides at each step whether its screen
 * applies, and the walk ends when the step number leaves 1 to 6 or a screen reports anything other
 * than Done or Cancelled. The last status therefore also serves as the direction of travel.
 */
#include "link/upload_settings.h"

#include "catalogue/sampler_types.h"
#include "link/link_model.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "prefscreens/target_settings_screens.h"
#include "prefscreens/wav_loop_screens.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Whether the screen of a step matters for this upload; read afresh at each
// step, since a screen may change the loop preference.
bool UploadStepShown(int step, SamplerType samplerType, int hasLoops, int severalOfOneKind, int severalKinds,
                     int loopPlacement) {
  // With the review preference off no step is shown, so the walk runs from 1 to 7 and ends with
  // Done.
  const bool review = Prefs().ReviewCopyConversion == 1;
  const bool loops = Prefs().ConvertLoopsTo == 1;
  if (!review) return false;
  switch (step) {
  case 1: return hasLoops != 0;
  case 2: return hasLoops != 0 && severalKinds != 0 && loops;
  case 3: return hasLoops != 0 && severalOfOneKind != 0 && loops;
  case 4: return hasLoops != 0 && loopPlacement == 1 && loops;
  case 5:
  case 6: return LinkModelOf(samplerType).takesWavAsSoundFiles;
  default: return false;
  }
}

} // namespace

EventObject* AskWavUploadSettings(CallContext& ctx, EventObject* current, int* depth, SamplerType samplerType, int hasLoops,
                                  int severalLoopsOfOneKind, int severalLoopKinds, FlowOutcome* status) {
  *status = FlowOutcome::Done;
  SamplerTypeInfo info;
  int loopPlacement = 0;
  // A type without a record simply places no loops.
  if (GetSamplerTypeInfo(ctx, samplerType, -1, &info).ok()) loopPlacement = info.LoopSupport;
  int step = 1;
  while (step >= 1 && step <= 6) {
    if (!UploadStepShown(step, samplerType, hasLoops, severalLoopsOfOneKind, severalLoopKinds, loopPlacement)) {
      // A hidden step is passed in the direction of the last answer. If only steps 1 and 5 are
      // shown, cancelling step 5 passes 4, 3 and 2 and shows step 1 again.
      step += *status == FlowOutcome::Done ? 1 : -1;
      continue;
    }
    FlowOutcome proceed = FlowOutcome::Done;
    switch (step) {
    case 1: current = EditLoopConversionPreferences(ctx, current, depth, 2, 1, samplerType, &proceed); break;
    case 2: current = ChooseLoopTypePriority(ctx, current, depth, 2, &proceed); break;
    case 3: current = ChooseLoopSelection(ctx, current, depth, 0, 0, &proceed); break;
    case 4: current = ChooseLoopTypeConversion(ctx, current, depth, 1, &proceed); break;
    case 5: {
      int subtype = 0;
      // This call returns a result record instead of a screen, so its failure has to be shown here
      // and current stays as it was.
      const ResultRecord r = ChooseSp12Model(ctx, current, depth, &subtype, 0, &proceed);
      if (!r.ok()) {
        *status = FlowOutcome::Failed;
        return ShowResultScreen(ctx, r, current, 0, depth);
      }
      // The model screen never ends the walk: anything but a choice goes back.
      *status = proceed == FlowOutcome::Done ? FlowOutcome::Done : FlowOutcome::Cancelled;
      step += *status == FlowOutcome::Done ? 1 : -1;
      continue;
    }
    default: current = ChooseWavSoundTuneDecay(ctx, current, depth, 1, &proceed); break;
    }
    *status = proceed;
    if (proceed == FlowOutcome::Done) ++step;
    else if (proceed == FlowOutcome::Cancelled) --step;
    else return current;
  }
  // Step 0 means the user backed out of the first screen shown; the old key press is cleared
  // before the screen is handed back.
  if (step < 1 && current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
