#include "prefscreens/number_entry_screen.h"

#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/value_entry.h"

namespace qorv {

EventObject* RunNumberEntryPass(CallContext& ctx, EventObject* parent, int* depth, const NumberEntryPass& pass,
                                int* entry, int* status) {
  EventObject* obj = PushEventObject(ctx, parent, depth, kPreferenceScreenType);
  int n = 0;
  for (const std::string& line : pass.lines) SetScreenLine(*obj, ++n, line);
  if (pass.rejected) {
    SetScreenLine(*obj, ++n, " ");
    SetScreenLine(*obj, ++n, "Wrong value ! Value should be within specified range.");
  }
  const int typed = EnterNumber(ctx, obj, pass.title, pass.proposal, pass.digits, 0, 0, nullptr, nullptr);
  if (obj->key == 'Z') *status = 0;
  else if (typed < pass.minimum || typed > pass.maximum) *status = 3;
  else {
    *status = 1;
    *entry = typed;
  }
  return PopEventObject(ctx, obj, depth);
}

} // namespace qorv
