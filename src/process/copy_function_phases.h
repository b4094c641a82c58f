// Which of the ten source-reading phases each of the fourteen copy
// functions needs, and which results it keeps for the following steps.
//
// Phases: 0 the internal file name of the source, 1 a raw copy of its data,
// 2 the bank header, 3 the whole bank, 4 the Emulator III bank layout, 5 the
// Emulator III family bank, 6 the SoundFont 2 file data, 7 the SoundFont
// model, 8 (none), 9 a bank under construction as an internal bank.
// Words: 0 not run; 1 run, its result handed on; 2 run as a check only, its
// result released after it; 3 (set by the source check itself) kept like 1.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr int kCopyFunctionCount = 14;
inline constexpr int kCopyPhaseCount = 10;

using CopyFunctionPhases = std::array<std::int32_t, kCopyPhaseCount>;

// Fills the words of a copy function (0..13) for direction 0; the variant
// matters only for function 13: 1 a merged part of an Emax II bank over
// several disks, 2 a floppy disk on the side the check examines. The words
// are cleared first; any other direction or function is 1487 'F' with them
// all 0.
ResultRecord GetCopyFunctionPhases(CallContext& ctx, int copyFunction, int direction, int variant,
                                   CopyFunctionPhases* phases);

} // namespace qorv
