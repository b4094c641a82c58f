// An Emax preset as an Akai S1000 program: the program-wide values from the
// preset's MIDI settings, controller routings and its voices' shared
// modulation, and one keygroup per voice (two for a chorus voice turned
// into a detuned pair).
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_sample.h"

namespace qorv {

// Chorus modes of a keygroup.
inline constexpr int kAkaiChorusNone = 0;
inline constexpr int kAkaiChorusOwn = 1;
inline constexpr int kAkaiChorusDetuned = 2;

// 469 (more than 100 voices) and 474 (no voices) fill nothing; 470 and 471
// come from the key-to-pan walk; a keygroup failure other than 472 leaves
// the program without keygroups.
ResultRecord BuildAkaiProgram(CallContext& ctx, const BankPreset& preset, const std::string& prefix,
                              std::int32_t programNumber, const AkaiSampleList& samples, AkaiProgram* program,
                              const std::string& name, int chorusFlag);

// 472: the voice gets no keygroup (no key area uses it, or its range lies
// below the Akai's lowest key); 473: its sample was not translated.
ResultRecord BuildAkaiKeygroup(CallContext& ctx, BankVoice voice, const BankPreset& preset, std::int32_t number,
                               const std::string& prefix, const AkaiSampleList& samples, AkaiKeygroup* keygroup,
                               int chorusMode);

} // namespace qorv
