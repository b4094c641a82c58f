// The SoundFont 2 object lists below the file overview: presets (138),
// samples (139), instruments (140) and the zones of a preset (142) or of an
// instrument (143), opened by one entry for the action keys P, S, I and Z.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

struct EventObject;

// Checks the selection for the key, pushes the list and has it built; the
// list is current afterwards (Done), or, when it could not be made, the
// screen it was asked from with the failure shown (Failed). The title "-"
// keeps the list's own; runFlag is not used: the main loop draws the list.
EventObject* ShowSf2ObjectList(CallContext& ctx, EventObject* current, int* depth, char key, const char* title,
                               int runFlag, FlowOutcome* status);

// The builders of a freshly pushed list screen: its lines, line and column
// counts, and the context with the bank the screens above it read.
ResultRecord ListSf2Presets(CallContext& ctx, EventObject* list);
ResultRecord ListSf2Samples(CallContext& ctx, EventObject* list);
ResultRecord ListSf2Instruments(CallContext& ctx, EventObject* list, int* depth);
// level 'P' the zones of the selected preset, 'I' of the selected instrument.
ResultRecord ListSf2Zones(CallContext& ctx, EventObject* list, int* depth, char level);

// "%d ms" up to `limit` ms, else "%d s"; a rate of 0 (a damaged header)
// gives 0 ms.
std::string FormatSf2Duration(const Sf2Sample& sample, std::int64_t limit);
// The note names of a key range, "(no keys)" for none (low -1).
std::string FormatSf2KeyRange(CallContext& ctx, int low, int high);

} // namespace qorv
