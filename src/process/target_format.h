// The sampler format of a conversion's or generation's target: from the
// preferences, or asked through the conversion settings with only the
// questions that the selected source sampler types make meaningful.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "prefs/default_folders.h"
#include "screen/event_object.h"

namespace qorv {

// selected (may be null): one entry per sampler type 0..29, non-zero when
// items of that type are among the sources. *status (may be null) 1, or 2
// after a failure, which is shown (1460 'F' for a target sampler type
// without format).
EventObject* PrepareTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth, int preferenceSet,
                                        SamplerType targetSamplerType, ImageType targetImageType,
                                        const std::vector<std::int32_t>* selected, SamplerFormat* format,
                                        int* status);

// What the conversion settings dialogue is given besides the format.
struct SamplerFormatQuestion {
  int askMode = 0;
  int secondValue = 1;
  int halfBankA = 0;
  int valueBSwitch = 1;
  int thirdValue = 0;
  int halfBankC = 0;
};

// Writes the format's sampler type, memory variant, rates, chorus, stereo
// and layer handling, mono-layer flag and category from the answers; *shown
// 1 when the dialogue showed a screen. 1461 'F' for a target sampler type
// without format.
EventObject* AskTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth,
                                    const SamplerFormatQuestion& question, const std::vector<std::int32_t>* selected,
                                    SamplerType targetSamplerType, ImageType targetImageType, SamplerFormat* format, int* shown,
                                    int* status);

} // namespace qorv
