// WAV services that are not built yet; each answers 4991 'E' (not available
// yet).
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/default_folders.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// Adds the WAV files as samples, voices and key areas to the bank for the
// target and checks them against the target's limits: *validation 0 when
// they fit.
ResultRecord AddWavFilesToBank(CallContext& ctx, InternalBank& bank, int targetSamplerType,
                               const SamplerFormat& settings, const WavRecordList& files, const std::string& baseName,
                               std::int32_t* validation, int progressLevel);

} // namespace qorv
