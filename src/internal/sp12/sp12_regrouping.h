// Reshaping an internal bank for SP-12 sound banks: in keys mode every
// preset keeps only the key areas whose samples fit; in samples-only mode,
// and for an SP-12 source, new presets are built in groups that fit.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Reasons given by the passes (texts of GetItemStatusText).
inline constexpr std::int32_t kItemSp12SampleSize = 502;    // total sample size exceeds the limit
inline constexpr std::int32_t kItemSp12TooManyVoices = 503; // too many voices
inline constexpr std::int32_t kItemSp12EmptyObject = 506;
inline constexpr std::int32_t kItemSp12Unconvertible = 516; // invalid or causing too many sounds
inline constexpr std::int32_t kItemSp12OnlySamples = 517;   // only samples have been converted

// The sounds one SP-12 bank takes: 8 User sounds with userOnly, else 32.
int Sp12SoundLimit(int userOnly);

// The distinct samples of a preset's keys in the order first met, with
// their weights and how many there are.
struct Sp12KeySamples {
  std::vector<std::int32_t> numbers;
  std::vector<std::int32_t> weights;
  std::int32_t count = 0;
};

// The samples the preset's keys lowKey..highKey reach, weighted by
// weightRule 0 one per key, 1 one per key area, other 1. A key range of 88
// collects nothing.
ResultRecord CollectKeySamples(CallContext& ctx, const InternalBank& bank, const InternalPreset* preset,
                               int soundsMode, int whiteKeysOnly, int weightRule, int lowKey, int highKey,
                               Sp12KeySamples& samples);

// Keys mode: the key areas of each valid preset whose samples do not fit
// into the model's memory or into the sound limit get a reason.
ResultRecord LimitKeyAreasToSp12(CallContext& ctx, InternalBank& bank, int model, int soundsMode,
                                 int whiteKeysOnly, int priority, int userOnly, int lowKey, int highKey);

// New presets on keys 15 up, in groups that fit: perVoice 0 one new voice
// per valid sample, 1 (an SP-12 source) the valid voices on the keys the
// first preset gives them. The presets there before get 517; after a
// failure nothing is appended.
ResultRecord RegroupSamplesForSp12(CallContext& ctx, int perVoice, InternalBank& bank, int sourceIsSp12,
                                   int model, int userOnly);

} // namespace qorv
