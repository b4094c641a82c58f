// The global instrument zones of a SoundFont 2 bank made from the internal
// bank: generators and modulators that only repeat a default are dropped,
// values most zones of an instrument share move into a global zone at its
// head, and the zone, generator and modulator lists are renumbered.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// Item words of this phase: kept, dropped as a default, moved to a global zone.
inline constexpr std::int32_t kSf2ItemKept = kSf2Valid;
inline constexpr std::int32_t kSf2ItemDefault = 98;
inline constexpr std::int32_t kSf2ItemMoved = 97;

// The instrument generators, modulators and zones of a bank, recounted.
struct Sf2InstrumentItemCounts {
  std::int32_t generatorCount = 0;
  std::int32_t modulatorCount = 0;
  std::int32_t zoneCount = 0;
};

// `counts` is zeroed first; after a failure it holds what was recounted.
ResultRecord BuildSf2GlobalInstrumentZones(CallContext& ctx, Sf2Bank& bank, Sf2InstrumentItemCounts& counts,
                                           const ProgressPart& progress);
ResultRecord DropSf2DefaultZoneItems(CallContext& ctx, Sf2Bank& bank, std::int32_t firstZone,
                                     std::int32_t zoneCount, std::int32_t* droppedGenerators,
                                     std::int32_t* droppedModulators);
// What ExtractSf2GlobalZone added for an instrument: generators and
// modulators moved into its global zone, made 1 when there is one. Zeroed
// first; the zone itself is handed back only on success.
struct Sf2GlobalZoneExtraction {
  std::int32_t generatorsAdded = 0;
  std::int32_t modulatorsAdded = 0;
  int made = 0;
};

ResultRecord ExtractSf2GlobalZone(CallContext& ctx, Sf2Bank& bank, std::int32_t firstZone, std::int32_t zoneCount,
                                  std::int32_t instrument, Sf2Zone* global, Sf2GlobalZoneExtraction& added);
ResultRecord CompactSf2InstrumentItems(CallContext& ctx, Sf2Bank& bank, Sf2ZoneList& globals,
                                       std::int32_t* generatorCount, std::int32_t* modulatorCount);
ResultRecord InsertSf2GlobalZones(CallContext& ctx, Sf2Bank& bank, const Sf2ZoneList& globals,
                                  std::int32_t* zoneCount);

} // namespace qorv
