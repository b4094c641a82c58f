// The lines of the item lists opened from a bank, preset, key area or voice:
// presets (SP-12 songs), voices (SP-12 sounds, segments and mixes) and
// samples, one line per item with its key values in four columns.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// definedSongs 1: the SP-12 songs that are defined. The depth is not used.
ResultRecord BuildPresetListLines(CallContext& ctx, EventObject* screen, int* depth, int definedSongs, int waitMode);
// kind 0 voices or sounds, 1 segments, 2 mixes; inUse 1 only those in use.
ResultRecord BuildVoiceListLines(CallContext& ctx, EventObject* screen, int* depth, int inUse, int waitMode, int kind);
// ramOnly 1: the SP-12 RAM samples.
ResultRecord BuildSampleListLines(CallContext& ctx, EventObject* screen, int* depth, int ramOnly, int waitMode);

} // namespace qorv
