// Loading a whole Emulator III, IIIX or ESI bank whose header and layout were
// read: every sample parameter block, every preset with its voicegroups, key
// ranges and voices. A record that fails its check stays with its reason as
// status; only a failure of the medium or of a service ends the load.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::size_t kEiiiPresetBlockSize = 142;
inline constexpr std::size_t kEiiiVoicegroupEntrySize = 4;
inline constexpr std::size_t kEiiiSampleBlockSize = 92;
inline constexpr int kEiiiSampleCorrupt = 492;
inline constexpr int kEiiiPresetInvalid = 691;
inline constexpr int kEiiiKeyMapInconsistent = 694;

// `bank` comes in new and empty; on success it holds copies of the header and
// layout and all its records. A preset or sample block that would lie outside
// the bank is not read: the preset gets reason 16, the sample status 3.
// `inMemory` must be null.
ResultRecord LoadEiiiBank(CallContext& ctx, LocationRecord location, BankHeader header, EiiiBank* bank,
                          const EiiiBankLayout& layout, const void* inMemory);

// 691 'E' when the preset failed a check (its status holds the reason).
ResultRecord DecodeEiiiPreset(CallContext& ctx, std::int32_t presetNumber, const BankHeader& header,
                              const std::vector<EiiiSample>& samples, std::span<const std::uint8_t> data,
                              EiiiPreset* preset);
ResultRecord DecodeEiiiPresetBlock(CallContext& ctx, std::int32_t presetNumber, const BankHeader& header,
                                   std::span<const std::uint8_t> block, EiiiPreset* preset);
ResultRecord DecodeEiiiVoicegroup(CallContext& ctx, std::int32_t number, const BankHeader& header,
                                  std::span<const std::uint8_t> entry, EiiiVoicegroup* voicegroup);
// 694 'E' when a key names a voicegroup without an entry.
ResultRecord BuildEiiiKeyRanges(CallContext& ctx, EiiiPreset* preset, std::int32_t* count);
ResultRecord CountEiiiPresetVoices(CallContext& ctx, const EiiiPreset& preset, std::int32_t* count);

ResultRecord DecodeEiiiSample(CallContext& ctx, const EiiiSampleOffset& node, LocationRecord location,
                              const BankHeader& header, std::span<const std::uint8_t> block, EiiiSample* sample);
// 492 'E' for the statuses 1..5; 98 and 99 are no failure.
ResultRecord CheckEiiiSample(CallContext& ctx, EiiiSample* sample, const BankHeader& header);

} // namespace qorv
