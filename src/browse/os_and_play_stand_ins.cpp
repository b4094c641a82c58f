#include "browse/os_and_play_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {
namespace {

EventObject* ShowNotAvailable(CallContext& ctx, EventObject* current, int* depth, const char* name, int* status) {
  ResultRecord r;
  NotAvailableYetWarning(r, name);
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace

EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int /*imageType*/,
                                 int /*reserved*/, int /*runNow*/, int /*waitMode*/, const char* /*title*/,
                                 ResultRecord* outResult, int* outState) {
  if (outResult != nullptr) NotAvailableYetWarning(*outResult, "RunOsOverviewScreen");
  return ShowNotAvailable(ctx, current, depth, "RunOsOverviewScreen", outState);
}

EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*audioPort*/,
                               int* status) {
  return ShowNotAvailable(ctx, current, depth, "PlaySelectedItems", status);
}

} // namespace qorv
