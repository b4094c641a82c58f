/*
 * Offers the three compressed-sample modes as a list and stores the pick. It works through one
 * reference, to the caller's mode or to a local copy of the context's, so a null mode still
 * updates CompatibilityMode. Both sampler names are fetched first, because the title and the
 * options are built from them; a failed lookup ends on a result screen.
 */
#include "prefscreens/compatibility_mode.h"

#include <string>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

EventObject* ChooseCompatibilityMode(CallContext& ctx, int* mode, EventObject* parent, int* depth,
                                     FlowOutcome* proceed) {
  FlowOutcome ownProceed = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : ownProceed;
  st = FlowOutcome::Done;
  int ownMode = ctx.compressedMode;
  int& current = mode != nullptr ? *mode : ownMode;
  CallContext here = ctx;
  // The mode goes into a copied context, so this assignment leaves ctx as it was.
  here.compressedMode = current;
  std::string emaxI;
  std::string emaxII;
  ResultRecord r = GetSamplerTypeName(here, kSamplerEmaxI, {.wording = kLongCapitalsWording}, nullptr, &emaxI, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(here, kSamplerEmaxII, {.wording = kLongCapitalsWording}, nullptr, &emaxII, nullptr);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(here, r, parent, 0, depth);
  }
  const int marked = current == 0 ? 1 : current == 1 ? 2 : 3;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      here, parent, depth, kSimplePreferenceScreenType,
      Format("SUPPORTED %s COMPATIBILITY MODES", emaxI.c_str()),
      {Format("%s Original Compressed Samples, not 100%% %s compatible", emaxI.c_str(), emaxII.c_str()),
       Format("%s Optimized Compressed Samples, not 100%% %s compatible", emaxII.c_str(), emaxI.c_str()),
       Format("%s and %s Compatible Compressed Samples", emaxI.c_str(), emaxII.c_str())},
      marked, &chosen, &st, {.failureLevels = 1, .withFields = true, .fieldWidth = 64});
  if (st == FlowOutcome::Done && chosen > 0) {
    current = chosen - 1;
    CompatibilityMode = chosen - 1;
  }
  return after;
}

} // namespace qorv
