// Two instrument zones compared: one stereo sound in two zones, or two
// velocity layers that switch or crossfade.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// 0 no stereo pair; 1 a pair whose settings differ; 2 a pair with equal settings.
ResultRecord CheckSf2StereoZonePair(CallContext& ctx, const Sf2Bank& bank, int presetA, int instrumentA, int zoneA,
                                    int presetB, int instrumentB, int zoneB, int* result);
// One record per layer pair: words[0] kind (1 crossfade, 2 switch),
// words[1] side, words[2] and [3] the controller and its MIDI flag,
// words[4] and [5] the two modulators' numbers.
ResultRecord FindSf2VelocityLayerPairs(CallContext& ctx, const Sf2Bank& bank, int preset, int instrumentA, int zoneA,
                                       int instrumentB, int zoneB, Sf2ZoneInfoList& out, int* count);
// A layer's zone for those pairs, with what its caller knows of it already
// (null where not): its velocity range entry and its modulator list, as
// the questions about it through the preset's first zone linking to its
// instrument answer them.
struct Sf2LayerZone {
  int instrument = -1, zone = -1;
  const Sf2Generator* velocities = nullptr;
  const Sf2ModulatorList* modulators = nullptr;
};
// The same pairs, asking only for what is not known.
ResultRecord FindSf2VelocityLayerPairsOf(CallContext& ctx, const Sf2Bank& bank, int preset, const Sf2LayerZone& a,
                                         const Sf2LayerZone& b, Sf2ZoneInfoList& out);

} // namespace qorv
