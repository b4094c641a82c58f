// The instrument zones of a SoundFont 2 bank made from the internal bank:
// each zone's generators and modulators carry one internal voice as one
// key area of one preset plays it (sample, loop, pitch, level, key range,
// layers, filter, LFO, envelopes, pan, effects, exclusive class and the
// velocity and controller routings).
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// What the instrument zones of a bank appended: zones, generators and
// modulators, exclusiveClass 1 when a zone sets an exclusive class.
struct Sf2InstrumentZoneTotals {
  std::int32_t zoneCount = 0;
  std::int32_t generatorCount = 0;
  std::int32_t modulatorCount = 0;
  int exclusiveClass = 0;
};

// Fills every instrument zone frame of the bank in list order and numbers
// the generators and modulators bank-wide in zone order. `totals` is zeroed
// first; after a failure it counts the zones up to the failing one.
ResultRecord TranslateSf2InstrumentZones(CallContext& ctx, const InternalBank& bank, Sf2Bank& sf2,
                                         Sf2InstrumentZoneTotals& totals);

// What one zone is made of, and the numbers its first generator and first
// modulator take bank-wide.
struct Sf2ZoneSource {
  const InternalPreset* preset = nullptr;
  const InternalVoicegroup* voicegroup = nullptr;
  const InternalVoice* ownVoice = nullptr; // the voice the zone plays
  const InternalVoice* priVoice = nullptr; // whose parameters a pair member takes
  const SampleInfo* sampleSettings = nullptr;
  const Sf2Sample* sample = nullptr;
  std::int32_t firstGenerator = 0;
  std::int32_t firstModulator = 0;
};

// What one zone appended.
struct Sf2ZoneCounts {
  std::int32_t generatorCount = 0;
  std::int32_t modulatorCount = 0;
  int exclusiveClass = 0; // 1 when the zone sets an exclusive class
};

// One zone: 59 generators, then its modulators, appended to the lists; the
// zone record gets its first indexes and counts.
ResultRecord BuildSf2InstrumentZone(CallContext& ctx, const Sf2ZoneSource& source, Sf2Zone& zone,
                                    Sf2GeneratorList& generators, Sf2ModulatorList& modulators,
                                    Sf2ZoneCounts& counts);

// The source of the first controller slot (kind 0) or footswitch (kind 1)
// routed to the destination code; -1 and -1 when none is.
ResultRecord FindPresetControllerSource(CallContext& ctx, const InternalPreset& preset, int code, int kind,
                                        int* index, int* midiCc);
// The same, unless the voice's realtime-control enable for the code is off.
ResultRecord FindVoiceControllerSource(CallContext& ctx, const InternalPreset& preset, const InternalVoice& voice,
                                       int code, int kind, int* index, int* midiCc);

} // namespace qorv
