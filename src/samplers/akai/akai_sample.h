// The Akai S1000 sample file: a 150-byte header followed by 16-bit signed
// little-endian sample words. The in-memory header record, its parse, the
// tune coding and the pitch offset between two rates.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::size_t kAkaiSampleHeaderSize = 150;
inline constexpr int kAkaiLoopSlots = 8;

struct AkaiLoop {
  std::uint32_t endPosition = 0;
  std::uint32_t finePosition = 0; // 1/65536 of a sample word
  std::uint32_t length = 0;
  std::uint32_t holdTime = 0;     // milliseconds; 9999 endless
};

// Status: 1 valid; 2 more than 8 loops; 3 play mode above 3; 4 play end
// before play start; 5 play end beyond play start + length; 9 the sample
// words reach past the end of its file (a volume entry cut short); 11 an
// S3000 sample (a header of 192 bytes), which is not read; 98 empty.
inline constexpr std::int32_t kAkaiSampleCutShort = 9;
inline constexpr std::int32_t kAkaiSampleLaterModel = 11;
// The header of a later model's sample (the S3000's), of which the first
// 150 bytes are laid out as the S1000's.
inline constexpr std::uint64_t kAkaiLaterModelSampleHeaderSize = 192;
struct AkaiSample {
  std::int32_t number = 0;
  std::int32_t status = 0;
  std::uint8_t flag = 0;
  std::string name;
  std::int32_t nominalRate = 44100;
  std::int32_t rate = 44100;
  std::int32_t rootKey = 60;
  std::int32_t cents = 0;
  std::int32_t semitones = 0;
  std::int32_t playMode = 0;
  std::int32_t secondTuneOffset = 0;
  std::int32_t tuneSign = 1;
  std::uint32_t length = 0;
  std::uint32_t playStart = 0;
  std::uint32_t playEnd = 0;
  std::int32_t loopCount = 0;
  std::array<AkaiLoop, kAkaiLoopSlots> loops{};
};
using AkaiSampleList = std::vector<AkaiSample>;

AkaiSample NewAkaiSample(CallContext& ctx);

// Fills every field from the header; number -1 gives 0. *usable is 1 for
// status 1, or for status 98 in mode 1. An invalid header is no failure.
ResultRecord ParseAkaiSampleHeader(CallContext& ctx, int mode, std::int32_t number,
                                   std::span<const std::uint8_t> header, AkaiSample* out, int* usable);

// A tune as sign (-1 or 1) and magnitudes.
struct AkaiTuneOffset {
  std::int32_t sign = 1;
  std::int32_t semitones = 0;
  std::int32_t cents = 0;
};

// The tune bytes as the writers store them: a 16-bit two's-complement
// number of 1/256 semitones (byte 21 high, byte 20 low), as sign and
// magnitudes each 0..99.
AkaiTuneOffset DecodeAkaiTune(CallContext& ctx, std::uint8_t wholeByte, std::uint8_t fractionByte);

// Whether a sample file is a later model's: named .A3S, or exactly the
// later header and `length` words long while no whole number of blocks (a
// file copied off a volume fills its last block).
bool IsAkaiLaterModelSampleName(std::string_view name);
bool IsAkaiLaterModelSampleSize(std::uint64_t fileSize, std::uint32_t length);

// The header of a sample file (image type 14) through ParseAkaiSampleHeader;
// a later model's file gets status 11 and is not usable.
ResultRecord GetAkaiSampleDetails(CallContext& ctx, int mode, const LocationRecord& location, std::int32_t number,
                                  AkaiSample* out, int* usable);

// The pitch of rate B against rate A: round(1200 log2(B / A)) cents as sign,
// semitones and cents.
AkaiTuneOffset ComputeRateTuneOffset(CallContext& ctx, std::int32_t rateA, std::int32_t rateB);

// The length of a record of status 1 or 98, else 0; and the sum of a list.
std::uint32_t GetValidAkaiSampleLength(const AkaiSample& sample);
std::uint64_t SumValidAkaiSampleLengths(CallContext& ctx, const AkaiSampleList& list);

} // namespace qorv
