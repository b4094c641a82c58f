// How conversions to and from SoundFont 2 treat Exclusive Class generators
// and sample names. From the menu every question is shown with neutral
// texts; a conversion asks only what concerns it, names the families
// involved, notes options without effect, and skips a question that can
// have none.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

inline constexpr int kInvolvedTypeCount = 30;

// mode 0 the menu (questions taken as 2), 1 a process. questions: 0 the
// source question, 1 the target question, 2 both. involved: 30 flags by
// sampler type, or null. show 0: not shown (status Done, shown 0). shown and
// status may be null.
EventObject* ChooseExclusiveClassConversion(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                            int questions, const int* involved, int show, int* shown,
                                            FlowOutcome* status);

EventObject* ChooseSampleNameFormat(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                    const int* involved, int show, int* shown, FlowOutcome* status);

} // namespace qorv
