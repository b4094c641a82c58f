// The details page of one voice of a loaded Emulator III family bank.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the voice from the preset list, the key area list (when there is
// one) and the voice list up the stack, refuses a corrupt one with a notice
// and otherwise shows its page until a key that does not scroll. *status
// (may be null): Done shown or refused, Failed (shown on the result screen).
EventObject* ShowEiiiVoiceDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The page's lines for a voice of a bank of the sampler code.
void FillEiiiVoicePage(CallContext& ctx, EventObject& page, const EiiiVoice& voice, int samplerCode);

} // namespace qorv
