/*
 * Fills the instrument zones of a SoundFont bank from the internal presets, voicegroups, voices
 * and samples. TranslateSf2InstrumentZones looks up the source items of one zone after another and
 * hands them to ZoneBuild, which appends a block of generators at their defaults, overwrites
 * amounts in it, and appends modulators behind it. The order of the steps matters, because later
 * ones read amounts that earlier ones set. Running totals give each zone the number of its first
 * generator and modulator. The two controller lookups tell which realtime source, if one, drives a
 * destination.
 */
#include "internal/sf2/sf2_instrument_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/item_lookup.h"
#include "internal/level_scale.h"
#include "internal/preset_controls.h"
#include "samplers/sf2/sf2_effective.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_units.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Voice parameters read here.
constexpr int kVolEnv = 0;      // attack, hold, decay, sustain, release
// An envelope takes five parameters in a row, in the order given for the volume envelope.
// SetEnvelopes relies on this: it picks 5 or 10 as the base and adds 0 to 4.
constexpr int kFilterEnv = 5;
constexpr int kAuxEnv = 10;
constexpr int kLfoPeriod = 15;
constexpr int kLfoDelay = 16;
constexpr int kCutoff = 19;
constexpr int kResonance = 20;
constexpr int kLfoToVolume = 21;
constexpr int kLfoToFilter = 22;
constexpr int kLfoToPitch = 23;
constexpr int kAttenuation = 25;
constexpr int kTuning = 26;
constexpr int kVolDelay = 27;
constexpr int kPan = 28;
constexpr int kChorusOn = 29;
constexpr int kChorusDepth = 30;
constexpr int kFilterEnvAmount = 31;
constexpr int kAuxRouting = 32;
constexpr int kAuxAmount = 33;
constexpr int kKeyTracking = 34;
constexpr int kVelToAux = 35;
constexpr int kVelToLevel = 36;
constexpr int kVelToAttack = 37;
constexpr int kVelToPitch = 38;
constexpr int kVelToPan = 39;
constexpr int kVelToCutoff = 40;
constexpr int kVelToResonance = 41;
constexpr int kVelToFilterAttack = 42;
constexpr int kVelToSampleStart = 43;
constexpr int kMonoFlag = 52;
constexpr int kLeftEnabled = 56;
constexpr int kRightEnabled = 57;
constexpr int kAuxPresent = 58;
// Preset parameters read here.
constexpr int kCrossfadeSwitchPoint = 47;
constexpr int kVelocityCurve = 46;
// Four parameters in a row: low and high velocity of the primary voice's layer, then low and high
// of the secondary's. A bound of -1 means that the layer has no range of its own.
constexpr int kPresetLayerRanges = 58;
constexpr int kPresetChannels = 71;
constexpr int kBendRange = 45;

// Modulator sources.
constexpr int kSrcVelocity = 2;
constexpr int kSrcKey = 3;
constexpr int kSrcPitchWheel = 14;
constexpr int kSrcBendRange = 16;

std::int32_t Par(const InternalVoice& v, int i) { return v.parameters[static_cast<std::size_t>(i)]; }
std::int32_t Par(const InternalPreset& p, int i) { return p.parameters[static_cast<std::size_t>(i)]; }

// The realtime-control enable of each destination code (0: none needed).
int EnableOf(int code) {
  // Codes 1 to 8 run downwards, so code n has its flag at 52 - n, while code 10 stands apart at
  // 62. Other codes give -1, since 0 would be a real parameter index.
  switch (code) {
  case 1: return 51;
  case 2: return 50;
  case 3: return 49;
  case 4: return 48;
  case 5: return 47;
  case 6: return 46;
  case 7: return 45;
  case 8: return 44;
  case 10: return 62;
  default: return -1;
  }
}

// Division truncates toward zero, so both parts carry the sign of x and 32768 * Coarse + Fine
// gives x back. For example -40000 splits into -1 and -7232.
std::int32_t Coarse(std::int64_t x) { return static_cast<std::int32_t>(x / 32768); }
std::int32_t Fine(std::int64_t x) { return static_cast<std::int32_t>(x - 32768 * (x / 32768)); }

// The SoundFont unit of a display value of the operator (ms, Hz, mHz).
std::int32_t ToSf2Units(CallContext& ctx, int op, double value) {
  Sf2Generator g;
  g.op = op;
  // The value is cut to a whole number before the conversion, so callers pass units fine enough
  // for that, such as mHz for an LFO rate.
  g.amount = static_cast<std::int32_t>(value);
  (void)ConvertSf2GeneratorFromUnits(ctx, g, 'I'); // never fails
  return g.amount;
}

// A time in ms; 1 ms (the shortest) is the SoundFont minimum.
std::int32_t Timecents(CallContext& ctx, int op, std::int32_t ms) {
  // By the formula 1200 * log2(seconds), 1 ms would be about -11959, so the minimum has to be
  // chosen by hand. The test also keeps zero and negative times away from the logarithm.
  return ms <= 1 ? -12000 : ToSf2Units(ctx, op, ms);
}

// An envelope time: -1 the longest, else held to 1..longest.
std::int32_t EnvelopeTime(CallContext& ctx, int op, std::int32_t ms, std::int32_t longest) {
  // The test for -1 must come before the clamp, which would turn it into the shortest time. With a
  // longest time of 20000, -1 gives 20000, 0 gives 1 and 50000 gives 20000.
  const std::int32_t t = ms == -1 ? longest : std::clamp(ms, 1, longest);
  return Timecents(ctx, op, t);
}

std::int32_t Signed(std::int32_t v, std::int32_t magnitude) { return v < 0 ? -magnitude : magnitude; }

// Write access to the part of the shared lists that belongs to one zone. The bases are the list
// sizes before the zone added anything, so they are positions, while firstModulator is a number
// written into the records.
struct ZoneWork {
  CallContext& ctx;
  Sf2GeneratorList& gens;
  Sf2ModulatorList& mods;
  std::size_t genBase;
  std::size_t modBase;
  std::int32_t firstModulator;

  // The operator number serves as the position within the zone's block. That holds only once
  // AddDefaultGenerators has pushed one generator for each operator in ascending order.
  Sf2Generator& Gen(int op) { return gens[genBase + static_cast<std::size_t>(op)]; }
  void Set(int op, std::int32_t amount) { Gen(op).amount = amount; }
  Sf2Modulator& Mod(int destination, std::int32_t amount, int index, int curve, int polarity, int direction,
                    int midiCc) {
    Sf2Modulator m = NewSf2Modulator(ctx);
    // Numbers go on from the zone's first one by the count already added: with firstModulator 40,
    // the third modulator gets 42. The returned reference points into the list, so use it before
    // adding another.
    const int number = firstModulator + static_cast<int>(mods.size() - modBase);
    (void)BuildSf2Modulator(ctx, m, number, destination, amount, index, curve, polarity, direction,
                            midiCc); // never fails
    mods.push_back(m);
    return mods.back();
  }
};

