/*
 * Writes an internal voice as Emax voice parameters. Most values are matched to the nearest step
 * of a ladder or scaled and rounded, then held in the Emax's range. The functions with Held in
 * their names return the value that is left after that rounding, and the conversion uses the same
 * rules, so the two must change together. TranslatePresetVoicesToEmax runs the converters, takes
 * the outputs from the voicegroup that plays the voice, and fills in preset effects last, where
 * the voice has none of its own.
 */
#include "internal/emax/emax_voice_out.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bank/sustain_levels.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/emax/emax_ladders.h"
#include "internal/preset_controls.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Used when the sampler type information gives no positive number of outputs.
constexpr std::int32_t kEmaxOutputs = 8;

// The step (first step + index) whose entry lies nearest to x; an exact
// half takes the smaller entry. The ladder need not be monotonic: the first
// neighbouring pair that holds x decides.
template <std::size_t N>
std::int32_t NearestStep(const std::array<std::int32_t, N>& ladder, std::int32_t firstStep, std::int32_t x) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const bool ascending = ladder[i] <= ladder[i + 1];
    const std::int32_t lo = ascending ? ladder[i] : ladder[i + 1];
    const std::int32_t hi = ascending ? ladder[i + 1] : ladder[i];
    if (!(lo <= x && x < hi)) continue;
    const std::size_t loStep = ascending ? i : i + 1;
    const std::size_t hiStep = ascending ? i + 1 : i;
    // With the entries 10 and 20 at steps 3 and 4, 15 gives step 3 and 16 gives step 4.
    return firstStep + static_cast<std::int32_t>(x - lo > (hi - lo) / 2 ? hiStep : loStep);
  }
  // No pair holds x, as for the top entry of a rising ladder, because the upper end of a pair is
  // excluded. Callers therefore test both ends of the range first.
  return firstStep;
}

// Fits values that are not negative. Signed amounts need HalfAway, which turns -2.5 into -3 where
// this gives -2.
std::int32_t HalfUp(double v) { return static_cast<std::int32_t>(std::trunc(v + 0.5)); }
std::int32_t HalfAway(double v) { return static_cast<std::int32_t>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)); }

// Steps count from 1, one more than the ladder index. The value -1 takes step 32. A decay of
// 270000 or more gets 31 instead, so that it does not become the step used for -1.
std::int32_t EnvelopeStep(const std::array<std::int32_t, 32>& ladder, std::int32_t x, bool decay) {
  if (x == -1) return 32;
  if (decay) {
    if (x >= 270000) return 31;
  } else if (x >= ladder[31]) {
    return 32;
  }
  if (x <= ladder[0]) return 1;
  return NearestStep(ladder, 1, x);
}

std::int32_t& E(BankVoice* v, int i) { return v->params[static_cast<std::size_t>(i)]; }
std::int32_t I(const InternalVoice& v, int i) { return v.parameters[static_cast<std::size_t>(i)]; }

// Ten steps stand for 100, up to 15: 65 gives 7, 150 gives 15, and a negative amount gives 0.
std::int32_t LfoAmount(std::int32_t amount) {
  return amount < 0 ? 0 : std::clamp<std::int32_t>(HalfUp(amount * 10 / 100.0), 0, 15);
}

// Scales by 23 steps per 100. With keepNegative, -50 gives -12 and -70 gives -16; without it a
// negative amount becomes 0.
std::int32_t VelocityAmount(std::int32_t amount, bool keepNegative) {
  amount = std::clamp<std::int32_t>(amount, -70, kEmaxVelocityMost);
  if (amount >= 0) return std::clamp<std::int32_t>(HalfUp(amount * 23 / 100.0), 0, 15);
  return keepNegative ? std::clamp<std::int32_t>(HalfAway(amount * 23 / 100.0), -16, 15) : 0;
}

// Beyond a bound of the Emax's tuning range the value is held; the flag is
// cleared where that leaves the voice out of tune, kHeldTuningCents or more
// from its tuning (a bound itself, or a few cents beyond it, plays in tune).
std::int32_t HoldTuning(std::int32_t v, int* clampFlag) {
  const std::int32_t held = std::clamp<std::int32_t>(v, -48, 45);
  // The flag is only ever cleared here, so the caller has to set it before the first voice.
  if (std::abs(v - held) >= kHeldTuningCents && clampFlag != nullptr) *clampFlag = 0;
  return held;
}

} // namespace

