// The operating system that a copy, conversion or generation stores on its
// target disks or images: chosen from the target sampler type's operating
// system files, or left blank.
#pragma once

#include "base/call_context.h"
#include "records/os_info.h"
#include "screen/event_object.h"

namespace qorv {

struct TargetOsChoiceRequest {
  ImageType targetImageType{};
  SamplerType targetSamplerType{};
  int nameVariant = 0;
  int titleMode = 0;   // 0 stored, 5 copied, 2 used when none yet, else also when unknown
  int alternative = 0; // 1: the system used when the source holds none
  int preselect = 0;   // 1: the given system is offered as the current choice
  int blankEntry = 0;  // 1: "-- LEAVE OS BLANK--" comes first
};

// os (may be null): in with preselect 1, out always. *leftBlank (may be
// null) 1 when the blank entry was taken. *status (may be null) 1 chosen,
// 0 the user went back, 2 failed (shown).
EventObject* SelectTargetOs(CallContext& ctx, EventObject* current, int* depth, const TargetOsChoiceRequest& request,
                            OsInfo* os, int* leftBlank, int* status);

} // namespace qorv
