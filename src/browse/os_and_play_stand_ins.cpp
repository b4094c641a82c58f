#include "browse/os_and_play_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int /*imageType*/,
                                 int /*reserved*/, int /*runNow*/, int /*waitMode*/, const char* /*title*/,
                                 ResultRecord* outResult, int* outState) {
  ResultRecord r;
  NotAvailableYet(r, "RunOsOverviewScreen", 'W');
  if (outResult != nullptr) *outResult = r;
  return ShowStandInAnswer(ctx, r, current, depth, outState);
}

EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*audioPort*/,
                               int* status) {
  ResultRecord r;
  NotAvailableYet(r, "PlaySelectedItems", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