namespace {

// The volume envelope's sustain step: the nearest on the level's side of
// the depth at which a held note ends.
std::int32_t VcaSustainStep(std::int32_t sustain) {
  const std::int32_t step = EnvelopeStep(kEmaxSustainLadder, sustain, false);
  if (sustain == -1) return step;
  // SustainStepOnItsSide counts from 0 and the Emax steps from 1, hence the shift on the way in
  // and out.
  return 1 + static_cast<std::int32_t>(SustainStepOnItsSide(sustain, static_cast<std::size_t>(step - 1), kEmaxSustainLadder.size(),
                                                            [](std::size_t i) { return kEmaxSustainLadder[i]; }));
}

} // namespace

std::int32_t EmaxSustainHeld(std::int32_t sustain) {
  return kEmaxSustainLadder[static_cast<std::size_t>(VcaSustainStep(sustain) - 1)];
}

ResultRecord ConvertEnvelopeToEmax(CallContext&, const InternalVoice& voice, int index, BankVoice* out) {
  const int base = index == 0 ? 0 : 5;
  E(out, base + 0) = EnvelopeStep(kEmaxAttackLadder, I(voice, base + 0), false);
  E(out, base + 1) = EnvelopeStep(kEmaxHoldLadder, I(voice, base + 1), false);
  E(out, base + 2) = EnvelopeStep(kEmaxDecayLadder, I(voice, base + 2), true);
  // Only the volume envelope, index 0, keeps to the level's side; the other one takes the plain
  // nearest step.
  E(out, base + 3) = index == 0 ? VcaSustainStep(I(voice, 3)) : EnvelopeStep(kEmaxSustainLadder, I(voice, base + 3), false);
  E(out, base + 4) = EnvelopeStep(kEmaxDecayLadder, I(voice, base + 4), true);
  return InitResultRecord();
}

ResultRecord ConvertLfoToEmax(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t period = I(voice, 15);
  // A higher step means a shorter period, so the short end gets 120 and the long end 1. Both ends
  // are handled here because NearestStep would return step 1 for either.
  if (period <= 50)
    E(out, 10) = 120;
  else if (period >= 7500)
    E(out, 10) = 1;
  else
    E(out, 10) = NearestStep(kEmaxLfoPeriodLadder, 1, period);
  const std::int32_t delay = I(voice, 16);
  // A delay of 1000 gives 15.7 and so 16; from 6336 on the largest value, 99, is used.
  E(out, 11) = delay >= 6336 ? 99 : std::clamp<std::int32_t>(HalfUp(delay * 0.0157), 0, 99);
  E(out, 12) = std::clamp<std::int32_t>(HalfUp(I(voice, 17) * 15 / 100.0), 0, 15);
  return InitResultRecord();
}

ResultRecord ConvertFilterCutoffToEmax(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t hz = I(voice, 19);
  E(out, 35) = hz <= 16 ? 0 : hz >= 20000 ? 120 : NearestStep(kEmaxCutoffLadder, 0, hz);
  E(out, 36) = std::clamp<std::int32_t>(I(voice, 20), 0, 99);
  return InitResultRecord();
}

ResultRecord ConvertFilterTrackingToEmax(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t t = I(voice, 34);
  E(out, 40) = t <= 0 ? 0 : t >= 187 ? 15 : NearestStep(kEmaxTrackingLadder, 0, t);
  return InitResultRecord();
}

ResultRecord ConvertDelayAndLevelToEmax(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t ms = I(voice, 27);
  E(out, 42) = ms <= 0 ? 0 : ms >= 7670 ? 63 : NearestStep(kEmaxDelayLadder, 0, ms);
  E(out, 43) = EmaxAttenuationHeld(voice);
  return InitResultRecord();
}

// The step is at most 15, so the result does not exceed about 65.2 percent; a negative percent
// gives 0.
double EmaxVelocityToLevelHeld(std::int32_t percent) { return VelocityAmount(percent, false) * 100.0 / 23; }

