// The target image types of a copy or conversion run: for every selected
// source sampler type the sampler type its items become, for every target
// sampler type the image type written and where, and the walk through the
// preference steps (copy and conversion choices, automation, conversion
// method, target formats, conversion options, naming rules, operating
// systems, Emulator II configurations, target locations) with back
// navigation. The caller's records change only when the walk ends forward.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"
#include "process/process_run_record.h"
#include "records/location.h"
#include "records/os_info.h"
#include "records/target_choice.h"
#include "screen/event_object.h"

namespace qorv {

// What the run asks; read only.
struct TargetWalkRequest {
  const TargetChoice* target = nullptr; // the run's, resolved at the target menu; never null
  int convertSameType = 0;
  int selectedCount = 0;
  int osCarryMode = 0; // 0 no OS to keep, 1 one to keep, 2 one to extract
  LocationRecord sourceLocation;
};

// In and out; written only when the walk ends forward (direction always).
struct TargetWalkRecords {
  SourceSamplerTable* table = nullptr;
  RunTargetSpecs* specs = nullptr; // 30, by sampler type
  int* locations = nullptr;
  int* partialFiles = nullptr;
  int* conflicts = nullptr;
  std::vector<OsInfo>* osList = nullptr; // the systems extracted from the source
  int* osCount = nullptr;
  int* temporaryOs = nullptr;
  int* direction = nullptr; // 1 forward, 0 back before the first step, 2 stopped
};

EventObject* DetermineTargetImageType(CallContext& ctx, EventObject* current, int* depth,
                                      const TargetWalkRequest& request, TargetWalkRecords& records);

} // namespace qorv
