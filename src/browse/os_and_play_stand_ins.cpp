/*
 * Three preference editors share one helper, which builds a not-available warning naming the
 * called function and hands it to a result display. The display's screen goes back to the caller.
 */
#include "browse/os_and_play_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

namespace {

EventObject* AudioPreferenceStandIn(CallContext& ctx, const char* name, EventObject* current, int* depth,
                                    int* status) {
  ResultRecord r;
  NotAvailableYet(r, name, 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace

// This editor has no status parameter, so it passes null where the other two pass theirs.
EventObject* EditAudioCacheSize(CallContext& ctx, EventObject* current, int* depth) {
  return AudioPreferenceStandIn(ctx, "EditAudioCacheSize", current, depth, nullptr);
}

EventObject* EditPlayerAutoStart(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return AudioPreferenceStandIn(ctx, "EditPlayerAutoStart", current, depth, status);
}

EventObject* EditSequentialPlayPreferences(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return AudioPreferenceStandIn(ctx, "EditSequentialPlayPreferences", current, depth, status);
}

} // namespace qorv
