// Keys whose two velocity layers the target switches at other velocities
// than the source: between the two switches such a key plays the other
// layer, at its level.
#pragma once

#include <cstdint>
#include <functional>

#include "base/call_context.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"

namespace qorv {

// The velocities at which a family plays each voice of a key area of two
// (the primary's, the secondary's); false where its voices do not switch
// by velocity there (a crossfade), which names nothing.
using KeyAreaVelocities =
    std::function<bool(const InternalPreset&, const InternalVoicegroup&, VelocitySet* primary, VelocitySet* secondary)>;

// The velocities of a key area whose crossfade type `switched` takes for a
// switch at `level`: the upper voice from there up (the secondary where the
// area's direction is 1), the lower one below.
void SwitchedVelocities(const InternalVoicegroup& g, std::int32_t level, VelocitySet* primary, VelocitySet* secondary);

// The velocities of a family that switches or fades a key area's two
// voices at velocity 64, the area handed down by DeriveCrossfadeMode; both
// voices at every velocity where it does neither.
KeyAreaVelocities VelocitiesSwitchedAt64(CallContext& ctx);

// The velocities at which a key area of two voices whose SoundFont zones
// play at their own velocities sounds kLevelNamedDb or more from the
// source's level there, as the family's velocities play its voices: the
// other layer's level, both at once, or neither. Each voice's level is its
// sample's mean power and its attenuation; each sample is measured once.
KeyAreaVelocityReason LayerSwitchReason(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played);

} // namespace qorv
