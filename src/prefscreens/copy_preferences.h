// Whether banks copied to files or disks of a sampler family are copied as
// they are or converted on the way (resized or resampled, or turned into a
// sibling model), per sampler type. The questions come from the image-type
// catalogue: the target types, the sampler types each holds, and the source
// types taking part.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/target_choice.h"

namespace qorv {

struct EventObject;

inline constexpr int kCopyPreferenceTypes = 30;

// What the copy preferences are asked for. show 0: nothing shown, the marks
// are taken as they are. sourceTypes: 30 flags, or null for the target type
// alone. target: the run's, borrowed (null: every target image type); an
// affiliated one comes with its members. The three arrays (30 entries each,
// may be null) receive the values on status Done and give the current ones with
// usePassed 1.
struct CopyPreferenceRequest {
  int show = 0;
  const int* sourceTypes = nullptr;
  SamplerType targetType = kSamplerEmaxI;
  const TargetChoice* target = nullptr;
  int usePassed = 0;
  int sameTypeQuestion = 0;
  int* sameTypeAnswers = nullptr;
  int* methods = nullptr;
  int* targetTypes = nullptr;
};

// Which questions DefineCopyPreferences asked: asked 1 when it asked any,
// sameType and crossType for the two kinds. All are set on every return.
struct CopyPreferencesAsked {
  int asked = 0;
  int sameType = 0;
  int crossType = 0;
};

// asked may be null.
EventObject* DefineCopyPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                   const CopyPreferenceRequest& request, CopyPreferencesAsked* asked,
                                   FlowOutcome* status);

EventObject* EditCopyPreferences(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                 FlowOutcome* status);

} // namespace qorv
