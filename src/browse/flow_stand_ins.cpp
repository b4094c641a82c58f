#include "browse/flow_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                  int /*portIndex*/, int /*individualItems*/, int /*medium*/, int /*wavUpload*/,
                                  int /*deleteSource*/, int /*selectPort*/, const char* /*previousItem*/,
                                  const char* /*currentItem*/, int* outcome) {
  ResultRecord r;
  NotAvailableYet(r, "UploadItemsToSampler", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, outcome);
}

EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                   int /*portIndex*/, int /*samplerType*/, int /*medium*/, int* outcome) {
  ResultRecord r;
  NotAvailableYet(r, "UploadWavToSamplerKey", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, outcome);
}

EventObject* UnloadBankToFile(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                              int /*portIndex*/, int /*imageType*/, int /*medium*/) {
  ResultRecord r;
  NotAvailableYet(r, "UnloadBankToFile");
  int status = 0;
  return ShowStandInAnswer(ctx, r, current, depth, &status);
}

EventObject* PlaySamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                            int /*samplerType*/, int /*medium*/) {
  ResultRecord r;
  NotAvailableYet(r, "PlaySamplerKey", 'W');
  int status = 0;
  return ShowStandInAnswer(ctx, r, current, depth, &status);
}

} // namespace qorv
