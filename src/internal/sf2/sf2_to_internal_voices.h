// The voices of a SoundFont 2 bank's translation: each filled from its
// instrument zone under its preset (63 parameters, name, sample link and
// its own copy of the sample settings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "internal/sf2/sf2_voice_modulators.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {

// Every voice must belong to exactly one preset (2552, 2553 otherwise).
// `counted`, when given, holds the modulators the presets' translation
// found each zone's voice to count.
ResultRecord TranslateSf2Voices(CallContext& ctx, Sf2BankPass pass, const std::vector<PresetNode>& presets,
                                const std::vector<InternalSample>& samples, std::vector<InternalVoice>& voices,
                                Sf2VoiceModulatorMemo* counted = nullptr);
ResultRecord TranslateSf2Voice(CallContext& ctx, const Sf2Bank& bank, const InternalPreset& preset,
                               const std::vector<InternalSample>& samples, InternalVoice& voice);

} // namespace qorv
