// Two instrument zones compared: one stereo sound in two zones, or two
// velocity layers that switch or crossfade.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {


// 0 no stereo pair; 1 a pair whose settings differ; 2 a pair with equal settings.
ResultRecord CheckSf2StereoZonePair(CallContext& ctx, Sf2BankPass pass, int presetA, int instrumentA, int zoneA,
                                    int presetB, int instrumentB, int zoneB, int* result);
// One record per layer pair: words[0] kind (1 crossfade, 2 switch),
// words[1] side, words[2] and [3] the controller and its MIDI flag,
// words[4] and [5] the two modulators' numbers.
ResultRecord FindSf2VelocityLayerPairs(CallContext& ctx, Sf2BankPass pass, int preset, int instrumentA, int zoneA,
                                       int instrumentB, int zoneB, Sf2ZoneInfoList& out, int* count);
// What the pairs read of a modulator that can make its zone a velocity
// layer (a valid one from a source to the attenuation, amount and transform
// plain).
struct Sf2LayerModulator {
  std::int32_t number = 0;
  std::int32_t index = 0, midiCc = 0, direction = 0; // of the source
};
// Those of `list`, in its order, added to `out`.
void CollectSf2LayerModulators(const Sf2ModulatorList& list, std::vector<Sf2LayerModulator>& out);
// A layer's zone for those pairs, with what its caller knows of it already
// (null where not): its velocity range entry and its modulator list (or
// the layer modulators of it), as the questions about it through the
// preset's first zone linking to its instrument answer them.
struct Sf2LayerZone {
  int instrument = -1, zone = -1;
  const std::array<std::int32_t, 2>* velocities = nullptr; // low, high
  const Sf2ModulatorList* modulators = nullptr;
  const std::vector<Sf2LayerModulator>* layerStore = nullptr; // with layers: where they lie
  std::pair<std::uint32_t, std::uint32_t> layers{}; // first and count
};
// The same pairs, asking only for what is not known.
ResultRecord FindSf2VelocityLayerPairsOf(CallContext& ctx, Sf2BankPass pass, int preset, const Sf2LayerZone& a,
                                         const Sf2LayerZone& b, Sf2ZoneInfoList& out);

} // namespace qorv
