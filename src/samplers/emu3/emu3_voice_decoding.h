// A 48-byte voice block of an Emulator III, IIIX or ESI bank decoded into its
// record through the family's ladders, each stored code checked against what
// the sampler allows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

inline constexpr std::size_t kEiiiVoiceBlockSize = 48;
inline constexpr int kEiiiVoiceInvalid = 693;

// An invalid voice keeps its reason as status and -1 in every field from the
// failing one on; the result then carries 693 'E'. A block shorter than 48
// bytes reads as zeros where it ends.
ResultRecord DecodeEiiiVoice(CallContext& ctx, std::int32_t voiceNumber, const BankHeader& header,
                             const std::vector<EiiiSample>& samples, std::span<const std::uint8_t> block,
                             EiiiVoice* voice);

} // namespace qorv
