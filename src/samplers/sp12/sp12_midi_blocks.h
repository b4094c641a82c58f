// The SP-12's data on the MIDI wire: 256-byte blocks packed into 293 bytes
// below 128 and back, and the share of the progress bar that the first data
// message of a SAVE takes, once its head tells how large the SAVE will be.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr int kSp12BlockSize = 256;
inline constexpr int kSp12PackedBlockSize = 293;

// Direction 0 packs, 1 unpacks. The output is zeroed over its whole size
// first; an output too small for the result is 1760 'F' and nothing is
// converted. *written (may be null) the bytes the conversion gives.
ResultRecord ConvertSp12MidiBlocks(CallContext& ctx, int direction, std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output, int* written = nullptr);

// The provisional per-mille part of a SAVE's share that its first message
// takes: 50 for a sound bank (kind 1), 500 for anything else.
int GetSp12FirstMessageShare(CallContext& ctx, int kind);

// The share of the first message of a SAVE (kind 1 sound bank, 2 sequences),
// from its head: -2 while fewer than 167 (241) bytes have arrived, -1 when
// the kind is 0 or the head cannot be read. shareInUse is the provisional
// share the first message was given.
int EstimateSp12SaveShare(CallContext& ctx, int kind, int shareInUse, const std::uint8_t* data, int count);

// What a data section holds by its first byte: 0 sound bank (0x18), 1
// sequences (0x17), 2 anything else (or no byte).
int GetSp12DataKind(CallContext& ctx, std::span<const std::uint8_t> data);

} // namespace qorv
