#include "browse/flow_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {
namespace {

// Nothing went wrong: there is only nothing to do yet. The result screen's
// pop clears the key of the screen below it, which is then drawn again.
EventObject* LaterNotAvailable(CallContext& ctx, EventObject* current, int* depth, const char* name, int* status) {
  ResultRecord r;
  NotAvailableYetWarning(r, name);
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace

EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, int /*mode*/,
                              PortSettings* /*port*/, int* status) {
  return LaterNotAvailable(ctx, current, depth, "StartCopyConvert", status);
}

EventObject* ConvertSelectedFiles(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return LaterNotAvailable(ctx, current, depth, "ConvertSelectedFiles", status);
}

EventObject* RunBankRemovalFlow(CallContext& ctx, EventObject* current, int* depth, int* removedCount,
                                int* status) {
  if (removedCount != nullptr) *removedCount = 0;
  return LaterNotAvailable(ctx, current, depth, "RunBankRemovalFlow", status);
}

EventObject* ShowBankItemList(CallContext& ctx, EventObject* current, int* depth, char /*letter*/, int* status) {
  return LaterNotAvailable(ctx, current, depth, "ShowBankItemList", status);
}

EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                  int /*portIndex*/, int /*individualItems*/, int /*medium*/, int /*wavUpload*/,
                                  int /*deleteSource*/, int /*selectPort*/, const char* /*previousItem*/,
                                  const char* /*currentItem*/, int* outcome) {
  return LaterNotAvailable(ctx, current, depth, "UploadItemsToSampler", outcome);
}

EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                   int /*portIndex*/, int /*samplerType*/, int /*medium*/, int* outcome) {
  return LaterNotAvailable(ctx, current, depth, "UploadWavToSamplerKey", outcome);
}

EventObject* RunOsCopyFlow(CallContext& ctx, EventObject* current, int* depth, int /*targetImageType*/,
                           int /*mode*/, int* outState) {
  return LaterNotAvailable(ctx, current, depth, "RunOsCopyFlow", outState);
}

EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, int /*targetImageType*/,
                            int* status) {
  return LaterNotAvailable(ctx, current, depth, "RunCopyProcess", status);
}

EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return LaterNotAvailable(ctx, current, depth, "RunOsCopyProcess", status);
}

EventObject* RunDiskBackupRestore(CallContext& ctx, EventObject* current, int* depth, int /*targetKind*/,
                                  int* status) {
  return LaterNotAvailable(ctx, current, depth, "RunDiskBackupRestore", status);
}

EventObject* RunFormatOrCreate(CallContext& ctx, EventObject* current, int* depth, int /*imageType*/,
                               int /*highDensity*/, int /*refresh*/, const LocationRecord* /*target*/,
                               int /*targetConfirmed*/, int /*progress*/, int /*completion*/, int* status) {
  return LaterNotAvailable(ctx, current, depth, "RunFormatOrCreate", status);
}

EventObject* CreateBankOverviewReport(CallContext& ctx, EventObject* current, int* depth, int /*form*/,
                                      int* status) {
  return LaterNotAvailable(ctx, current, depth, "CreateBankOverviewReport", status);
}

} // namespace qorv
