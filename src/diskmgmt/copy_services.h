// The services of the copy-and-convert engine that the medium copies call:
// the target location, the common image type of a selection and the choice
// of an operating-system file. The engine lies beside this folder and uses
// it, so the program hands them down in the context's services; tests may put
// doubles in their place. A service the context does not hand down fails
// with 4991.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/os_info.h"
#include "records/target_location_request.h"

namespace qorv {

struct EventObject;

struct MediumCopyServices {
  // The request, location in and out, result, shown, status.
  EventObject* (*SelectTargetLocation)(CallContext&, EventObject*, int*, const TargetLocationRequest&,
                                       LocationRecord*, ResultRecord*, int*, int*) = nullptr;
  ResultRecord (*GetCommonSelectionImageType)(CallContext&, const EventObject&, int*, ImageType*, std::string*) = nullptr;
  // Target image type, sampler type, name variant, title mode; the chosen
  // system; status 1 chosen, 0 back, 2 failed (shown).
  EventObject* (*SelectTargetOs)(CallContext&, EventObject*, int*, ImageType, SamplerType, int, int, OsInfo*, int*) = nullptr;
};

EventObject* CallSelectTargetLocation(CallContext& ctx, EventObject* current, int* depth,
                                      const TargetLocationRequest& request, LocationRecord* location,
                                      ResultRecord* result, int* shown, int* status);
ResultRecord CallGetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, ImageType* imageType,
                                             std::string* label);
EventObject* CallSelectTargetOs(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType,
                                SamplerType samplerType, int nameVariant, int titleMode, OsInfo* os, int* status);

} // namespace qorv
