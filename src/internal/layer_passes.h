// Passes over the layers (PRI and SEC) of the key areas: one voice per
// distinct layer setting for targets that keep those settings in the voice,
// chorus companions for targets without chorus, and the channel count of a
// voice's sample.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// *kind 2 when the voice plays a stereo sample, 0 otherwise (and on failure).
ResultRecord GetVoiceSampleChannels(CallContext& ctx, const InternalBank& bank, std::int32_t voiceNumber,
                                    int* kind);

// Rebuilds the voice list so that the layers of valid voicegroups that play
// one voice all give it the same settings: non-transpose flag, original key
// and output range, with strict 1 also the arpeggiator flag and the submix.
// The first use keeps the voice's number. Never fails.
ResultRecord SplitVoicesByLayerSettings(CallContext& ctx, InternalBank& bank, int strict);

// The voice word of the chorus (1 on), and its value in a companion.
inline constexpr int kVoiceChorusLayer = 29;
inline constexpr std::int32_t kChorusCompanion = -2;

// A "C-" companion voice on the free other layer of every key area that
// plays a chorus voice; *allTranslated 0 when a layer was taken.
ResultRecord AddChorusCompanionVoices(CallContext& ctx, InternalBank& bank, int* allTranslated);

} // namespace qorv
