#include "prefscreens/name_charset.h"

#include <string>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_catalogue.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* EditNameCharsetPreference(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome st = FlowOutcome::Done;
  std::string titleName;
  std::string lineName;
  ResultRecord r =
      GetSamplerTypeName(ctx, kSamplerEmulatorII, {.wording = kLongCapitalsWording}, nullptr, &titleName, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                           {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr,
                           &lineName, nullptr);
  EventObject* after = parent;
  if (r.ok()) {
    const int marked = GetNameCharsetPref(ctx) == 0 ? 1 : 2;
    int chosen = 0;
    after = RunPlainPreferenceList(
        ctx, parent, depth, kSimplePreferenceScreenType,
        Format("PLEASE DEFINE WHICH CHARACTER SET CAN BE USED WHEN ASSIGNING\n%s BANK NAMES, PRESET NAMES AND "
               "VOICE NAMES\nDURING COPY/CONVERSION PROCESSES OR WHEN ENTERING/CHANGING BANK NAMES",
               titleName.c_str()),
        {Format("Only use official %s characterset (a->z, A->Z, 0->9, ' ', #)", lineName.c_str()),
         "Allow all characters from basic ASCII standard (ASCII 32->126)"},
        marked, &chosen, &st, {.withFields = true, .failure = &r, .fieldWidth = 64});
    if (st == FlowOutcome::Done && chosen > 0) SetNameCharsetPref(ctx, chosen == 1 ? 0 : 1);
  } else {
    st = FlowOutcome::Failed;
  }
  if (st == FlowOutcome::Failed) after = ShowResultScreen(ctx, r, after, 0, depth);
  if (proceed != nullptr) *proceed = st;
  if (after != nullptr) after->key = 0;
  return after;
}

} // namespace qorv
