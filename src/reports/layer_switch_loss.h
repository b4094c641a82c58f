// Keys whose two velocity layers the target switches at other velocities
// than the source: between the two switches such a key plays the other
// layer, at its level.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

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

// Key areas of two voices whose SoundFont zones play at their own
// velocities, as the family's velocities play their voices (the other
// layer, both at once, or neither): "velocity layers" in the level note
// where the area plays kLevelNamedDb or more from the source's level at the
// top velocity (or nothing there), and in the velocity note the velocities
// at which it plays kLevelNamedDb or more further from that level than the
// source. Each voice's level is the power of its sample's loudest 50 ms and
// its attenuation; each sample is measured once.
//
// Where `curves` is given (the dB each velocity takes of a voice in the
// source, or on the target), each voice's level at a velocity takes its
// curve there too, and the velocity note names a key area's keys only by
// the layers and curves both sides play at each velocity, in place of its
// voices' own curves.
using VoiceVelocityCurve = std::array<double, 128>;
using VoiceVelocityCurves =
    std::function<VoiceVelocityCurve(const InternalVoice&, const InternalPreset&, bool onTarget)>;
//
// Where `losses` is given (how much quieter the target plays each voice at
// the top velocity), the target's voices play at their powers less that,
// and the level note names "velocity layers" for the keys that play
// kLevelNamedDb or more from the source's level at a velocity where the two
// sides play other layers, where neither that loss nor the layers' step
// does alone, unless `named` names a voice of their area already.
//
// The source plays a voice of a mono mix of a stereo pair at the mean power
// of the pair's sides; the target plays the mix, at that power less its
// losses where `lossesOfSides` (they are told against the sides, as the
// rate-loss measure tells a mix's), else at the mix's own less them.
KeyAreaReasons LayerSwitchReasons(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played,
                                  VoiceVelocityCurves curves = nullptr, VoiceLevelLosses losses = nullptr,
                                  VoiceLevelReason named = nullptr, bool lossesOfSides = false);

// The ratios of one level to another (a figure of 10 log10 of it in dB)
// about a figure of `decibels`: within `near` the figure lies closer than
// `closer` dB to it, outside `far` further than `further`, each by a
// margin far wider than the rounding of the powers and logarithms, so that
// such a ratio decides the marks without its logarithm. Neither holds a
// ratio of two levels (none below 0) where `decibels` is no plain number of
// dB.
struct FigureRatios {
  std::pair<double, double> near{1.0, 1.0}, far{0.0, std::numeric_limits<double>::infinity()};
  bool Within(double ratio) const { return ratio > near.first && ratio < near.second; }
  bool Beyond(double ratio) const { return ratio < far.first || ratio > far.second; }
};
FigureRatios FigureRatiosAbout(double decibels, double closer, double further);

// The curves of a family that holds each voice's velocity to level and the
// preset's curve as the source's.
VoiceVelocityCurves VelocityCurvesHeldAlike(CallContext& ctx);

} // namespace qorv
