// An internal voice as an Emax voice: its times, frequencies and amounts as
// the Emax's own steps (the nearest step of each ladder), its key-area
// settings and outputs from the voicegroup that holds it, and by preference
// chorus and LFO panning from the preset's effects settings. Every value
// written stays inside the range the Emax accepts.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The velocity amounts an Emax voice holds, in the internal voice's percent:
// its top step (15) stands for 65; the Emax's velocity to level is never
// negative.
inline constexpr std::int32_t kEmaxVelocityMost = 65;
inline constexpr std::int32_t kEmaxVelocityToLevelLeast = 0;
// The VCA attenuation an Emax voice holds at most, in dB (internal parameter 25).
inline constexpr std::int32_t kEmaxAttenuationMost = 46;

// The VCA attenuation in dB an Emax voice holds for the internal voice's.
std::int32_t EmaxAttenuationHeld(const InternalVoice& voice);

// The velocity to level, in the internal voice's percent, that an Emax voice
// holds for the internal voice's (parameter 36): its nearest step's, of 15
// steps of 100/23 percent, and none for a negative one.
double EmaxVelocityToLevelHeld(std::int32_t percent);
// The velocity curve an Emax preset takes for the internal preset's
// (parameter 46): a linear one or none given becomes the concave 6.
std::int32_t EmaxVelocityCurveHeld(std::int32_t curve);

// The sustain level (thousandths of a percent, -1 full) that an Emax voice
// holds for the internal voice's: the nearest step of its ladder.
std::int32_t EmaxSustainHeld(std::int32_t sustain);

// Index 0 the VCA envelope (Emax 0-4), any other the VCF envelope (5-9).
ResultRecord ConvertEnvelopeToEmax(CallContext& ctx, const InternalVoice& voice, int index, BankVoice* out);
ResultRecord ConvertLfoToEmax(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertFilterCutoffToEmax(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertFilterTrackingToEmax(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertDelayAndLevelToEmax(CallContext& ctx, const InternalVoice& voice, BankVoice* out);

// The whole voice; *clampFlag becomes 0 when the tuning had to be held to
// the Emax's range so far (kHeldTuningCents or more) that the voice plays
// out of tune. 687 'F' when no valid voicegroup of the list holds it.
ResultRecord TranslatePresetVoicesToEmax(CallContext& ctx, const InternalVoice& voice, const InternalPreset& preset,
                                         const std::vector<InternalVoicegroup>& voicegroups, int emaxII,
                                         std::int32_t outputScale, BankVoice* out, int* clampFlag);

} // namespace qorv
