/*
 * Converts the stepped parameters of one Emax voice into internal units, some by ladder lookup,
 * some by arithmetic and a few copied straight across. The converters share no state and write
 * separate parameters of the same internal voice, so they can be called in any order. Ladder
 * indexes are clamped before the lookup, so a step outside a ladder gives its nearest end entry.
 */
#include "internal/emax/emax_voice_params.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "internal/emax/emax_ladders.h"

namespace qorv {

namespace {

std::int32_t P(const BankVoice& v, int i) { return v.params[static_cast<std::size_t>(i)]; }
std::int32_t& Q(InternalVoice* v, int i) { return v->parameters[static_cast<std::size_t>(i)]; }

// The entry of a step 1..32, held to the ladder.
std::int32_t Step(const std::array<std::int32_t, 32>& ladder, std::int32_t step) {
  // Steps count from 1 and the array from 0: step 1 reads entry 0, and a step of 40 reads entry
  // 31.
  return ladder[static_cast<std::size_t>(std::clamp<std::int32_t>(step, 1, 32) - 1)];
}

struct Breakpoint {
  std::int32_t rate;
  std::int32_t period;
};
// Rates must stay in rising order, because ConvertEmaxLfo finds the interval by lower <= rate <
// upper.
constexpr std::array<Breakpoint, 13> kLfoBreakpoints{{{1, 7500},
                                                      {10, 5000},
                                                      {20, 3100},
                                                      {30, 2200},
                                                      {40, 1400},
                                                      {50, 900},
                                                      {60, 600},
                                                      {70, 350},
                                                      {80, 260},
                                                      {90, 140},
                                                      {100, 110},
                                                      {110, 80},
                                                      {120, 50}}};

} // namespace

ResultRecord ConvertEmaxEnvelope(CallContext&, BankVoice emaxVoice, int index, InternalVoice* voice) {
  if (index == 2) {
    for (int i = 10; i <= 14; ++i) Q(voice, i) = -1;
    Q(voice, 58) = 0;
    return InitResultRecord();
  }
  // The same five offsets serve the Emax and the internal side. An index other than 0 and 2 takes
  // base 5.
  const int base = index == 0 ? 0 : 5;
  Q(voice, base + 0) = Step(kEmaxAttackLadder, P(emaxVoice, base + 0));
  Q(voice, base + 1) = Step(kEmaxHoldLadder, P(emaxVoice, base + 1));
  Q(voice, base + 2) = Step(kEmaxDecayLadder, P(emaxVoice, base + 2));
  Q(voice, base + 3) = Step(kEmaxSustainLadder, P(emaxVoice, base + 3));
  Q(voice, base + 4) = Step(kEmaxDecayLadder, P(emaxVoice, base + 4));
  return InitResultRecord();
}

ResultRecord ConvertEmaxFilterCutoff(CallContext&, BankVoice emaxVoice, InternalVoice* voice) {
  // This ladder is indexed from 0, unlike the envelope ladders, so no 1 is taken off.
  Q(voice, 19) = kEmaxCutoffLadder[static_cast<std::size_t>(std::clamp<std::int32_t>(P(emaxVoice, 35), 0, 120))];
  Q(voice, 20) = P(emaxVoice, 36);
  return InitResultRecord();
}

ResultRecord ConvertEmaxLfo(CallContext&, BankVoice emaxVoice, InternalVoice* voice) {
  Q(voice, 18) = 3;
  const std::int32_t rate = P(emaxVoice, 10);
  for (std::size_t i = 0; i < kLfoBreakpoints.size(); ++i) {
    // The last breakpoint starts no interval, so rate 120 gets its 50 only here. A rate below 1 or
    // above 120 leaves parameter 15 as it was.
    if (rate == kLfoBreakpoints[i].rate) {
      Q(voice, 15) = kLfoBreakpoints[i].period;
      break;
    }
    if (i + 1 < kLfoBreakpoints.size() && kLfoBreakpoints[i].rate <= rate && rate < kLfoBreakpoints[i + 1].rate) {
      const double slope = static_cast<double>(kLfoBreakpoints[i + 1].period - kLfoBreakpoints[i].period) /
                           static_cast<double>(kLfoBreakpoints[i + 1].rate - kLfoBreakpoints[i].rate);
      // Rate 15 lies between 10 and 20: the slope is -190, so 15 * -190 + 6900 gives 4050.
      Q(voice, 15) = static_cast<std::int32_t>(
          std::trunc(rate * slope + (kLfoBreakpoints[i].period - kLfoBreakpoints[i].rate * slope)));
      break;
    }
  }
  const std::int32_t delay = P(emaxVoice, 11);
  // Delay 10 gives 636.4, cut to 636.
  Q(voice, 16) = delay == 0 ? 0 : delay == 99 ? 6300 : static_cast<std::int32_t>(std::trunc(delay * 63.64));
  // Multiplying first keeps the fraction until the end: 7 gives 46, where 7 / 15 would already be
  // 0.
  Q(voice, 17) = P(emaxVoice, 12) * 100 / 15;
  return InitResultRecord();
}

ResultRecord ConvertEmaxFilterTracking(CallContext&, BankVoice emaxVoice, InternalVoice* voice) {
  Q(voice, 34) = kEmaxTrackingLadder[static_cast<std::size_t>(std::clamp<std::int32_t>(P(emaxVoice, 40), 0, 15))];
  return InitResultRecord();
}

ResultRecord ConvertEmaxLevelTuneDelay(CallContext&, BankVoice emaxVoice, InternalVoice* voice) {
  Q(voice, 27) = kEmaxDelayLadder[static_cast<std::size_t>(std::clamp<std::int32_t>(P(emaxVoice, 42), 0, 63))];
  Q(voice, 26) = P(emaxVoice, 17);
  Q(voice, 25) = P(emaxVoice, 43);
  return InitResultRecord();
}

ResultRecord ConvertEmaxVelocityRouting(CallContext&, BankVoice emaxVoice, InternalVoice* voice) {
  // Source numbers don't follow the order of the targets, so check each pair by itself. Parameters
  // 35 and 43 have no source and are cleared.
  Q(voice, 35) = 0;
  // Division cuts towards zero: 15 gives 65, and -7 gives -30.
  Q(voice, 36) = P(emaxVoice, 21) * 100 / 23;
  Q(voice, 37) = P(emaxVoice, 19) * 100 / 23;
  Q(voice, 38) = P(emaxVoice, 23) * 100 / 23;
  Q(voice, 39) = P(emaxVoice, 18) * 100 / 23;
  Q(voice, 40) = P(emaxVoice, 22) * 100 / 23;
  Q(voice, 41) = P(emaxVoice, 24) * 100 / 23;
  Q(voice, 42) = P(emaxVoice, 20) * 100 / 23;
  Q(voice, 43) = 0;
  return InitResultRecord();
}

} // namespace qorv
