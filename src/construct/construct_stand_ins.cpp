/*
 * Answers six editing calls with one and the same kind of result screen. Each call passes its own
 * name to a shared helper, which fills a result record and returns the screen that
 * ShowResultScreen hands back, so callers must go on with that screen.
 */
#include "construct/construct_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {
namespace {

EventObject* ShowConstructStandIn(CallContext& ctx, EventObject* current, int* depth, const char* name,
                                  int* status) {
  // Set before the screen is shown; callers that have no status to fill pass null.
  if (status != nullptr) *status = 2;
  ResultRecord r;
  NotAvailableYet(r, name);
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace

EventObject* EditConstructionSettings(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowConstructStandIn(ctx, current, depth, "EditConstructionSettings", status);
}

EventObject* EditConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowConstructStandIn(ctx, current, depth, "EditConstructionPreset", status);
}

// The mode and the tag are not read, so each preset action ends in the same screen.
EventObject* ManageConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int, const PresetActionTag&,
                                      int* status) {
  return ShowConstructStandIn(ctx, current, depth, "ManageConstructionPreset", status);
}

EventObject* StoreKeySelection(CallContext& ctx, EventObject* current, int* depth) {
  return ShowConstructStandIn(ctx, current, depth, "StoreKeySelection", nullptr);
}

EventObject* CheckSelectedKeyAreas(CallContext& ctx, EventObject* current, int* depth, int* ok) {
  // A caller that continues only on 1 stops here.
  if (ok != nullptr) *ok = 0;
  return ShowConstructStandIn(ctx, current, depth, "CheckSelectedKeyAreas", nullptr);
}

EventObject* EditConstructionKeyArea(CallContext& ctx, EventObject* current, int* depth, int, const PortSettings*,
                                     int* status) {
  return ShowConstructStandIn(ctx, current, depth, "EditConstructionKeyArea", status);
}

} // namespace qorv
