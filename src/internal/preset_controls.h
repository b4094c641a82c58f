// Small conversions of preset data that every translator out of the internal
// bank shares: the split of a key area's two layers and the preset's
// crossfade point, the preset's packed effects routing and the amount a
// control source gets from it, and a range of output channels carried from
// one sampler's polyphony to another's.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "records/internal_bank.h"

namespace qorv {

// One effects setting unpacked from the routing words (preset parameters 62
// to 70): [0] on, [1..3] further values, [4] main amount, [5..7] amounts of
// submix channels 1 to 3, [8..10] the routed flags of control sources 0..2.
using ControlTable = std::array<std::int32_t, 16>;

// Mode 1: a copy of the voicegroup into *outVoicegroup, its layer split
// derived from the preset's layer ranges when its crossfade type asks for
// it (6). Mode 0: the preset's crossfade point into *crossfadePoint. Outs
// may be null.
void DeriveCrossfadeMode(CallContext& ctx, int mode, const InternalPreset& preset,
                         const InternalVoicegroup* voicegroup, std::int32_t* crossfadePoint,
                         InternalVoicegroup* outVoicegroup);

// Table 0 from the lowest byte of each routing word, table 1 from the
// second; a negative word counts as two zero bytes. Either out may be null.
void UnpackPresetControlTable(CallContext& ctx, const InternalPreset& preset, ControlTable* table0,
                              ControlTable* table1);

// 1 when an effects setting serves the control source; *amount the largest
// applying amount scaled by percentage / 100 (an exact half toward zero),
// 0 when none applies.
int GetPresetControlAmount(CallContext& ctx, int controlSource, int secondarySource, int percentage,
                           const InternalPreset& preset, std::int32_t* amount);

// The 1-based channel range low..high of a sampler with sourceCount
// channels as a range of a sampler with targetCount: convert 0 only holds
// it to 1..128; otherwise the channel-range preferences decide whether it
// is scaled or kept and limited. Outs may be null.
void ConvertRangeScale(CallContext& ctx, int convert, std::int32_t sourceCount, std::int32_t targetCount,
                       std::int32_t low, std::int32_t high, std::int32_t* outLow, std::int32_t* outHigh);

} // namespace qorv
