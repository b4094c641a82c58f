// The fixed key-area table of the Emulator I's sounds. It sits below the
// families because the SP-12 and Emax translations lay out key areas by it
// as well as the Emulator I code.
#pragma once

#include "base/call_context.h"

namespace qorv {

// Fields of the key-area table.
inline constexpr int kEmuIFieldLowKey = 0;
inline constexpr int kEmuIFieldHighKey = 1;
inline constexpr int kEmuIFieldOriginalKey = 2;

// Field of area 1..count in the table of `count` areas (lower-sound keys);
// 0 for counts, areas or fields outside the table.
int GetEmuIKeyArea(CallContext& ctx, int count, int area, int field);

} // namespace qorv
