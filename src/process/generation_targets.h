// The target file or disk types of a generation run: per target sampler type
// of the selected construction items the target image type and location and
// the preferences that apply, asked as steps with back navigation.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "process/automation_level.h"
#include "process/process_run_record.h"
#include "screen/event_object.h"

namespace qorv {

// Per target sampler type: items, and of them those of construction
// subtype 0 (file), 1 (bank under construction) and 2 (WAV file set).
using GenerationCountTable = std::array<std::array<std::int32_t, 4>, kRunSamplerTypes>;

struct GenerationTargetRequest {
  int preparation = 0;
  int selectedCount = 0;
  int fixedTarget = 0;
  ImageType fixedImageType = kImageTypeNone;
  int fixedObjectKind = -2;
  int loopSummary = 0; // 0 no loops, 1 loops, 2 several kinds, 3 several of a kind, 4 both
};

// The table, the 30 target image records and the automation flags are written back only
// when the last step is passed. *typeCount the number of target sampler
// types; *state 1 done, 0 backed out of the first step, 2 failed.
EventObject* SelectTargetFileDiskType(CallContext& ctx, EventObject* current, int* depth,
                                      const GenerationTargetRequest& request, GenerationCountTable& counts,
                                      RunTargetSpecs& specs, int* typeCount, AutomationFlags* automation,
                                      int* state);

} // namespace qorv
