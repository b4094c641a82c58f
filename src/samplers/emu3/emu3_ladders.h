// The ladders of allowed values through which the Emulator III family stores
// most voice and preset parameters as one-byte codes, and the map between the
// family's envelope times and the internal model's. Signed ladders are laid
// out by code: code 255 holds the value of the signed byte -1.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// A code the sampler does not allow.
inline constexpr std::int32_t kEiiiNoValue = 999999;

// 'A', 'D', 'R' the envelope times, 'H' the hold times, 'S' the levels (either
// case); another letter leaves the table as it was. Tables of 128 entries.
ResultRecord BuildEnvelopeSegmentLadder(CallContext& ctx, char segment, std::span<std::int32_t> table);
ResultRecord BuildHoldTimeLadder(CallContext& ctx, std::span<std::int32_t> table);
ResultRecord BuildLevelLadder(CallContext& ctx, std::span<std::int32_t> table);        // 128
ResultRecord BuildSignedPercentLadder(CallContext& ctx, std::span<std::int32_t> table); // 256
ResultRecord BuildPanLadder(CallContext& ctx, std::span<std::int32_t> table);          // 128
ResultRecord BuildVoiceDelayLadder(CallContext& ctx, std::span<std::int32_t> table);   // 256
ResultRecord BuildFineTuneLadder(CallContext& ctx, std::span<std::int32_t> table);     // 256
ResultRecord BuildFilterTrackLadder(CallContext& ctx, std::span<std::int32_t> table);  // 256
ResultRecord BuildPortamentoLadder(CallContext& ctx, std::span<std::int32_t> table);   // 128
// 'F' or 'f' the LFO frequencies in thousandths of Hz, else the periods in ms.
ResultRecord BuildLfoRateLadder(CallContext& ctx, char kind, std::span<std::int32_t> table); // 128
// The cutoff frequencies of a filter type in Hz; -1 the plain ladder. 256.
ResultRecord BuildFilterCutoffLadder(CallContext& ctx, int filterType, std::span<std::int32_t> table);

// Direction 0 a sampler time to an internal time, any other the reverse.
ResultRecord MapEnvelopeTime(CallContext& ctx, std::int32_t time, std::int32_t* out, int direction);

} // namespace qorv
