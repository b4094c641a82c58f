// The names of the stored values that the detail pages of a loaded Emulator
// III family bank show, taken from the bank parameter value names.
#pragma once

#include <string>

namespace qorv {

enum class EiiiNameSet {
  OnOff,
  KeyboardMode,
  LfoWaveform,
  Submix,
  EsiOutputChannel, // from 1
  FilterType,
  AuxEnvelopeRouting,
  VelocityCurve,
  AttackTrajectory,
  RealtimeSource, // sources 1 to 8
  RealtimeTarget,
  FootswitchFunction,
  EffectsAType,
  EffectsBType,
  Interval, // from -1, "Off"
  ArpResolution,
  ArpMode,
  ArpLatch,
  ArpClock,
  MidiMode,
  CrossfadeType,
};

// The name of `value` in the set; `outside` for a value the set does not
// name, so that no table is read beyond its range.
std::string EiiiValueName(EiiiNameSet set, int value, const std::string& outside);

} // namespace qorv
