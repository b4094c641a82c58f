// The converters between the internal model's voice and preset parameters
// and the Emulator III family's records. Mode 'P' packs: each value of the
// record is looked up in its ladder and the first code that holds it goes to
// the next output byte. Any other mode fits: the internal value is scaled and
// snapped to the nearest value the sampler allows, which is written into the
// record, so that a translated record always packs.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"

namespace qorv {

// Envelope 0 the VCA, 1 the VCF, any other the auxiliary envelope; 5 bytes.
ResultRecord ConvertEnvelope(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                             std::span<std::uint8_t> out, char mode, int envelope, int samplerCode);
// Period code, delay code, variation code, waveform.
ResultRecord ConvertLfo(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                        std::span<std::uint8_t> out, char mode, int samplerCode);
// Cutoff code, resonance code, filter type.
ResultRecord ConvertFilter(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                           std::span<std::uint8_t> out, char mode, int samplerCode);
ResultRecord ConvertLfoRouting(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                               std::span<std::uint8_t> out, char mode, int samplerCode);
// Level, tuning, delay, pan. The fit takes parameter 25 as a level 0..100:
// the translation turns the internal attenuation into it first. A tuning
// fitted kHeldTuningCents or more from the voice's, which then plays out of
// tune, clears *tuningCompatible (may be null); nothing sets it.
ResultRecord ConvertLevelTuningDelayPan(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                                        std::span<std::uint8_t> out, char mode, int samplerCode,
                                        int* tuningCompatible);
// Letter 'F' the VCF envelope amount, any other the auxiliary one. An empty
// output skips the write in this and the next two.
ResultRecord ConvertEnvelopeAmount(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                                   std::span<std::uint8_t> out, char mode, char letter, int samplerCode);
ResultRecord ConvertFilterTrack(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                                std::span<std::uint8_t> out, char mode, int samplerCode);
ResultRecord ConvertVelocityRouting(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                                    std::span<std::uint8_t> out, char mode, int samplerCode);
// Index 0 the primary, 1 the secondary value; the fit converts both.
ResultRecord ConvertPortamento(CallContext& ctx, const InternalPreset& source, EiiiPreset* preset,
                               std::span<std::uint8_t> out, char mode, int index, int samplerCode);

} // namespace qorv