std::int32_t EmaxVelocityCurveHeld(std::int32_t curve) { return curve == 0 || curve == 5 ? 6 : curve; }

std::int32_t EmaxAttenuationHeld(const InternalVoice& voice) {
  // The Emax holds x + x / 2 dB: a level the source sets finer than whole
  // dB takes the nearest of those steps (whole dB would take the step above).
  const std::int32_t cb = voice.attenuationCentibels;
  // The finer level is used only while it still stands for the whole-dB level in parameter 25;
  // otherwise that parameter decides.
  if (CentibelsStandFor(cb, I(voice, 25))) {
    std::int32_t best = 0;
    // Walks the steps 0, 1, 3, 4, 6, 7 and so on. 52 centibels lie nearest to 6 dB; 20 lie midway
    // between 1 and 3, and the strict comparison keeps 1.
    for (std::int32_t x = 0, step = 0; step <= kEmaxAttenuationMost; ++x, step = x + x / 2)
      if (std::abs(10 * step - cb) < std::abs(10 * best - cb)) best = step;
    return best;
  }
  return std::clamp<std::int32_t>(I(voice, 25), 0, kEmaxAttenuationMost);
}

// The voice must belong to a valid voicegroup of the list, because outputs, submix and two further
// parameters are stored there and not in the voice.
ResultRecord TranslatePresetVoicesToEmax(CallContext& ctx, const InternalVoice& voice, const InternalPreset& preset,
                                         const std::vector<InternalVoicegroup>& voicegroups, int emaxII,
                                         std::int32_t outputScale, BankVoice* out, int* clampFlag) {
  out->number = voice.number;
  out->auxNumber1 = voice.sourcePresetNumber;
  out->auxNumber2 = voice.sourceVoiceNumber;
  // The Emax name has exactly 12 characters: longer ones are cut, bytes beyond ASCII become spaces
  // and short ones are padded.
  std::string name = voice.name.substr(0, 12);
  for (char& c : name)
    if (static_cast<unsigned char>(c) > 0x7F) c = ' ';
  name.resize(12, ' ');
  out->name = name;
  out->status = kStatusValid;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmaxI, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t outputs = info.TargetPolyphony > 0 ? info.TargetPolyphony : kEmaxOutputs;

  (void)ConvertEnvelopeToEmax(ctx, voice, 0, out); // the leaf converters cannot fail
  (void)ConvertEnvelopeToEmax(ctx, voice, 1, out);
  (void)ConvertLfoToEmax(ctx, voice, out);
  for (int i = 0; i < 4; ++i) E(out, 13 + i) = LfoAmount(I(voice, 21 + i));

  std::int32_t tuning = HoldTuning(I(voice, 26), clampFlag);
  // Here the depth becomes a detuning, while parameter 34 below is held at 0. The depth is
  // subtracted unless that falls below -48 and adding it stays within 45: with depth 16, tuning 0
  // gives -16 and tuning -40 gives -24.
  if (I(voice, 29) == -2) {
    const std::int32_t d = I(voice, 30);
    tuning = tuning + d > 45 ? tuning - d : tuning - d < -48 ? tuning + d : tuning - d;
    tuning = HoldTuning(tuning, clampFlag);
  }
  const std::int32_t m = std::abs(tuning);
  // Rounds to the nearest multiple of 3, alike on both sides of zero: 10 gives 9, 11 gives 12 and
  // -11 gives -12.
  const std::int32_t rounded = m % 3 == 2 ? m + 1 : m - m % 3;
  E(out, 17) = std::clamp<std::int32_t>(tuning < 0 ? -rounded : rounded, -48, 45);

  E(out, 18) = VelocityAmount(I(voice, 39), false);
  E(out, 19) = VelocityAmount(I(voice, 37), false);
  E(out, 20) = VelocityAmount(I(voice, 42), false);
  E(out, 21) = VelocityAmount(I(voice, 36), false);
  E(out, 22) = VelocityAmount(I(voice, 40), false);
  E(out, 23) = VelocityAmount(I(voice, 38), false);
  // The only one of these velocity amounts that may stay negative.
  E(out, 24) = VelocityAmount(I(voice, 41), true);
  for (int i = 0; i < 8; ++i) E(out, 25 + i) = std::clamp<std::int32_t>(I(voice, 44 + i), 0, 1);
  const std::int32_t depth = I(voice, 30);
  // A depth of 0 takes the step 7; otherwise a step is worth 2.5, so 16 gives 6.
  E(out, 33) = std::clamp<std::int32_t>(depth == 0 ? 7 : HalfUp(depth / 2.5), 1, 20);
  E(out, 34) = std::clamp<std::int32_t>(I(voice, 29), 0, 1);

  (void)ConvertFilterCutoffToEmax(ctx, voice, out);
  E(out, 37) = std::clamp<std::int32_t>(HalfAway(I(voice, 31) * 50 / 100.0), -50, 50);
  E(out, 38) = std::clamp<std::int32_t>(I(voice, 52), 0, 1);
  (void)ConvertFilterTrackingToEmax(ctx, voice, out);
  E(out, 41) = std::clamp<std::int32_t>(HalfAway(I(voice, 28) * 7 / 100.0), -7, 8);
  (void)ConvertDelayAndLevelToEmax(ctx, voice, out);
  E(out, 45) = I(voice, kVoiceSampleNumber);

  const InternalVoicegroup* holder = nullptr;
  bool pri = true;
  // The first valid voicegroup with this voice decides, and its primary layer wins if both layers
  // play it.
  for (const InternalVoicegroup& g : voicegroups) {
    if (g.status != kItemValid) continue;
    if (g.priVoice == voice.number || g.secVoice == voice.number) {
      holder = &g;
      pri = g.priVoice == voice.number;
      break;
    }
  }
  if (holder == nullptr)
    return MakeResult(687, 'F', Format("Inconsistency error. Voice %d not found in voicegroups during Emax translation.",
                                       voice.number));
  const auto& slot = pri ? holder->priSlot : holder->secSlot;
  const std::int32_t submix = pri ? holder->priSubmix : holder->secSubmix;
  E(out, 39) = std::clamp<std::int32_t>(slot[0], 0, 1);
  E(out, 44) = std::clamp<std::int32_t>(slot[1], 0, 88);
  std::int32_t first = 1, last = outputs;
  ConvertRangeScale(ctx, 1, outputScale, outputs, slot[2], slot[3], &first, &last);
  // Stored counting from 0 with the last output in 46 and the first in 47, the order
  // TranslateEmaxVoicegroup reads them in.
  if (emaxII == 0) {
    E(out, 47) = first - 1;
    E(out, 46) = last - 1;
  } else {
    const int rule = Prefs().SubmixChannelMode;
    const bool sourceUsesSubmix = std::any_of(voicegroups.begin(), voicegroups.end(), [](const InternalVoicegroup& g) {
      return g.status == kItemValid && ((g.priVoice != -1 && g.priSubmix > 0) || (g.secVoice != -1 && g.secSubmix > 0));
    });
    // Rule 1 derives the value from the output range, and rule 2 does so only if no valid
    // voicegroup plays on a submix. With eight outputs, 1 to 8 gives 7, 1 to 4 gives 4 and 5 to 8
    // gives 5. In the other cases submixes 1 to 3 become 4 to 6.
    if (rule == 1 || (rule == 2 && !sourceUsesSubmix))
      E(out, 46) = last - first > 3 ? 7 : last <= 4 ? 4 : 5;
    else
      E(out, 46) = submix >= 1 && submix <= 3 ? submix + 3 : 7;
    E(out, 47) = 0;
  }

  // Has to come after parameters 34 and 16 are written, since a preset effect is taken over only
  // where the voice's own value is 0.
  if (Prefs().FxToVoiceConversion == 1) {
    std::int32_t amount = 0;
    if (E(out, 34) == 0 && GetPresetControlAmount(ctx, 0, submix, 20, preset, &amount) == 1) {
      E(out, 34) = 1;
      E(out, 33) = std::clamp<std::int32_t>(amount, 1, 20);
    }
    if (E(out, 16) == 0 && GetPresetControlAmount(ctx, 2, submix, 100, preset, &amount) == 1)
      E(out, 16) = LfoAmount(amount);
  }
  return InitResultRecord();
}

} // namespace qorv
