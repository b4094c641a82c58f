// Default names of SP-12 items and the packed form of a mix's per-sound
// setting.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr int kSp12SoundCount = 32;
inline constexpr int kSp12SegmentCount = 100;
inline constexpr int kSp12SongCount = 100;

// Kind 0 "Segment NN", 1 "Song NN", 2 the sound's factory name, 3 empty;
// removeBlanks 1 takes every blank out. A number outside the family's range
// is 1764 'F'.
ResultRecord GetSp12ItemName(CallContext& ctx, int kind, int number, int removeBlanks, std::string* out);

// The default name of an item numbered by a file, or "Unknown" when the
// number lies outside the family's range: a stored number never ends the
// program.
std::string Sp12ItemNameOrUnknown(CallContext& ctx, int kind, int number);

// Mode 0 packs a raw mix byte (bit 7 decayed, bits 3-6 15 - volume, bits
// 0-2 channel) into decayed * 1000 + channel * 100 + volume; mode 1 splits
// a packed value. Outs may be null.
void DecodeSp12MixSetting(CallContext& ctx, int mode, int rawByte, int* packed, int* decayed, int* volume,
                          int* channel);

} // namespace qorv
