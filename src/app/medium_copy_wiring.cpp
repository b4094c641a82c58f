/*
 * Builds the service table that medium copies call through: two entries point straight at the
 * engine's functions, the third adapts a flat argument list to a request structure.
 */
#include "app/medium_copy_wiring.h"

#include "process/selection_checks.h"
#include "process/target_location.h"
#include "process/target_os.h"

namespace qorv {

MediumCopyServices RealMediumCopyServices() {
  MediumCopyServices s;
  s.SelectTargetLocation = &SelectTargetLocation;
  s.GetCommonSelectionImageType = &GetCommonSelectionImageType;
  // Captures nothing, so it converts to a plain function pointer like the two above.
  s.SelectTargetOs = [](CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType, SamplerType samplerType,
                        int nameVariant, int titleMode, OsInfo* os, int* status) {
    TargetOsChoiceRequest request;
    request.targetImageType = targetImageType;
    request.targetSamplerType = samplerType;
    request.nameVariant = nameVariant;
    request.titleMode = titleMode;
    return SelectTargetOs(ctx, current, depth, request, os, nullptr, status);
  };
  return s;
}

} // namespace qorv
