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

EventObject* ChooseStereoLinkHandling(CallContext& ctx, EventObject* current, int* depth, int, int, int*, int,
                                      int* shown, int* status) {
  if (shown != nullptr) *shown = 1;
  return AudioPreferenceStandIn(ctx, "ChooseStereoLinkHandling", current, depth, status);
}

EventObject* DefineWavFileNameFormat(CallContext& ctx, EventObject* current, int* depth, int, int, int, const int*,
                                     int, int*, int*, int*, int, int* shown, int* status) {
  if (shown != nullptr) *shown = 1;
  return AudioPreferenceStandIn(ctx, "DefineWavFileNameFormat", current, depth, status);
}

EventObject* PrepareSamplePlay(CallContext& ctx, EventObject* current, int* depth, int, int, PortSettings*,
                               int* state, int*) {
  ResultRecord r;
  NotAvailableYet(r, "PrepareSamplePlay", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

} // namespace qorv