// Replaces the second source of a finished modulator. The raw bytes have to be encoded again along
// with the fields, because AddSwitchedOffDefaults compares modulators by these bytes.
void SetAmountSource(CallContext& ctx, Sf2Modulator& m, int index, int curve, int polarity, int direction,
                     int midiCc) {
  m.amountSource.index = index;
  m.amountSource.curve = curve;
  m.amountSource.polarity = polarity;
  m.amountSource.direction = direction;
  m.amountSource.midiCc = midiCc;
  std::uint8_t low = 0, high = 0;
  (void)EncodeSf2ModulatorSource(ctx, m.amountSource, &low, &high); // never fails
  m.amountSource.rawLow = low;
  m.amountSource.rawHigh = high;
}

// The runs of keys of the preset's map that play the voicegroup.
std::vector<std::pair<int, int>> KeyRuns(const InternalPreset& preset, std::int32_t voicegroup) {
  // The pairs are inclusive positions in the key map, not MIDI keys. A voicegroup at positions 10
  // to 12 and 20 gives (10, 12) and (20, 20), and one that is not in the map gives an empty list.
  std::vector<std::pair<int, int>> runs;
  for (int k = 0; k < kPresetKeyCount; ++k) {
    if (preset.keyMap[static_cast<std::size_t>(k)] != voicegroup) continue;
    int last = k;
    while (last + 1 < kPresetKeyCount && preset.keyMap[static_cast<std::size_t>(last + 1)] == voicegroup) ++last;
    runs.emplace_back(k, last);
    // Jumps to the end of the run just stored; the loop's own step then moves past it, so no run
    // is reported twice.
    k = last;
  }
  return runs;
}

} // namespace

// Kind 0 searches parameters 0 to 6, other kinds only 7 and 8, and the first slot holding the code
// wins. Finding nothing is a success with index -1, so callers must test the index. midiCc tells
// whether the index is a MIDI controller number (1) or one of the SoundFont general sources (0),
// such as 14 for the pitch wheel and 13 for channel pressure.
ResultRecord FindPresetControllerSource(CallContext&, const InternalPreset& preset, int code, int kind, int* index,
                                        int* midiCc) {
  *index = -1;
  *midiCc = -1;
  if (kind == 0) {
    for (int slot = 0; slot <= 6; ++slot) {
      if (Par(preset, slot) != code) continue;
      switch (slot) {
      case 0: *index = 14; *midiCc = 0; break;
      case 1: *index = 1; *midiCc = 1; break;
      case 2: *index = 13; *midiCc = 0; break;
      case 3: *index = 4; *midiCc = 1; break;
      default: {
        // Slots 4 to 6 name their controller in parameters 25 to 27. The values 32 and 33 stand
        // for pitch wheel and channel pressure, and -1 leaves the slot without a source.
        const std::int32_t controller = Par(preset, 21 + slot);
        if (controller == 32) {
          *index = 14;
          *midiCc = 0;
        } else if (controller == 33) {
          *index = 13;
          *midiCc = 0;
        } else if (controller != -1) {
          *index = controller;
          *midiCc = 1;
        }
        break;
      }
      }
      // The search ends at the first slot with the code, even when its controller is -1; a later
      // slot with the same code is not tried.
      return InitResultRecord();
    }
    return InitResultRecord();
  }
  for (int slot = 1; slot <= 2; ++slot) {
    // Parameters 7 and 8 are the two pedal slots, which MIDI knows as controller 64 (sustain) and
    // 66 (sostenuto).
    if (Par(preset, 6 + slot) != code) continue;
    *index = slot == 1 ? 64 : 66;
    *midiCc = 1;
    return InitResultRecord();
  }
  return InitResultRecord();
}

ResultRecord FindVoiceControllerSource(CallContext& ctx, const InternalPreset& preset, const InternalVoice& voice,
                                       int code, int kind, int* index, int* midiCc) {
  *index = -1;
  *midiCc = -1;
  const int enable = EnableOf(code);
  // A control the voice has not enabled is reported like one that is not routed: success with
  // index -1. Only kind 0 is filtered in this way.
  if (kind == 0 && enable != -1 && Par(voice, enable) <= 0) return InitResultRecord();
  return FindPresetControllerSource(ctx, preset, code, kind, index, midiCc);
}

namespace {

// The steps of one zone, sharing the lists it appends to, the voice whose
// parameters it takes and the key slot of its layer.
class ZoneBuild {
public:
  // The initialisers use one another, so the member order below must stay: own_ before pv_, pv_
  // and vg_ before slot_, ownSettings_ before eff_. For zone kind 1 most parameters come from the
  // primary voice, while the layer role and the pan still come from the own voice. The list sizes
  // are taken here, before anything is appended.
  ZoneBuild(CallContext& ctx, const Sf2ZoneSource& source, Sf2Zone& zone, Sf2GeneratorList& gens,
            Sf2ModulatorList& mods)
      : ctx_(ctx), preset_(*source.preset), vg_(*source.voicegroup), own_(*source.ownVoice),
        pv_(zone.zoneKind == 1 ? *source.priVoice : own_), ss_(*source.sampleSettings), sample_(*source.sample),
        zone_(zone), w_{ctx, gens, mods, gens.size(), mods.size(), source.firstModulator},
        slot_(pv_.number == vg_.priVoice ? vg_.priSlot : vg_.secSlot),
        ownSettings_(Par(pv_, kVoiceOwnSampleUsed) == 1), eff_(ownSettings_ ? pv_.ownSample : ss_),
        V_(Par(preset_, kVelocityCurve)),
        // The modulation envelope is the auxiliary one when that drives the pitch alone.
        aux_(Par(pv_, kFilterEnvAmount) == 0 && Par(pv_, kAuxPresent) == 1 && Par(pv_, kAuxRouting) == 1 &&
             Par(pv_, kAuxAmount) != 0) {}

