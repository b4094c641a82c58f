#include "browse/pending_flows.h"

#include "screen/result_screen.h"

namespace qorv {
namespace {

EventObject* PendingNotAvailable(CallContext& ctx, EventObject* current, int* depth, const char* name, int* status) {
  ResultRecord r;
  NotAvailableYetWarning(r, name);
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace

DriveState* NewDriveState(CallContext& /*ctx*/) { return new DriveState(); }

void FreeDriveState(CallContext& /*ctx*/, DriveState* state) { delete state; }

EventObject* OpenDriveDevice(CallContext& ctx, EventObject* current, int* depth, EventObject* /*driveScreen*/,
                             int /*updateMode*/, DriveState* /*state*/, int /*progressBase*/, ResultRecord* result,
                             int* shown, int* status) {
  if (result != nullptr) NotAvailableYet(*result, "OpenDriveDevice");
  if (shown != nullptr) *shown = 1;
  return PendingNotAvailable(ctx, current, depth, "OpenDriveDevice", status);
}

EventObject* RealignDriveScreenLocation(CallContext& /*ctx*/, EventObject* current, int* /*depth*/,
                                        int /*eventType*/, int* changed, int* status) {
  // Runs on every drawing turn of a drive screen: a warning there would come
  // back before every key, so the missing service only answers status 2.
  if (changed != nullptr) *changed = 0;
  if (status != nullptr) *status = 2;
  return current;
}

EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, int /*progressBase*/,
                             int /*listKind*/, int* status) {
  return PendingNotAvailable(ctx, current, depth, "ShowDiskDetails", status);
}

EventObject* RunFileDetailsScreen(CallContext& ctx, EventObject* current, int* depth, char /*key*/,
                                  const char* /*title*/, int /*runNow*/, int /*waitMode*/, int* status) {
  return PendingNotAvailable(ctx, current, depth, "RunFileDetailsScreen", status);
}

EventObject* DispatchFileDetailsKey(CallContext& ctx, EventObject* current, int* depth, char /*key*/,
                                    int /*runNow*/, int /*waitMode*/, int* status) {
  return PendingNotAvailable(ctx, current, depth, "DispatchFileDetailsKey", status);
}

EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int /*imageType*/,
                                 int /*reserved*/, int /*runNow*/, int /*waitMode*/, const char* /*title*/,
                                 ResultRecord* outResult, int* outState) {
  if (outResult != nullptr) NotAvailableYetWarning(*outResult, "RunOsOverviewScreen");
  return PendingNotAvailable(ctx, current, depth, "RunOsOverviewScreen", outState);
}

EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*audioPort*/,
                               int* status) {
  return PendingNotAvailable(ctx, current, depth, "PlaySelectedItems", status);
}

} // namespace qorv
