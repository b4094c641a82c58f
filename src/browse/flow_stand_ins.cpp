#include "browse/flow_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                   int /*portIndex*/, int /*samplerType*/, int /*medium*/, int* outcome) {
  ResultRecord r;
  NotAvailableYet(r, "UploadWavToSamplerKey", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, outcome);
}

EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, int /*targetImageType*/,
                            int* status) {
  ResultRecord r;
  NotAvailableYet(r, "RunCopyProcess", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "RunOsCopyProcess", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

EventObject* RenameSp12Items(CallContext& ctx, EventObject* current, int* depth, int* state) {
  ResultRecord r;
  NotAvailableYet(r, "RenameSp12Items");
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

EventObject* ShowSamplerKeyDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ShowSamplerKeyDetails", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                   PortSettings* /*audioPort*/, int /*samplerType*/, int /*medium*/, int /*unloadMode*/,
                                   int /*askSettings*/, LocationRecord* /*target*/, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "UnloadKeySamplesToWav", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