  ResultRecord Run(std::int32_t firstGenerator, Sf2ZoneCounts& counts);

private:
  void AddDefaultGenerators(std::int32_t firstGenerator);
  void SetSampleOffsets();
  void SetPitchAndLevel();
  ResultRecord SetKeyRange();
  ResultRecord AddLayerModulators();
  bool SetFilterAndLfo();
  void SetEnvelopes();
  void SetPanAndEffects();
  ResultRecord SetExclusiveClass(Sf2ZoneCounts& counts);
  void AddVelocityModulators();
  bool AddControllerModulators();
  ResultRecord AddSwitchedOffDefaults();
  bool Source(int code);

  CallContext& ctx_;
  const InternalPreset& preset_;
  const InternalVoicegroup& vg_;
  const InternalVoice& own_;
  const InternalVoice& pv_; // the parameter voice
  const SampleInfo& ss_;
  const Sf2Sample& sample_;
  Sf2Zone& zone_;
  ZoneWork w_;
  const std::array<std::int32_t, kVoiceSlotWords>& slot_;
  const bool ownSettings_;
  const SampleInfo& eff_;
  const std::int32_t V_;
  const bool aux_;
  // Steps that return bool leave their failure here, and Run returns it when such a step gives
  // false.
  ResultRecord r_ = InitResultRecord();
  int index_ = -1; // the controller source found by Source
  int cc_ = -1;
};

// Every operator at its default.
void ZoneBuild::AddDefaultGenerators(std::int32_t firstGenerator) {
  // The full block is needed even where nothing differs from a default, since Gen finds an
  // operator by its position in it.
  for (int op = 0; op < kSf2OperatorCount; ++op) {
    Sf2Generator g;
    g.number = firstGenerator + op;
    g.status = kSf2Valid;
    g.op = op;
    (void)ApplySf2GeneratorRules(ctx_, g, nullptr, RuleDefault, 1); // never fails
    w_.gens.push_back(g);
  }
}

// The sample, and the voice's own play range and loop as offsets into it.
void ZoneBuild::SetSampleOffsets() {
  w_.Set(kSf2OpSampleId, sample_.number);
  // Without settings of its own the voice plays the sample as its record describes it, so the
  // eight offset generators keep their defaults.
  if (!ownSettings_) return;
  const std::int64_t vs = pv_.ownSample.start, vl = pv_.ownSample.length;
  const std::int64_t vls = pv_.ownSample.loopStart, vll = pv_.ownSample.loopLength;
  // The loop offsets count from the loop the sample's header holds, which is
  // the whole sample when the sample's own loop does not lie inside it.
  // A record of one point of the sample holds that point alone.
  const std::int64_t s0 = ss_.start + std::max(0, sample_.pointOf), sl = sample_.pointOf >= 0 ? 1 : ss_.length;
  const std::int64_t sls = sample_.loopStart, sll = static_cast<std::int64_t>(sample_.loopEnd) - sample_.loopStart;
  // Offsets stay inside the sample whatever its place in the WAV file.
  const std::int64_t d = std::clamp<std::int64_t>(vs - s0, 0, sl);
  // The end can only move back, and no further than the voice's own start. The inner min keeps the
  // clamp bounds in order when that start lies past the sample's end. For a sample at 1000 of
  // length 5000 and a voice at 2000 of length 3000, d is 1000 and e is 5000 - 6000 = -1000.
  std::int64_t e = std::clamp<std::int64_t>((vs + vl) - (s0 + sl), std::min<std::int64_t>(0, -(s0 + sl - vs)), 0);
  // The silent point after a sample is played only by zones that play to its end.
  if (e < 0) e -= sample_.trailingZeros;
  // Both loop starts count from their own play start, so those are added before comparing. With
  // the voice at 2000 + 50 and the sample at 1000 + 100, the loop start moves by 950.
  const std::int64_t d2 = (vls + vs) - (sls + s0);
  // The loop end moves with the start and by the difference in length: a loop of 400 points
  // against 300 in the header gives 100 + 950 = 1050.
  const std::int64_t e2 = (vll - sll) + d2;
  w_.Set(kSf2OpStartCoarseOffset, Coarse(d));
  w_.Set(kSf2OpStartOffset, Fine(d));
  w_.Set(kSf2OpEndCoarseOffset, Coarse(e));
  w_.Set(kSf2OpEndOffset, Fine(e));
  w_.Set(kSf2OpStartLoopCoarseOffset, Coarse(d2));
  w_.Set(kSf2OpStartLoopOffset, Fine(d2));
  w_.Set(kSf2OpEndLoopCoarseOffset, Coarse(e2));
  w_.Set(kSf2OpEndLoopOffset, Fine(e2));
}

// Loop mode, root key, tuning, level, key tracking.
void ZoneBuild::SetPitchAndLevel() {
  // An empty loop cannot be played, and one of a single point holds no
  // sound (the samplers' and the players' loops take 2 points at least):
  // the zone plays the sample through.
  w_.Set(kSf2OpSampleModes, eff_.loopOn == 0 || eff_.loopLength < 2 ? 0 : (eff_.releaseLoopOn != 0 ? 1 : 3));
  // Position 0 of the preset keyboard is MIDI key 21, so position 39 becomes key 60. SetKeyRange
  // adds the same 21, and the two must agree or the zone plays transposed.
  w_.Set(kSf2OpOverridingRootKey, std::clamp(slot_[1] + 21, 0, 127));
  // Tuning is in cents. Quotient and remainder share the sign, so -250 becomes -2 semitones and
  // -50 cents.
  const std::int32_t tuning = Par(pv_, kTuning);
  w_.Set(kSf2OpCoarseTune, std::clamp(tuning / 100, -120, 120));
  w_.Set(kSf2OpFineTune, std::clamp(tuning % 100, -99, 99));
  // Zone kinds 2 and 3 are the left and right halves of a stereo sample. A half that is switched
  // off keeps its zone but gets the full 1440 centibels (144 dB) of attenuation.
  const bool mutedSide = eff_.channels == 2 && ((zone_.zoneKind == 2 && Par(pv_, kLeftEnabled) == 0) ||
                                                (zone_.zoneKind == 3 && Par(pv_, kRightEnabled) == 0));
  w_.Set(kSf2OpInitialAttenuation, mutedSide ? 1440 : std::clamp(Par(pv_, kAttenuation) * 10, 0, 1440));
  // A first slot word of 0 gives the normal 100 cents per key, and 1 gives 0, so that each key
  // sounds at the same pitch.
  w_.Set(kSf2OpScaleTuning, std::clamp((1 - slot_[0]) * 100, 0, 100));
}

// The keys of this zone's run of the key area.
ResultRecord ZoneBuild::SetKeyRange() {
  const std::vector<std::pair<int, int>> runs = KeyRuns(preset_, vg_.number);
  // This check must come before the clamp below, whose upper bound would be -1 for an empty list.
  if (runs.empty())
    return MakeResult(kSf2VoicegroupNotOnKeyboard,
                      Format(kSf2VoicegroupNotOnKeyboardText,
                             vg_.number));
  // A voicegroup may lie on several separate key areas, and keyRun says which one this zone
  // covers. A value outside the list falls back to the nearest run.
  const auto& run = runs[static_cast<std::size_t>(std::clamp<std::int32_t>(zone_.keyRun, 0,
                                                                          static_cast<std::int32_t>(runs.size()) - 1))];
  w_.Gen(kSf2OpKeyRange).amount = run.first + 21;
  w_.Gen(kSf2OpKeyRange).amount2 = run.second + 21;
  return InitResultRecord();
}

// Layers and velocity.
ResultRecord ZoneBuild::AddLayerModulators() {
  // The work here is to set the velocity range and to choose between two attenuation modulators:
  // one that fades or switches the layer, and the voice's own velocity sensitivity. The flag plain
  // says that the second is wanted; a zone may get both.
  int velLow = 0, velHigh = 127;
  bool plain = true;
  const int T = vg_.crossfadeType;
  const int U = vg_.crossfadeDirection;
  const std::int32_t S = Par(own_, kVelToLevel);
  const std::int32_t P = Par(preset_, kCrossfadeSwitchPoint);
  const bool ownIsPri = own_.number == vg_.priVoice;
  // Layering needs both voices. With one voice missing, or with type 0 or 3, the zone keeps
  // velocities 0 to 127 and gets only the voice's own sensitivity.
  if (T != 0 && T != 3 && vg_.priVoice != -1 && vg_.secVoice != -1) {
    int index = kSrcVelocity, cc = 0;
    bool layer = true;
    if (T == 4 || T == 5) {
      if (!(r_ = FindPresetControllerSource(ctx_, preset_, T == 4 ? 9 : 10, T == 4 ? 0 : 1, &index, &cc)).ok())
        return r_;
      // With no controller routed to the crossfade there is nothing to fade by, so the zone is
      // treated as a single layer.
      if (index == -1) layer = false;
    }
    if (layer) {
      plain = false;
      // D is the direction of the modulator's source. With 1 the attenuation shrinks as the source
      // rises, which makes this the upper layer; with 0 the layer fades out towards the top.
      int D = 0, M = T;
      if (T == 6) {
        const int lo = Par(preset_, kPresetLayerRanges + (ownIsPri ? 0 : 2));
        const int hi = Par(preset_, kPresetLayerRanges + (ownIsPri ? 1 : 3));
        // Both bounds must be set for the preset's ranges to count, and the mode is then derived
        // from the preset. Otherwise the layers switch at the middle: the primary voice takes 0 to
        // 63 and the secondary 64 to 127.
        if (lo != -1 && hi != -1) {
          velLow = lo;
          velHigh = hi;
          InternalVoicegroup derived;
          DeriveCrossfadeMode(ctx_, 1, preset_, &vg_, nullptr, &derived);
          M = derived.crossfadeType;
          D = (ownIsPri && derived.crossfadeDirection == 0) || (!ownIsPri && derived.crossfadeDirection == 1) ? 1 : 0;
        } else {
          M = 2;
          D = ownIsPri ? 0 : 1;
          velLow = ownIsPri ? 0 : 64;
          velHigh = ownIsPri ? 63 : 127;
        }
      } else {
        D = (ownIsPri && U == 0) || (!ownIsPri && U == 1) ? 1 : 0;
      }
      // The switch point belongs to the upper layer: a point of 80 gives 80 to 127 above and 0 to
      // 79 below, so the layers do not overlap.
      if (T == 2) {
        if (D == 1) {
          velLow = std::clamp(P, 0, 127);
          velHigh = 127;
        } else {
          velLow = 0;
          velHigh = std::clamp(P - 1, 0, 127);
        }
      }
      int curve = 0, amount = 970;
      if (T == 1 || T == 2 || T == 6) {
        curve = V_ == 0 ? 0 : 1;
        // If the sensitivity pulls the same way as the fade, one modulator serves for both, with
        // curve 2 (convex) once it passes 50. If it pulls the other way, plain adds the voice's
        // own modulator, and the fade itself stays only in mode 1. With S = 60, an upper layer
        // gets 970 on curve 2 alone, while a lower one in mode 1 gets 970 and the voice's
        // sensitivity.
        if (S < 0) {
          if (D == 0) {
            amount = 970;
            if (S < -50) curve = 2;
          } else {
            amount = M == 1 ? 970 : 0;
            plain = true;
          }
        } else if (S > 0) {
          if (D == 1) {
            amount = 970;
            if (S > 50) curve = 2;
          } else {
            amount = M == 1 ? 970 : 0;
            plain = true;
          }
        }
        // A switch plays each layer over its own velocities: the layer
        // keeps the voice's own velocity sensitivity, never a fade.
        if (M == 2) {
          amount = 0;
          plain = true;
        }
      } else {
        amount = T == 4 ? 960 : 0;
      }
      Sf2Modulator& m = w_.Mod(kSf2OpInitialAttenuation, amount, index, curve, 0, D, cc);
      if (T == 5) SetAmountSource(ctx_, m, index, 3, 0, D, cc);
    }
  }
  if (plain) {
    // The sensitivity is read as a drop in level: S = -40 asks for the attenuation of level 60, in
    // centibels. Velocity curve 13 makes the level independent of velocity, so the amount is then
    // 0, but the modulator is still written.
    const int amount = V_ == 13 ? 0 : std::max(0, LevelToAttenuation(ctx_, 100 - std::abs(S), 96) * 10);
    const int curve = V_ == 13 || V_ == 0 ? 0 : 1;
    w_.Mod(kSf2OpInitialAttenuation, amount, kSrcVelocity, curve, 0, Par(pv_, kVelToLevel) < 0 ? 0 : 1, 0);
  }
  w_.Gen(kSf2OpVelRange).amount = velLow;
  w_.Gen(kSf2OpVelRange).amount2 = velHigh;
  return r_;
}

// The controller source routed to the code for the parameter voice, into
// index_ and cc_; false when the lookup failed (r_).
bool ZoneBuild::Source(int code) {
  r_ = FindVoiceControllerSource(ctx_, preset_, pv_, code, 0, &index_, &cc_);
  return r_.ok();
}

// Filter, the LFO and envelope to the filter, key tracking, the LFO and its depths.
bool ZoneBuild::SetFilterAndLfo() {
  std::int32_t fc = ToSf2Units(ctx_, kSf2OpInitialFilterFc, std::clamp(Par(pv_, kCutoff), 20, 20000));
  // 20000 Hz, the top of the clamp, converts to 13508 cents. 13500 is the standard's default for
  // the cutoff, which stands for an open filter.
  if (fc == 13508) fc = 13500;
  w_.Set(kSf2OpInitialFilterFc, fc);
  w_.Set(kSf2OpInitialFilterQ, std::clamp(LevelToAttenuation(ctx_, 100 - Par(pv_, kResonance), 96) * 10, 0, 960));
  if (!Source(5)) return false;
  // A fixed depth is written only when no controller drives it. Otherwise AddControllerModulators
  // adds a modulator for the depth and sets this generator to 0. Pitch and volume depth below work
  // the same way.
  if (index_ == -1) w_.Set(kSf2OpModLfoToFilterFc, std::clamp(Par(pv_, kLfoToFilter) * 34, -12000, 12000));
  w_.Set(kSf2OpModEnvToFilterFc, std::clamp(Par(pv_, kFilterEnvAmount) * 120, -12000, 12000));
  // The key source is bipolar, so the cutoff moves both ways around the middle of the keyboard.
  // The sign goes into the direction and the amount stays positive: -20 gives 1200 with direction
  // 1.
  const std::int32_t tracking = Par(pv_, kKeyTracking);
  if (tracking != 0)
    w_.Mod(kSf2OpInitialFilterFc, std::min(std::abs(tracking) * 60, 12000), kSrcKey, 0, 1, tracking < 0 ? 1 : 0, 0);
  // The voice has a single LFO, but SoundFont splits its targets: the vibrato LFO reaches the
  // pitch, the modulation LFO the filter and the volume. Both get the same delay and rate so that
  // they run together.
  const std::int32_t lfoDelay = Timecents(ctx_, kSf2OpDelayVibLfo, std::clamp(Par(pv_, kLfoDelay), 1, 20000));
  w_.Set(kSf2OpDelayVibLfo, lfoDelay);
  w_.Set(kSf2OpDelayModLfo, lfoDelay);
  const std::int32_t period = Par(pv_, kLfoPeriod);
  // The period is in ms and the rate in mHz, so 200 ms gives 5000, which is 5 Hz. A period of 0 or
  // less means the fastest rate, 100 Hz, and avoids the division by zero.
  const std::int32_t mhz = std::clamp(period <= 0 ? 100000 : 1000000 / period, 1, 100000);
  const std::int32_t freq = ToSf2Units(ctx_, kSf2OpFreqVibLfo, mhz);
  w_.Set(kSf2OpFreqVibLfo, freq);
  w_.Set(kSf2OpFreqModLfo, freq);
  if (!Source(4)) return false;
  if (index_ == -1)
    w_.Set(kSf2OpVibLfoToPitch,
           std::clamp(static_cast<std::int32_t>(std::trunc(1.3 * Par(pv_, kLfoToPitch))), -12000, 12000));
  if (!Source(6)) return false;
  if (index_ == -1) {
    const std::int32_t depth = Par(pv_, kLfoToVolume);
    const std::int32_t m = std::clamp(static_cast<std::int32_t>(std::trunc(1.6 * std::abs(depth))), 0, 960);
    w_.Set(kSf2OpModLfoToVolume, depth < 0 ? -m : m);
  }
  return true;
}

// The volume and modulation envelopes.
void ZoneBuild::SetEnvelopes() {
  w_.Set(kSf2OpDelayVolEnv, Timecents(ctx_, kSf2OpDelayVolEnv, std::clamp(Par(pv_, kVolDelay), 1, 20000)));
  w_.Set(kSf2OpAttackVolEnv, EnvelopeTime(ctx_, kSf2OpAttackVolEnv, Par(pv_, kVolEnv + 0), 100000));
  w_.Set(kSf2OpHoldVolEnv, EnvelopeTime(ctx_, kSf2OpHoldVolEnv, Par(pv_, kVolEnv + 1), 20000));
  w_.Set(kSf2OpDecayVolEnv, EnvelopeTime(ctx_, kSf2OpDecayVolEnv, Par(pv_, kVolEnv + 2), 100000));
  // The level is held in thousandths of a percent. SoundFont wants the sustain as attenuation in
  // centibels, hence the conversion and the factor 10, with 144 dB as the floor.
  w_.Set(kSf2OpSustainVolEnv, std::clamp(LevelToAttenuation(ctx_, Par(pv_, kVolEnv + 3) / 1000, 144) * 10, 0, 1440));
  w_.Set(kSf2OpReleaseVolEnv, EnvelopeTime(ctx_, kSf2OpReleaseVolEnv, Par(pv_, kVolEnv + 4), 100000));
  // SoundFont has one envelope besides the volume's. It takes the auxiliary envelope only when the
  // filter does not need it, which aux_ has already checked.
  const int env = aux_ ? kAuxEnv : kFilterEnv;
  w_.Set(kSf2OpAttackModEnv, EnvelopeTime(ctx_, kSf2OpAttackModEnv, Par(pv_, env + 0), 100000));
  w_.Set(kSf2OpHoldModEnv, EnvelopeTime(ctx_, kSf2OpHoldModEnv, Par(pv_, env + 1), 20000));
  w_.Set(kSf2OpDecayModEnv, EnvelopeTime(ctx_, kSf2OpDecayModEnv, Par(pv_, env + 2), 100000));
  // This sustain is a decrease from full level in tenths of a percent: 100000 gives 0, 75000 gives
  // 250 and 0 gives 1000.
  w_.Set(kSf2OpSustainModEnv, std::clamp((100000 - Par(pv_, env + 3)) / 100, 0, 1000));
  w_.Set(kSf2OpReleaseModEnv, EnvelopeTime(ctx_, kSf2OpReleaseModEnv, Par(pv_, env + 4), 100000));
  if (aux_) w_.Set(kSf2OpModEnvToPitch, std::clamp(Par(pv_, kAuxAmount) * 34, -12000, 12000));
}

// Pan and the effects sends.
void ZoneBuild::SetPanAndEffects() {
  w_.Set(kSf2OpPan,
         zone_.zoneKind == 2 ? -500 : zone_.zoneKind == 3 ? 500 : std::clamp(Par(own_, kPan) * 5, -500, 500));
  // The preset's own control amount wins over the voice's chorus, which counts only if the
  // preference allows it; a depth of 25 then gives 500. Reverb has no such fallback. The variable
  // is read only after a result of 1, so it can serve both calls.
  std::int32_t send = 0;
  if (GetPresetControlAmount(ctx_, 0, -1, 1000, preset_, &send) == 1)
    w_.Set(kSf2OpChorusEffectsSend, std::clamp(send, 0, 1000));
  else if (Par(pv_, kChorusOn) > 0 && Prefs().VoiceToFxConversion == 1)
    w_.Set(kSf2OpChorusEffectsSend, std::clamp(Par(pv_, kChorusDepth) * 1000 / 50, 0, 1000));
  if (GetPresetControlAmount(ctx_, 1, -1, 1000, preset_, &send) == 1)
    w_.Set(kSf2OpReverbEffectsSend, std::clamp(send, 0, 1000));
}

// The preference picks the source: 1 takes the key slot's channel, 2 the mono flag, and 3 tries
// the channel first and then the flag. The channel counts only when both ends of its range are
// equal, because a zone can hold just one class.
ResultRecord ZoneBuild::SetExclusiveClass(Sf2ZoneCounts& counts) {
  const int classPref = Prefs().ExclusiveClassFromSource;
  if (classPref == 0) return InitResultRecord();
  bool set = false, placeholder = false;
  std::int32_t cls = 0;
  if ((classPref == 1 || classPref == 3) && slot_[2] != -1 && slot_[2] == slot_[3]) {
    SamplerTypeInfo info;
    if (!(r_ = GetSamplerTypeInfo(ctx_, kSamplerSoundFont, -1, &info)).ok()) return r_;
    std::int32_t low = slot_[2];
    ConvertRangeScale(ctx_, 1, Par(preset_, kPresetChannels), info.TargetPolyphony, slot_[2], slot_[3], &low, nullptr);
    cls = low;
    set = true;
  }
  if (!set && (classPref == 2 || classPref == 3) && Par(pv_, kMonoFlag) == 1) {
    // Gives each zone a negative value of its own, zone 0 getting -1 and zone 5 getting -6, which
    // cannot be confused with a real class from 0 to 127.
    cls = -zone_.number - 1;
    set = placeholder = true;
  }
  if (set) {
    // Placeholders must bypass the clamp, which would turn them all into class 0. The flag in
    // counts tells the caller that the zone has a class or a placeholder.
    w_.Set(kSf2OpExclusiveClass, placeholder ? cls : std::clamp(cls, 0, 127));
    counts.exclusiveClass = 1;
  }
  return InitResultRecord();
}

void ZoneBuild::AddVelocityModulators() {
  const int velCurve = V_ == 0 ? 0 : 1;
  // The sign of the sensitivity goes into the amount while the direction stays 1, so the effect is
  // strongest at low velocity. A sensitivity of 0, or velocity curve 13, adds no modulator.
  auto velocity = [&](std::int32_t v, int destination, std::int32_t magnitude, bool linear) {
    if (v == 0 || V_ == 13) return;
    w_.Mod(destination, Signed(v, magnitude), kSrcVelocity, linear ? 0 : velCurve, 0, 1, 0);
  };
  if (aux_) velocity(Par(pv_, kVelToAux), 7, std::min(120 * std::abs(Par(pv_, kVelToAux)), 12000), false);
  velocity(Par(pv_, kVelToAttack), 34, std::min(200 * std::abs(Par(pv_, kVelToAttack)), 20000), false);
  velocity(Par(pv_, kVelToPitch), 52, std::min(30 * std::abs(Par(pv_, kVelToPitch)), 12000), false);
  velocity(Par(pv_, kVelToPan), kSf2OpPan, std::min(10 * std::abs(Par(pv_, kVelToPan)), 1000), true);
  {
    // Unlike its neighbours this modulator is written even when its amount is 0. The amount is
    // negative and the sign of v goes into the direction: v = 40 lowers the cutoff by up to 5400
    // cents for soft notes.
    const std::int32_t v = Par(pv_, kVelToCutoff);
    const bool trigger = V_ == 13;
    w_.Mod(kSf2OpInitialFilterFc, trigger ? 0 : -std::min(135 * std::abs(v), 13500), kSrcVelocity, velCurve, 0,
           trigger ? 0 : (v >= 0 ? 1 : 0), 0);
  }
  {
    const std::int32_t v = Par(pv_, kVelToResonance);
    velocity(v, 9, std::min(LevelToAttenuation(ctx_, 100 - std::abs(v), 96) * 10, 960), false);
  }
  velocity(Par(pv_, kVelToFilterAttack), 26, std::min(200 * std::abs(Par(pv_, kVelToFilterAttack)), 20000), false);
  const std::int32_t v = Par(pv_, kVelToSampleStart);
  if (v == 0 || V_ == 13) return;
  // The length actually played, read back from the offset generators, so SetSampleOffsets must
  // have run. A record of 100000 points with a start offset of 20000 and an end offset of -10000
  // leaves 70000.
  const std::int64_t length = static_cast<std::int64_t>(sample_.end) - sample_.start -
                              (32768LL * w_.Gen(kSf2OpStartCoarseOffset).amount + w_.Gen(kSf2OpStartOffset).amount) +
                              (32768LL * w_.Gen(kSf2OpEndCoarseOffset).amount + w_.Gen(kSf2OpEndOffset).amount);
  const std::int64_t a = static_cast<std::int64_t>(std::trunc(std::abs(v) / 100.0 * static_cast<double>(length)));
  const int direction = v >= 0 ? 1 : 0;
  // A modulator amount is a signed 16-bit value in the file, so a larger shift is split over the
  // fine and the coarse offset. Half of 70000 is 35000, which becomes 2232 fine and 1 coarse.
  if (a < 32768) {
    w_.Mod(kSf2OpStartOffset, static_cast<std::int32_t>(a), kSrcVelocity, velCurve, 0, direction, 0);
  } else {
    w_.Mod(kSf2OpStartOffset, static_cast<std::int32_t>(a - 32768 * (a / 32768)), kSrcVelocity, velCurve, 0,
           direction, 0);
    w_.Mod(kSf2OpStartCoarseOffset, static_cast<std::int32_t>(a / 32768), kSrcVelocity, velCurve, 0, direction, 0);
  }
}

bool ZoneBuild::AddControllerModulators() {
  // Code 9 is left out because it drives the crossfade, which AddLayerModulators handles.
  const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  for (const int code : codes) {
    if (!Source(code)) return false;
    const int index = index_, cc = cc_;
    if (index == -1) continue;
    // The index alone is not enough, because MIDI controller 14 has the same number as the pitch
    // wheel; midiCc tells them apart. The wheel rests in the middle, so most targets below take it
    // as bipolar.
    const bool wheel = index == kSrcPitchWheel && cc == 0;
    switch (code) {
    case 1:
      if (wheel) {
        // The amount is scaled by the player's bend range through the second source, so a range of
        // 2 semitones gives about 200 cents. Other controllers have no such source and get the
        // preset's bend range as a fixed amount.
        Sf2Modulator& m = w_.Mod(kSf2OpFineTune, 12700, index, 0, 1, 0, cc);
        SetAmountSource(ctx_, m, kSrcBendRange, 0, 0, 0, 0);
      } else {
        w_.Mod(kSf2OpFineTune, std::abs(Par(preset_, kBendRange)) * 100, index, 0, 0, 0, cc);
      }
      break;
    case 2: w_.Mod(kSf2OpInitialFilterFc, 13500, index, 0, 0, 0, cc); break;
    case 3:
      // The amount cancels the zone's fixed attenuation, up to 960: with 300 set, the modulator
      // gets -300 and the controller at full brings the zone to full level. SetPitchAndLevel must
      // therefore have run.
      w_.Mod(kSf2OpInitialAttenuation, std::max(-w_.Gen(kSf2OpInitialAttenuation).amount, -960), index, 0, 0, 0, cc);
      break;
    case 4:
      w_.Mod(kSf2OpVibLfoToPitch, 50, index, 0, wheel ? 1 : 0, 0, cc);
      // The generator must be 0, or its fixed depth would be added to what the controller gives.
      w_.Set(kSf2OpVibLfoToPitch, 0);
      break;
    case 5:
      w_.Mod(kSf2OpModLfoToFilterFc, 2000, index, 0, wheel ? 1 : 0, 0, cc);
      w_.Set(kSf2OpModLfoToFilterFc, 0);
      break;
    case 6:
      w_.Mod(kSf2OpModLfoToVolume, 48, index, 0, wheel ? 1 : 0, 0, cc);
      w_.Set(kSf2OpModLfoToVolume, 0);
      break;
    case 7:
      w_.Mod(kSf2OpAttackVolEnv, 11341, index, 0, 0, 0, cc);
      // The modulator adds to the generator, so the attack starts from the minimum of -12000 and a
      // full controller brings it to -659 timecents, about 0.68 seconds.
      w_.Set(kSf2OpAttackVolEnv, -12000);
      // If the modulation envelope carries the auxiliary one, it shapes the pitch and keeps its
      // own attack.
      if (!aux_) {
        w_.Mod(kSf2OpAttackModEnv, 11341, index, 0, 0, 0, cc);
        w_.Set(kSf2OpAttackModEnv, -12000);
      }
      break;
    case 8: w_.Mod(kSf2OpPan, 1000, index, 0, wheel ? 1 : 0, 0, cc); break;
    default: w_.Mod(kSf2OpInitialFilterQ, 960, index, 0, 0, 0, cc); break;
    }
  }
  return true;
}

// The main volume's default modulator stands for the channel's volume, which
// the samplers follow as a player does: switched off, every note would play
// louder than the source at the volume a player starts with.
bool IsChannelVolumeDefault(const Sf2Modulator& d) {
  return d.source.midiCc == 1 && d.source.index == 7 && d.destination == kSf2OpInitialAttenuation;
}

// The default modulators the zone does not define, switched off, but for
// the channel's volume.
ResultRecord ZoneBuild::AddSwitchedOffDefaults() {
  Sf2ModulatorList& mods = w_.mods;
  if (mods.size() <= w_.modBase) return r_;
  Sf2ModulatorList defaults;
  if (!(r_ = BuildSf2DefaultModulators(ctx_, defaults)).ok()) return r_;
  // The count is fixed before the loop, so each default is compared only with the zone's own
  // modulators and not with those appended here.
  const std::size_t own = mods.size();
  for (Sf2Modulator d : defaults) {
    const bool defined = std::any_of(
        mods.begin() + static_cast<std::ptrdiff_t>(w_.modBase), mods.begin() + static_cast<std::ptrdiff_t>(own),
        [&](const Sf2Modulator& m) {
          // SoundFont treats modulators with equal sources and destination as the same one,
          // whatever their amounts. The encoded bytes are compared, so they must match the fields.
          return m.source.rawLow == d.source.rawLow && m.source.rawHigh == d.source.rawHigh &&
                 m.amountSource.rawLow == d.amountSource.rawLow &&
                 m.amountSource.rawHigh == d.amountSource.rawHigh && m.destination == d.destination;
        });
    if (defined || IsChannelVolumeDefault(d)) continue;
    d.number = w_.firstModulator + static_cast<int>(mods.size() - w_.modBase);
    // A zone's modulator replaces the default it is identical to, so an amount of 0 is what
    // silences it; leaving it out would let the default act.
    d.amount = 0;
    mods.push_back(d);
  }
  return r_;
}

// Offsets must precede the velocity modulators, and attenuation and LFO depths the controller
// modulators, which read or overwrite them. Switched-off defaults come last, when the zone's own
// modulators are known. After a failure the items already appended stay in the lists, and the
// zone's ranges and the two item counts are not filled in.
ResultRecord ZoneBuild::Run(std::int32_t firstGenerator, Sf2ZoneCounts& counts) {
  AddDefaultGenerators(firstGenerator);
  SetSampleOffsets();
  SetPitchAndLevel();
  ResultRecord r = SetKeyRange();
  if (!r.ok()) return r;
  if (!(r = AddLayerModulators()).ok()) return r;
  if (!SetFilterAndLfo()) return r_;
  SetEnvelopes();
  SetPanAndEffects();
  if (!(r = SetExclusiveClass(counts)).ok()) return r;
  AddVelocityModulators();
  if (!AddControllerModulators()) return r_;
  if (!(r = AddSwitchedOffDefaults()).ok()) return r;
  counts.generatorCount = static_cast<std::int32_t>(w_.gens.size() - w_.genBase);
  counts.modulatorCount = static_cast<std::int32_t>(w_.mods.size() - w_.modBase);
  // The first number is -1 when the zone has no items, so an empty range cannot be taken for one
  // that starts at a neighbour's item.
  zone_.firstGenerator = counts.generatorCount > 0 ? firstGenerator : -1;
  zone_.generatorCount = counts.generatorCount;
  zone_.firstModulator = counts.modulatorCount > 0 ? w_.firstModulator : -1;
  zone_.modulatorCount = counts.modulatorCount;
  return r;
}

} // namespace

