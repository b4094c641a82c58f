// Which of the fixed Emulator I key-area layouts a preset of an internal
// bank keeps to, sound by sound.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The numbers of key areas (1, 2, 3, 4 or 6; -1 none) that the preset's key
// areas show in the lower and the upper sound. valid 0 when a sound mixes
// layouts or has a key range that is no Emulator I key area; such a sound's
// count is then, with mode 1, the count of its first key area found, else 0.
struct EmuIKeyAreaCounts {
  int lowerCount = -1;
  int upperCount = -1;
  int valid = 0;
};

// Sets the whole of counts unless it fails. A preset the bank lacks gives -1
// for both sounds and valid 0.
ResultRecord CheckEmulatorIKeyAreas(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int mode,
                                    EmuIKeyAreaCounts& counts);

} // namespace qorv
