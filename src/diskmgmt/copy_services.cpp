#include "diskmgmt/copy_services.h"

#include "base/service_registry.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The services the context hands down; none when it hands down none.
const MediumCopyServices& MediumCopyCalls(const CallContext& ctx) {
  static const MediumCopyServices none;
  const MediumCopyServices* calls = FindService<MediumCopyServices>(ctx);
  return calls != nullptr ? *calls : none;
}

} // namespace

EventObject* CallSelectTargetLocation(CallContext& ctx, EventObject* current, int* depth,
                                      const TargetLocationRequest& request, LocationRecord* location,
                                      ResultRecord* result, int* shown, int* status) {
  const MediumCopyServices& calls = MediumCopyCalls(ctx);
  if (calls.SelectTargetLocation != nullptr)
    return calls.SelectTargetLocation(ctx, current, depth, request, location, result, shown, status);
  ResultRecord r;
  NotAvailableYet(r, "SelectTargetLocation");
  if (result != nullptr) *result = r;
  if (shown != nullptr) *shown = 0;
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

ResultRecord CallGetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, ImageType* imageType,
                                             std::string* label) {
  const MediumCopyServices& calls = MediumCopyCalls(ctx);
  if (calls.GetCommonSelectionImageType != nullptr)
    return calls.GetCommonSelectionImageType(ctx, selection, same, imageType, label);
  ResultRecord r;
  NotAvailableYet(r, "GetCommonSelectionImageType");
  return r;
}

EventObject* CallSelectTargetOs(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType,
                                SamplerType samplerType, int nameVariant, int titleMode, OsInfo* os, int* status) {
  const MediumCopyServices& calls = MediumCopyCalls(ctx);
  if (calls.SelectTargetOs != nullptr)
    return calls.SelectTargetOs(ctx, current, depth, targetImageType, samplerType, nameVariant, titleMode, os, status);
  ResultRecord r;
  NotAvailableYet(r, "SelectTargetOs");
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace qorv
