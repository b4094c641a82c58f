// A level in percent and the attenuation a voice keeps for it; and the
// checks that carry invalidity from samples to voices, voicegroups and
// presets once a bank has been filled.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Only 96 and 144 are maxima; any other value counts as 96.
std::int32_t LevelToAttenuation(CallContext& ctx, std::int32_t level, std::int32_t maximum);
std::int32_t AttenuationToLevel(CallContext& ctx, std::int32_t attenuation, std::int32_t maximum);

// Voices without a valid sample, voicegroups without valid voices and their
// presets become invalid (2); the bank too when a preset did. Never fails.
ResultRecord MarkInvalidVoicesAndPresets(CallContext& ctx, InternalBank& bank);
// Presets whose valid voicegroups name no voice get 500.
ResultRecord MarkPresetsWithoutVoices(CallContext& ctx, InternalBank& bank);
// The distinct voices the valid voicegroups of the preset name.
ResultRecord CountPresetVoices(CallContext& ctx, const InternalPreset& preset, std::int32_t* count);

} // namespace qorv
