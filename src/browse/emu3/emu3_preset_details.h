// The details page of one preset of a loaded Emulator III family bank.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the preset selected on the preset list up the stack, refuses a
// corrupt one with a notice and otherwise shows its page until a key that
// does not scroll. *status (may be null): Done shown or refused, Failed.
EventObject* ShowEiiiPresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The page's lines for a preset of a bank of the sampler code.
void FillEiiiPresetPage(CallContext& ctx, EventObject& page, const EiiiPreset& preset, int samplerCode);

// "1.050 sec/oct" for 1050 ms; "120.05" for a tempo of 12005.
std::string FormatEiiiPortamento(std::int32_t ms);
std::string FormatEiiiTempo(std::int32_t hundredths);

} // namespace qorv
