// The rules of the 20 construction settings (which values a target sampler
// type allows and which defaults it gives), the selection helpers of the
// bank under construction and the purge that drops unused and invalid
// voices and samples after a key area changed.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Mode 1 replaces an invalid value by its default, mode 2 sets the default
// whatever the value, any other mode only checks. preferences 1 takes the
// defaults from the per-type preferences, 0 from the type itself. The bank
// (may be null) gives the Emulator I key-area counts of slots 3 and 4.
// *valid tells whether the value was valid before any change.
ResultRecord CheckConstructionSetting(CallContext& ctx, int mode, int preferences, SamplerType targetSamplerType, int slot,
                                      ConstructionFileHeader* header, const InternalBank* bank, int* valid);
// All slots in order; *allValid 1 when every slot was valid. The first
// failure ends the run.
ResultRecord CheckConstructionSettings(CallContext& ctx, int mode, int preferences, SamplerType targetSamplerType,
                                       ConstructionFileHeader* header, const InternalBank* bank, int* allValid);

// Removes every voice that no voicegroup uses or whose status is not 1 and
// every sample that no voice uses or whose status is not 1, then renumbers
// the bank. The statuses are those from before the invalid items are marked.
ResultRecord PurgeConstructionBank(CallContext& ctx, InternalBank* bank, std::int32_t lowestRate,
                                   std::int32_t stereoPart);

// Clears settings 3 and 4 (taken from the bank's first valid preset).
ResultRecord ClearConstructionItemTail(CallContext& ctx, SamplerType targetSamplerType, ConstructionFileHeader* header);

// 1 when the same WAV file is to become one shared sample (slot 11 holds 1).
int IsStatusValid(CallContext& ctx, const ConstructionFileHeader& settings);

// Below |eventType| 182 the key selection is cleared, below 181 the current
// preset too.
void ResetConstructionKeys(CallContext& ctx, int eventType, ConstructionRecord* record);

// Where the walk over the selected keys stopped: fits 0 with the keys of the
// run that does not fit, else fits 1 and the last run's keys (0 and 0
// without one).
struct PresetKeyMapScan {
  int lowestKey = 0;
  int highestKey = 0;
  int fits = 1;
};

// Walks the selected keys and hands each complete run to the key-range
// check; a run that does not fit ends the walk. scan is reset first; a
// failing check leaves the keys of the run it was given.
ResultRecord ScanPresetKeyMap(CallContext& ctx, const ConstructionRecord& record, int passed, PresetKeyMapScan& scan);

} // namespace qorv
