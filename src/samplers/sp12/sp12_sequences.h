// The sequence memory of an SP-12 decoded into segments, mixes and songs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// Segment status 8 and song status 10: the item's span lies outside the
// bytes of the image.
inline constexpr int kSp12SegmentOutside = 8;
inline constexpr int kSp12SongOutside = 10;

ResultRecord ReadSp12Sequences(CallContext& ctx, std::span<const std::uint8_t> memory,
                               std::span<const std::uint8_t> names, const BankRecord& bank,
                               std::vector<BankPreset>* songs, std::vector<BankVoice>* voices, int* songCount,
                               int* segmentCount);
ResultRecord DecodeSp12Segment(CallContext& ctx, int empty, std::span<const std::uint8_t> bytes, BankVoice* segment);
ResultRecord DecodeSp12Mix(CallContext& ctx, std::span<const std::uint8_t> bytes, BankVoice* mix);
ResultRecord DecodeSp12Song(CallContext& ctx, int empty, std::span<const std::uint8_t> bytes,
                            const std::vector<BankVoice>* voices, BankPreset* song);
ResultRecord CheckSp12Mixes(CallContext& ctx, std::vector<BankVoice>& voices);

} // namespace qorv