// Appends at the end of both lists. Positions come from the list sizes, but the numbers written
// into the items come from the source, so the caller must keep the two in step.
ResultRecord BuildSf2InstrumentZone(CallContext& ctx, const Sf2ZoneSource& source, Sf2Zone& zone,
                                    Sf2GeneratorList& generators, Sf2ModulatorList& modulators,
                                    Sf2ZoneCounts& counts) {
  counts = Sf2ZoneCounts{};
  ZoneBuild build(ctx, source, zone, generators, modulators);
  return build.Run(source.firstGenerator, counts);
}

// Numbering starts at 0, so numbers equal list positions only if the generator and modulator lists
// are empty on entry. The first failure ends the run, and the zones built before it stay in place.
ResultRecord TranslateSf2InstrumentZones(CallContext& ctx, const InternalBank& bank, Sf2Bank& sf2,
                                         Sf2InstrumentZoneTotals& totals) {
  totals = {};
  ResultRecord r = InitResultRecord();
  // The bank's items and the sample records by number, each found as the
  // searches of the lists find it (the first of a number): a search of every
  // list for each zone grew with the square of the voices.
  const ItemsByNumber places(bank);
  // The number -1 means that there is no item, so it is refused even if the lookup has entries for
  // it.
  const auto first = [](std::span<const std::size_t> at, std::int32_t number) {
    return number == -1 || at.empty() ? std::optional<std::size_t>() : std::optional<std::size_t>(at.front());
  };
  const auto voiceOf = [&](std::int32_t number) -> const InternalVoice* {
    const auto at = first(places.Voices(number), number);
    return at ? &bank.voices[*at] : nullptr;
  };
  // Going through the unsigned type first keeps a negative part from spreading its sign over the
  // half that holds the sample number.
  const auto recordKey = [](std::int32_t sample, std::int32_t part) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(sample)) << 32 | static_cast<std::uint32_t>(part);
  };
  // Whole records are keyed by sample and channel part, one-point records by sample and point;
  // apart, a point number cannot be mistaken for a part. The pointers lead into the bank's sample
  // list, which must not change while they are in use.
  std::unordered_map<std::uint64_t, const Sf2Sample*> records, alone;
  for (const Sf2Sample& s : sf2.samples)
    (s.pointOf >= 0 ? alone : records).emplace(recordKey(s.sourceRefs[0], s.pointOf >= 0 ? s.pointOf : s.sourceRefs[2]), &s);
  for (Sf2Zone& zone : sf2.instrumentZones) {
    ++totals.zoneCount;
    const auto presetAt = first(places.Presets(zone.internalPreset), zone.internalPreset);
    const PresetNode* node = presetAt ? &bank.presets[*presetAt] : nullptr;
    if (node == nullptr || !node->preset || node->preset->status != kItemValid)
      return MakeResult(931, 'F', Format("Inconsistency error. Preset %d not found in Emu list.", zone.internalPreset));
    const InternalPreset& preset = *node->preset;
    const InternalVoicegroup* vg = FindVoicegroup(ctx, preset, zone.voicegroupNumber);
    if (vg == nullptr || vg->status != kItemValid)
      return MakeResult(932, 'F', Format("Inconsistency error. Voicegroup %d of preset %d not found in Emu list.",
                                         zone.voicegroupNumber, zone.internalPreset));
    const InternalVoice* own = voiceOf(zone.voiceNumber);
    if (own == nullptr || own->status != kItemValid)
      return MakeResult(933, 'F', Format("Inconsistency error. Voice %d not found in Emu list.", zone.voiceNumber));
    // Only kind 1 needs the primary voice. Other kinds pass their own voice here, so the pointer
    // in the source is valid for each zone.
    const InternalVoice* pri = own;
    if (zone.zoneKind == 1) {
      pri = voiceOf(vg->priVoice);
      if (pri == nullptr || pri->status != kItemValid)
        return MakeResult(934, 'F', Format("Inconsistency error. Voice %d not found in Emu list.", vg->priVoice));
    }
    // The sample is the own voice's even for kind 1, where most other parameters come from the
    // primary voice.
    const std::int32_t sampleNumber = Par(*own, kVoiceSampleNumber);
    const InternalSample* sample = places.Sample(bank, sampleNumber);
    if (sample == nullptr || sample->status != kItemValid)
      return MakeResult(kSf2EmuSampleNotFound, Format(kSf2EmuSampleNotFoundText, sampleNumber));
    const int part = zone.zoneKind == 2 ? 1 : zone.zoneKind == 3 ? 2 : 0;
    const auto found = records.find(recordKey(sampleNumber, part));
    const Sf2Sample* record = found == records.end() ? nullptr : found->second;
    // A voice that plays one point alone plays that point's own record.
    const InternalVoice& settings = zone.zoneKind == 1 ? *pri : *own;
    // The point is found by its distance from the sample's start. If it has no record of its own,
    // the whole sample's record stays in use. Stereo halves do not take this path.
    if (settings.parameters[kVoiceOwnSampleUsed] == 1 && settings.ownSample.length == 1 && part == 0)
      if (const auto one = alone.find(recordKey(sampleNumber, settings.ownSample.start - sample->start)); one != alone.end())
        record = one->second;
    if (record == nullptr)
      return MakeResult(kSf2EmuSampleNotFound, Format(kSf2EmuSampleNotFoundText, sampleNumber));
    Sf2ZoneSource source;
    source.preset = &preset;
    source.voicegroup = vg;
    source.ownVoice = own;
    source.priVoice = pri;
    source.sampleSettings = sample;
    source.sample = record;
    // The totals so far are the numbers of this zone's first items. They grow only after a zone
    // succeeds, so the zones' ranges follow one another without gaps.
    source.firstGenerator = totals.generatorCount;
    source.firstModulator = totals.modulatorCount;
    Sf2ZoneCounts counts;
    if (!(r = BuildSf2InstrumentZone(ctx, source, zone, sf2.instrumentGenerators, sf2.instrumentModulators, counts))
             .ok())
      return r;
    totals.generatorCount += counts.generatorCount;
    totals.modulatorCount += counts.modulatorCount;
    // The flag stays set once a zone has a class, so it tells whether the bank has one at all.
    if (counts.exclusiveClass == 1) totals.exclusiveClass = 1;
  }
  return r;
}

} // namespace qorv
