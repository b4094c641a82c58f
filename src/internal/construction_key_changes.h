// Reshaping the key areas of a preset under construction so that a key
// range becomes a key area of its own for the primary voice, the secondary
// voice or both, within the target family's limits; and the Emulator I's
// fixed layouts laid over a whole preset. Every change is tried on a
// duplicate of the record and copied back only when it succeeds.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"

namespace qorv {

// Slot modes: the slots asked for.
inline constexpr int kKeySlotPri = 0;
inline constexpr int kKeySlotSec = 1;
inline constexpr int kKeySlotBoth = 2;

struct ConstructionKeyChange {
  std::int32_t presetNumber = 0;
  SamplerType targetSamplerType{};
  int lowKey = 0, highKey = 0;
  int applyMode = 0; // 0 check only, 1 apply verdict 2, 2 apply verdict 2 or 1
  int slotMode = kKeySlotPri;
};

struct KeyChangeOutcome {
  int verdict = 2; // 2 possible, 1 possible but replacing voices, 0 not possible
  int reason = 0;  // 1 off the keyboard or too wide, 2 no Emulator I area, 3 voices in the asked slots, 4 too many areas
  int applied = 0;
  int aligned = -1;             // 1 the range already is one key area
  std::int32_t voicegroup = -1; // the range's (first) key area
  int rangeCount = 0;           // key areas in the range afterwards
  int change = 0;               // change in the preset's number of key areas
};

ResultRecord ApplyConstructionKeyChange(CallContext& ctx, ConstructionRecord& record,
                                        const ConstructionKeyChange& change, KeyChangeOutcome* outcome);

struct EmuILayoutOutcome {
  int verdict = 2;
  int allApplied = 0;
  int lowerChanged = 0;
  int upperChanged = 0;
};

// Lays the layouts of lowerCount and upperCount areas over the halves of the
// preset; applyFlag 1 keeps the result unless a verdict is 0.
ResultRecord ApplyEmuIKeyLayout(CallContext& ctx, ConstructionRecord* record, std::int32_t presetNumber,
                                int lowerCount, int upperCount, int applyFlag, EmuILayoutOutcome* outcome);

} // namespace qorv
