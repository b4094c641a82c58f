// What a generation for an Emulator I or Emulator II target produces from
// each source: a bank file, a disk image or, for the Emulator I, a lower or
// upper half sound.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "screen/event_object.h"

namespace qorv {

// sourceKind 0 the constructed preset or bank, 1 each source preset or bank,
// 2 selected WAV files. choiceMode 0 the full list, 1 only the halves, 2 no
// question. *state 1 chosen, 0 backed out, 2 failure shown. `choice` is set
// on every return.
struct TargetImageTypeChoice {
  int modeCode = 0; // the chosen line's position from 0 (plus 1 in choice mode 1)
  int shown = 0;    // 1 when the list was shown
};

EventObject* SelectTargetImageType(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                   int sourceKind, int choiceMode, TargetImageTypeChoice& choice, int* state);

} // namespace qorv
