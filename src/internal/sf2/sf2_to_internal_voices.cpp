#include "internal/sf2/sf2_to_internal_voices.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <map>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bank/sustain_levels.h"
#include "base/format.h"
#include "platform/work_spread.h"
#include "internal/level_scale.h"
#include "internal/preset_controls.h"
#include "internal/sf2/sf2_number_table.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "samplers/sf2/sf2_units.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

std::int32_t Clamp(std::int64_t v, std::int64_t low, std::int64_t high) {
  return static_cast<std::int32_t>(std::clamp(v, low, high));
}

std::int32_t Digits(std::int32_t n) {
  std::int32_t d = n < 0 ? 2 : 1;
  for (std::int64_t v = std::llabs(n); v >= 10; v /= 10) ++d;
  return d;
}

// The first internal sample by (first index of its source, channels), for
// the channels a voice asks for (1, 2).
class SampleIndex {
public:
  const InternalSample* Find(std::int32_t first, std::int32_t channels) const {
    if (channels != 1 && channels != 2) return nullptr;
    const auto* both = byFirst_.Find(first);
    return both == nullptr ? nullptr : (*both)[static_cast<std::size_t>(channels - 1)];
  }
  // A translation's first indexes are close to 0 and to the count.
  void Reserve(std::size_t count) { byFirst_ = Sf2NumberTable<std::array<const InternalSample*, 2>>(4 * count + 16); }
  void Add(std::int32_t first, std::int32_t channels, const InternalSample* sample) {
    if (channels != 1 && channels != 2) return;
    const InternalSample*& slot = byFirst_.Slot(first)[static_cast<std::size_t>(channels - 1)];
    if (slot == nullptr) slot = sample;
  }

private:
  Sf2NumberTable<std::array<const InternalSample*, 2>> byFirst_;
};

ResultRecord IndexSamples(CallContext& ctx, const std::vector<InternalSample>& samples, SampleIndex* index) {
  index->Reserve(samples.size());
  for (const InternalSample& s : samples) {
    std::int32_t a = -1, b = -1;
    ResultRecord r = DecodeItemRef(ctx, &a, &b, s.sourceNumber);
    if (!r.ok()) return r;
    index->Add(a, s.channels, &s);
  }
  return InitResultRecord();
}

using Counted = Sf2VoiceModulatorMemo::Counted;

// Room for a voice's zone table and modulators, reused from voice to voice.
struct VoiceScratch {
  Sf2ZoneTableView tables;
  Sf2ZoneTableView boundsTables; // of the questions of the bounds that reach the zone otherwise
  Sf2ModulatorList mods;
  std::vector<Counted> counted;
  std::vector<Counted> unvelocitied; // the counted less the velocity's, under a fixed velocity
  // What the last voice's preset zone gave: the instrument it links to, and
  // whether the question of the bounds reaches that instrument through it.
  // A preset's voices come in runs of one preset zone.
  std::int32_t linkZone = -1;
  const Sf2Instrument* linked = nullptr;
  std::array<int, 3> reachAsked{-1, -1, -1}; // preset, instrument, preset zone; preset -1: none yet
  bool reaches = false;
  // Whether the last voice's preset sends its effects from its voices (its
  // second control table's first entry 0).
  const InternalPreset* controlsOf = nullptr;
  bool voiceEffects = false;
};

// The modulators the conversion counts, sorted out once per zone: each
// parameter below walks them again.
using CountedModulators = std::span<const Counted>;

ResultRecord FillVoice(CallContext& ctx, Sf2BankPass pass, const InternalPreset& preset, const SampleIndex& index,
                       VoiceScratch& scratch, InternalVoice& voice, const Sf2VoiceModulatorMemo* countedMemo);

bool IsCounted(CallContext& ctx, const Sf2Modulator& m) {
  return m.status == kSf2Valid && IsModulatorConverted(ctx, m) == 1;
}

// The velocity destinations the sensitivities read, by slot.
constexpr std::array<int, 10> kVelocityDestinations{7, 48, 34, 52, 17, 8, 9, 26, 0, 4};
constexpr std::array<std::int8_t, 64> kVelocitySlot = [] {
  std::array<std::int8_t, 64> slots{};
  slots.fill(-1);
  for (std::size_t i = 0; i < kVelocityDestinations.size(); ++i)
    slots[static_cast<std::size_t>(kVelocityDestinations[i])] = static_cast<std::int8_t>(i);
  return slots;
}();

// What the parameters read of the counted modulators, gathered in one walk
// over them instead of one per parameter.
struct ModulatorSums {
  // The velocity modulators' amounts (halved where bipolar) by destination
  // slot, positive and negative direction apart.
  std::array<std::int64_t, kVelocityDestinations.size()> positive{}, negative{};
  std::int64_t keyTracking = 0; // the key-number modulators of the cutoff, signed
  std::uint64_t realtime = 0;   // bit d: a source other than none, velocity and key modulates destination d
};

ModulatorSums SumModulators(const CountedModulators& mods) {
  ModulatorSums sums;
  for (const Counted& m : mods) {
    std::int64_t amount = m.amount;
    if (m.polarity == 1) amount /= 2;
    if (m.midiCc == 0 && (m.index == 0 || m.index == 2 || m.index == 3)) {
      if (m.index == 2 && m.destination < 64) {
        if (const int slot = kVelocitySlot[m.destination]; slot >= 0)
          (m.direction == 0 ? sums.positive : sums.negative)[static_cast<std::size_t>(slot)] += amount;
      } else if (m.index == 3 && m.destination == kSf2OpInitialFilterFc) {
        sums.keyTracking += m.direction == 1 ? -amount : amount;
      }
    } else if (m.destination < 64) {
      sums.realtime |= std::uint64_t{1} << m.destination;
    }
  }
  return sums;
}

// The key every key of the zone plays as (its fixed key), or -1.
std::int32_t Sf2FixedKeyOf(const Sf2ZoneAmounts& plain) {
  const std::int32_t key = plain.amount[kSf2OpKeynum];
  return key >= 0 && key <= 127 ? key : -1;
}

// What the velocity modulators add to the attenuation, in centibels, at a
// velocity the zone plays every note at (its fixed velocity): the level of
// its every velocity, which no velocity to level then moves.
std::int64_t FixedVelocityCentibels(const CountedModulators& mods, int velocity) {
  double sum = 0;
  for (const Counted& m : mods) {
    if (m.midiCc != 0 || m.index != 2 || m.destination != kSf2OpInitialAttenuation) continue;
    double x = velocity / 127.0;
    if (m.direction == 1) x = 1 - x;
    if (m.polarity == 1) {
      sum += m.amount * (2 * x - 1);
      continue;
    }
    x = std::clamp(x, 0.0, 1.0);
    if (m.curve == 1) x = x >= 1 ? 1 : std::min(1.0, -20.0 / 96 * std::log10((1 - x) * (1 - x)));
    else if (m.curve == 2) x = x <= 0 ? 0 : std::max(0.0, 1 + 20.0 / 96 * std::log10(x * x));
    else if (m.curve == 3) x = x >= 0.5 ? 1 : 0;
    sum += m.amount * x;
  }
  return std::llround(sum);
}

// A fixed velocity plays every note at that velocity's level: its velocity
// modulators turn to the centibels returned, and `counted` becomes
// `without` (the others), so that none follows the velocity. 0 and
// `counted` kept for a zone of no fixed velocity.
std::int64_t AtFixedVelocity(const Sf2ZoneAmounts& plain, std::vector<Counted>& without, CountedModulators& counted) {
  const std::int32_t velocity = plain.amount[kSf2OpVelocity];
  if (velocity < 1 || velocity > 127) return 0;
  const std::int64_t centibels = FixedVelocityCentibels(counted, velocity);
  without.clear();
  for (const Counted& m : counted)
    if (m.midiCc != 0 || m.index != 2) without.push_back(m);
  counted = without;
  return centibels;
}

// Velocity sensitivities 35..43 from the plain modulators.
void VelocityParameters(CallContext& ctx, const ModulatorSums& sums, std::int64_t sampleLength,
                        std::array<std::int32_t, kVoiceParameterCount>& par) {
  struct Row {
    int index, first, second; // slots; second -1 for none
  };
  const Row rows[] = {{35, 0, -1}, {36, 1, -1}, {37, 2, -1}, {38, 3, -1}, {39, 4, -1},
                      {40, 5, -1}, {41, 6, -1}, {42, 7, -1}, {43, 8, 9}};
  for (const Row& row : rows) {
    const auto first = static_cast<std::size_t>(row.first);
    const std::int64_t p1 = sums.positive[first], n1 = sums.negative[first];
    const std::int64_t p2 = row.second < 0 ? 0 : sums.positive[static_cast<std::size_t>(row.second)];
    const std::int64_t n2 = row.second < 0 ? 0 : sums.negative[static_cast<std::size_t>(row.second)];
    std::int64_t s = 0;
    bool negate = false;
    if (row.index == 36 || row.index == 40 || row.index == 43) {
      std::int64_t p = 32768 * p2 + p1, n = 32768 * n2 + n1;
      if (row.index == 40) {
        p = std::min<std::int64_t>(p, 0);
        n = std::min<std::int64_t>(n, 0);
      } else {
        p = std::max<std::int64_t>(p, 0);
        n = std::max<std::int64_t>(n, 0);
      }
      if (std::llabs(n) >= std::llabs(p)) {
        s = n;
      } else {
        s = p;
        negate = true;
      }
    } else {
      s = n1;
      negate = s < 0;
    }
    const std::int64_t a = std::llabs(s);
    std::int64_t value = 0;
    switch (row.index) {
    case 35: value = std::min<std::int64_t>(a, 12000) / 120; break;
    // On the scale the SoundFont writer takes the sensitivity back through:
    // the format's default 960 cB is the whole velocity range both ways.
    case 36:
      value = 100 - AttenuationToLevel(ctx, static_cast<std::int32_t>(std::min<std::int64_t>(a, 960) / 10), 96);
      break;
    case 37: case 42: value = std::min<std::int64_t>(a, 20000) / 200; break;
    case 38: value = std::min<std::int64_t>(a, 3000) / 30; break;
    case 39: value = std::min<std::int64_t>(a, 1000) / 10; break;
    case 40: value = std::min<std::int64_t>(a, 13500) / 135; break;
    case 41:
      value = 100 - AttenuationToLevel(ctx, static_cast<std::int32_t>(std::min<std::int64_t>(a, 960) / 10), 96);
      break;
    default:
      value = sampleLength <= 0
                  ? 0
                  : static_cast<std::int64_t>(static_cast<double>(std::min(a, sampleLength)) /
                                              static_cast<double>(sampleLength) * 100.0);
      break;
    }
    value = std::min<std::int64_t>(value, 100);
    par[static_cast<std::size_t>(row.index)] = static_cast<std::int32_t>(negate ? -value : value);
  }
}

// Filter key tracking (34) from the key-number modulators of the cutoff.
std::int32_t KeyTrackingParameter(const ModulatorSums& sums) {
  const std::int64_t s = sums.keyTracking;
  const std::int64_t a = std::min<std::int64_t>(std::llabs(s), 12000) / 60;
  return static_cast<std::int32_t>(s < 0 ? -a : a);
}

// The realtime-control enables (44..51, 62): 1 where a source other than
// none, velocity and key modulates either destination.
void RealtimeEnableParameters(const ModulatorSums& sums, std::array<std::int32_t, kVoiceParameterCount>& par) {
  const auto realtime = [&](int a, int b) {
    return ((sums.realtime >> a) & 1) != 0 || ((sums.realtime >> b) & 1) != 0 ? 1 : 0;
  };
  par[44] = realtime(17, 17);
  par[45] = realtime(26, 34);
  par[46] = realtime(13, 13);
  par[47] = realtime(10, 10);
  par[48] = realtime(5, 6);
  par[49] = realtime(48, 48);
  par[50] = realtime(8, 8);
  par[51] = realtime(51, 52);
  par[62] = realtime(9, 9);
}

} // namespace

ResultRecord TranslateSf2Voice(CallContext& ctx, const Sf2Bank& bank, const InternalPreset& preset,
                               const std::vector<InternalSample>& samples, InternalVoice& voice) {
  SampleIndex index;
  ResultRecord r = IndexSamples(ctx, samples, &index);
  if (!r.ok()) return r;
  VoiceScratch scratch;
  return FillVoice(ctx, bank, preset, index, scratch, voice, nullptr);
}

namespace {

// The volume envelope. Hold and decay that scale with the key are taken at
// the zone's key of the longest note, so that no key plays shorter than in
// the SoundFont; where the zone spans several keys the report names the
// preset.
void FillEnvelopeParameters(CallContext& ctx, const Sf2ZoneAmounts& plain, InternalVoice& voice) {
  auto& par = voice.parameters;
  const auto C = [&](int op) -> std::int64_t {
    const auto at = static_cast<std::size_t>(op);
    return Sf2InstrumentUnitsOf(plain.op[at], plain.amount[at]);
  };
  const auto P = [&](int op) -> std::int64_t { return plain.amount[static_cast<std::size_t>(op)]; };
  const std::int32_t keyLow = plain.amount[kSf2OpKeyRange], keyHigh = plain.amount2[kSf2OpKeyRange];
  const std::int32_t fixedKey = Sf2FixedKeyOf(plain);
  const auto scaled = [&](int op, int keyOp) -> std::int64_t {
    const std::int64_t perKey = P(keyOp);
    // The keys a preset maps are 21 to 108; a zone of a fixed key plays
    // every key as that one.
    const std::int64_t key =
        fixedKey >= 0 ? fixedKey : std::clamp<std::int64_t>(perKey > 0 ? keyLow : keyHigh, 21, 108);
    const auto at = static_cast<std::size_t>(op);
    return Sf2InstrumentUnitsOf(
        plain.op[at], static_cast<std::int32_t>(std::clamp<std::int64_t>(P(op) + perKey * (60 - key), -32768, 32767)));
  };
  voice.keyScaledEnvelope = (P(39) != 0 || P(40) != 0) && keyLow != keyHigh && fixedKey < 0 ? 1 : 0;
  par[0] = static_cast<std::int32_t>(C(34));
  par[1] = static_cast<std::int32_t>(scaled(35, 39));
  par[2] = static_cast<std::int32_t>(scaled(36, 40));
  par[3] = AttenuationToLevel(ctx, static_cast<std::int32_t>(C(37) / 10), 144) * 1000;
  // The whole percents may take a sustain less than 60 dB down below the
  // level at which a held note ends: it keeps sounding.
  if (C(37) < 600 && !SustainSoundsOn(par[3])) par[3] = kSoundingSustainLevel;
  par[4] = static_cast<std::int32_t>(C(38));
}

// The cents the voice's tuning carries for its keys: a root beyond the
// keyboard lies octaves away on the voicegroup, which the tuning takes back
// where the keys follow it. The targets play 100 cents a key, or one pitch
// for a scale tuning below 50: the pitch that another scale tuning gives a
// zone of one key goes to the tuning; on a zone of more keys it cannot, and
// the voice is marked as one whose keys play off.
std::int32_t KeyPitchCents(const Sf2ZoneAmounts& plain, const Sf2Sample& sample, InternalVoice& voice) {
  const std::int32_t scale = plain.amount[56], overriding = plain.amount[kSf2OpOverridingRootKey];
  const std::int32_t midiRoot = overriding != -1 ? overriding : sample.rootKey;
  // A zone of a fixed key plays that key's pitch on every key: one pitch,
  // as the targets play a voice of one pitch, tuned from the sample's own.
  if (const std::int32_t fixedKey = Sf2FixedKeyOf(plain); fixedKey >= 0) {
    voice.keyScaledPitch = 0;
    voice.keyFixedPitch = 1;
    return scale * (fixedKey - (midiRoot == 255 ? 60 : midiRoot));
  }
  std::int32_t cents = 0;
  if (scale >= 50) (void)Sf2RootOnKeyboard(midiRoot, &cents);
  voice.keyScaledPitch = 0;
  voice.keyFixedPitch = scale < 50 ? 1 : 0;
  if (scale == 0 || scale == 100) return cents;
  const std::int32_t keyLow = plain.amount[kSf2OpKeyRange], keyHigh = plain.amount2[kSf2OpKeyRange];
  const std::int32_t root = midiRoot == 255 ? 60 : midiRoot;
  if (keyLow != keyHigh) {
    voice.keyScaledPitch = 1;
    voice.keyScaleCents = scale;
    voice.keyScaleRoot = root;
    return cents;
  }
  return cents + (scale - (scale >= 50 ? 100 : 0)) * (keyLow - root);
}

// The instrument's name cut to leave room for "_<number>": as "%s_%d"
// formats it (the name up to a NUL), without a format per voice.
void SetVoiceName(const std::string& instrumentName, InternalVoice& voice) {
  const std::int32_t digits = Digits(voice.number);
  const std::size_t keep = static_cast<std::size_t>(std::max(29 - digits, 0));
  const std::string_view name = std::string_view(instrumentName.c_str()).substr(0, keep);
  // Made at its length at once: the name grown piece by piece was copied again.
  std::array<char, 16> number{};
  const auto made = std::to_chars(number.data(), number.data() + number.size(), voice.number);
  voice.name.resize(name.size() + 1 + static_cast<std::size_t>(made.ptr - number.data()));
  char* out = std::copy(name.begin(), name.end(), voice.name.data());
  *out++ = '_';
  std::copy(number.data(), made.ptr, out);
}

// The instrument preset zone `pz` links to (FindSf2ZoneInstrument), kept
// from the voice before where it is the same zone.
const Sf2Instrument* LinkedInstrument(const Sf2Bank& bank, std::int32_t pz, VoiceScratch& scratch, ResultRecord& r) {
  if (scratch.linkZone == pz && scratch.linked != nullptr) {
    r = InitResultRecord();
    return scratch.linked;
  }
  const Sf2Instrument* linked = FindSf2ZoneInstrument(bank, pz, r);
  if (linked != nullptr) {
    scratch.linkZone = pz;
    scratch.linked = linked;
  }
  return linked;
}

// Sf2ReachesThroughOneZone for the first preset zone linking to the
// instrument, kept from the voice before where it asked the same.
bool ReachesThroughZone(CallContext& ctx, Sf2BankPass pass, int p, int inst, int pz, VoiceScratch& scratch) {
  if (const std::array<int, 3> asked{p, inst, pz}; asked != scratch.reachAsked) {
    scratch.reaches = Sf2ReachesThroughOneZone(ctx, pass, p, inst, pz, -1);
    scratch.reachAsked = asked;
  }
  return scratch.reaches;
}

// The voice's own sample: `found` as the zone's offsets and modes move it.
// They are read from the zone's table made for the voice where the question
// of the bounds (through the first preset zone linking to the instrument)
// reaches the zone through the same preset zone, as it mostly does; else from
// the amounts of that question, failing as GetZoneSampleBounds fails.
ResultRecord FillOwnSample(CallContext& ctx, Sf2BankPass pass, const Sf2ScaledRef& ref, const Sf2ZoneAmounts& plain,
                           const InternalSample& found, VoiceScratch& scratch, InternalVoice& voice, int& changed) {
  const int p = ref.preset, inst = ref.instrument;
  if (ReachesThroughZone(ctx, pass, p, inst, ref.presetZone, scratch)) {
    GetZoneSampleBoundsFrom(ctx, plain, found, &voice.ownSample, &changed);
    return InitResultRecord();
  }
  ResultRecord r = InitResultRecord();
  const Sf2ZoneAmounts* first = scratch.boundsTables.Amounts(
      ctx, pass, {.zone = ref.instrumentZone, .level = 'I', .preset = p, .instrument = inst, .apply = 1}, r);
  if (first == nullptr) {
    (void)InitSampleInfo(ctx, found.number, &voice.ownSample);
    return r;
  }
  GetZoneSampleBoundsFrom(ctx, *first, found, &voice.ownSample, &changed);
  return r;
}

ResultRecord FillVoice(CallContext& ctx, Sf2BankPass pass, const InternalPreset& preset, const SampleIndex& index,
                       VoiceScratch& scratch, InternalVoice& voice, const Sf2VoiceModulatorMemo* countedMemo) {
  const Sf2Bank& bank = pass.bank;
  auto& par = voice.parameters;
  std::fill(par.begin(), par.begin() + 60, 0);
  par[60] = par[61] = par[62] = -1;
  Sf2ScaledRef ref;
  ResultRecord r = DecodeScaledRef(ctx, bank, ref, voice.sourcePresetNumber, voice.sourceVoiceNumber);
  if (!r.ok()) return r;
  const std::int32_t p = ref.preset, pz = ref.presetZone, inst = ref.instrument, iz = ref.instrumentZone;
  Sf2ModulatorList& modsScratch = scratch.mods;
  const Sf2ZoneAmounts* kept = scratch.tables.Amounts(
      ctx, pass, {.zone = iz, .level = 'I', .preset = p, .instrument = inst, .apply = 1, .presetZone = pz}, r);
  if (kept == nullptr) return r;
  const Sf2ZoneAmounts& plain = *kept;
  // The counted modulators: as the preset parameters sorted them out, or
  // from the zone's list.
  CountedModulators counted;
  if (countedMemo == nullptr || !countedMemo->Find({p, inst, iz, pz}, counted)) {
    const Sf2ModulatorList* keptMods = ViewSf2ZoneModulators(
        ctx, pass, modsScratch, {.zone = iz, .preset = p, .instrument = inst, .presetZone = pz}, r);
    if (keptMods == nullptr) return r;
    scratch.counted.clear();
    for (const Sf2Modulator& m : *keptMods)
      if (IsCounted(ctx, m)) scratch.counted.push_back(Sf2VoiceModulatorMemo::Of(m));
    counted = scratch.counted;
  }
  // The display units of an entry: the plain entry converted on its own, for
  // the few entries read.
  const auto C = [&](int op) -> std::int64_t {
    const auto at = static_cast<std::size_t>(op);
    return Sf2InstrumentUnitsOf(plain.op[at], plain.amount[at]);
  };
  const auto P = [&](int op) -> std::int64_t { return plain.amount[static_cast<std::size_t>(op)]; };
  const Sf2Sample* played = Sf2SampleNumbered(ctx, bank.samples, static_cast<std::int32_t>(P(kSf2OpSampleId)), r);
  if (played == nullptr) return r;
  const Sf2Sample& sample = *played;
  // A sample of no rate is made as an invalid one (BuildSf2InternalSamples).
  if (sample.status != kSf2Valid || sample.rate == 0) {
    voice.status = kItemEmpty;
    return r;
  }
  bool stereo = false;
  std::int32_t rightChannel = sample.number;
  if ((sample.sampleType == 2 || sample.sampleType == 3) && voice.status != kSf2VoiceAlone) {
    const Sf2Sample* partner = Sf2SampleNumbered(ctx, bank.samples, sample.link, r);
    if (partner == nullptr) return r;
    int answer = 0;
    if (ResultRecord q = CheckSf2StereoPair(ctx, sample, *partner, &answer); !q.ok()) return q;
    stereo = answer == 2;
    if (stereo && sample.sampleType != 2) rightChannel = partner->number;
  }
  voice.status = kItemValid;
  const Sf2Instrument* linked = LinkedInstrument(bank, pz, scratch, r);
  if (linked == nullptr) return r;
  const Sf2Instrument& instrument = *linked;
  if (instrument.status != kSf2Valid) {
    voice.status = kItemEmpty;
    return r;
  }
  SetVoiceName(instrument.name, voice);

  FillEnvelopeParameters(ctx, plain, voice);
  // Both envelopes take the modulation envelope's five entries, converted once.
  const std::array<std::int32_t, 5> envelope{static_cast<std::int32_t>(C(26)), static_cast<std::int32_t>(C(27)),
                                             static_cast<std::int32_t>(C(28)),
                                             static_cast<std::int32_t>(100000 - 100 * C(29)),
                                             static_cast<std::int32_t>(C(30))};
  for (const std::size_t base : {5, 10}) std::copy(envelope.begin(), envelope.end(), par.begin() + base);
  const int modUse = (P(5) != 0) + (P(10) != 0) + (P(13) != 0);
  const int vibUse = P(6) != 0 ? 1 : 0;
  const bool modLfo = modUse >= vibUse;
  // A frequency of 0 or less would divide by 0: it gives the longest period.
  const std::int64_t frequency = std::max<std::int64_t>(C(modLfo ? 22 : 24), 1);
  par[15] = static_cast<std::int32_t>(1000000 / frequency);
  par[16] = static_cast<std::int32_t>(C(modLfo ? 21 : 23));
  par[17] = par[18] = 0;
  par[19] = static_cast<std::int32_t>(C(8));
  par[20] = 100 - AttenuationToLevel(ctx, Clamp(P(9), 0, 960) / 10, 96);
  par[21] = Clamp(static_cast<std::int64_t>(static_cast<double>(std::min<std::int64_t>(std::llabs(P(13)), 160)) / 1.6),
                  0, 100);
  par[22] = Clamp(std::min<std::int64_t>(std::llabs(P(10)), 3400) * 100 / 3400, 0, 100);
  par[23] = Clamp(static_cast<std::int64_t>(
                      static_cast<double>(std::min<std::int64_t>(std::llabs(P(modLfo ? 5 : 6)), 130)) / 1.3),
                  0, 100);
  par[24] = 0;
  const bool velocityFixed = plain.amount[kSf2OpVelocity] >= 1 && plain.amount[kSf2OpVelocity] <= 127;
  const std::int64_t attenuation = P(48) + AtFixedVelocity(plain, scratch.unvelocitied, counted);
  par[25] = static_cast<std::int32_t>((velocityFixed ? Clamp(attenuation, 0, 1440) : attenuation) / 10);
  // The targets whose steps lie between whole dB take the nearest of them
  // from the centibels (CentibelsStandFor).
  voice.attenuationCentibels = Clamp(attenuation, 0, 1440);
  // A preset zone's velocities that miss its instrument zone's leave the
  // zone playing at none: the range is kept empty, its high below its low.
  voice.sourceVelocityLow = std::clamp(plain.amount[kSf2OpVelRange], 0, 127);
  voice.sourceVelocityHigh = std::clamp(plain.amount2[kSf2OpVelRange], 0, 127);
  par[26] = static_cast<std::int32_t>(sample.correction + 100 * P(51) + P(52)) + KeyPitchCents(plain, sample, voice);
  par[27] = static_cast<std::int32_t>(C(33));
  par[28] = stereo ? 0 : static_cast<std::int32_t>(P(17) / 5);
  if (Prefs().FxToVoiceConversion == 1) {
    if (scratch.controlsOf != &preset) {
      ControlTable second{};
      UnpackPresetControlTable(ctx, preset, nullptr, &second);
      scratch.controlsOf = &preset;
      scratch.voiceEffects = second[0] == 0;
    }
    if (scratch.voiceEffects) {
      par[29] = P(15) > 0 ? 1 : 0;
      par[30] = static_cast<std::int32_t>(P(15) * 50 / 1000);
    }
  }
  {
    const std::int64_t a = std::min<std::int64_t>(std::llabs(P(11)), 12000) * 100 / 12000;
    par[31] = static_cast<std::int32_t>(P(11) < 0 ? -a : a);
  }
  par[32] = 1;
  {
    const std::int32_t a =
        Clamp(static_cast<std::int64_t>(static_cast<double>(std::min<std::int64_t>(std::llabs(P(7)), 3400)) / 34.0),
              0, 100);
    par[33] = P(7) < 0 ? -a : a;
  }
  const ModulatorSums sums = SumModulators(counted);
  par[34] = KeyTrackingParameter(sums);
  VelocityParameters(ctx, sums, static_cast<std::int64_t>(sample.end) - static_cast<std::int64_t>(sample.start),
                     par);
  // Display units change only amounts, which the enables do not read.
  RealtimeEnableParameters(sums, par);
  const int classPref = Prefs().ExclusiveClassToTarget;
  par[52] = (classPref == 2 || classPref == 3) && P(kSf2OpExclusiveClass) > 0 ? 1 : 0;
  par[53] = 0;

  const std::int32_t key = stereo ? rightChannel : sample.number;
  const std::int32_t wanted = stereo ? 2 : 1;
  const InternalSample* found = index.Find(key, wanted);
  if (found == nullptr)
    return MakeResult(897, 'F', Format("Inconsistency error. SF2 sample %d not found in Emu sample list.", key));
  par[kVoiceSampleNumber] = found->number;
  par[55] = par[56] = par[57] = 1;
  int changed = 0;
  if (ResultRecord q = FillOwnSample(ctx, pass, ref, plain, *found, scratch, voice, changed); !q.ok()) return q;
  par[kVoiceOwnSampleUsed] = changed;
  par[58] = 1;
  if (voice.ownSample.status != kItemValid) voice.status = kItemInvalid;
  return r;
}

// Voices handed to a worker at a time, and per worker at the least.
constexpr std::size_t kVoicesPerRun = 16;
constexpr std::size_t kVoicesPerWorker = 64;

} // namespace

ResultRecord TranslateSf2Voices(CallContext& ctx, Sf2BankPass pass, const std::vector<PresetNode>& presets,
                                const std::vector<InternalSample>& samples, std::vector<InternalVoice>& voices,
                                Sf2VoiceModulatorMemo* counted) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const given = pass.memo;
  std::int32_t maxVoice = 0, maxPreset = 0;
  for (const InternalVoice& v : voices) maxVoice = std::max(maxVoice, v.number);
  for (const PresetNode& n : presets)
    if (n.preset) maxPreset = std::max(maxPreset, n.preset->number);
  // The first preset of each voice and whether another plays it too, in one
  // walk of the presets (as FindVoicePresets answers for one voice).
  std::vector<std::int32_t> owner(static_cast<std::size_t>(maxVoice) + 1, -1);
  std::vector<int> several(owner.size(), 0);
  for (const PresetNode& n : presets) {
    if (!n.preset || n.preset->status == kItemEmpty) continue;
    std::vector<std::int32_t> played;
    for (const InternalVoicegroup& g : n.preset->voicegroups)
      if (g.status != kItemEmpty)
        for (const std::int32_t v : {g.priVoice, g.secVoice})
          if (v >= 0 && v <= maxVoice) played.push_back(v);
    std::sort(played.begin(), played.end());
    played.erase(std::unique(played.begin(), played.end()), played.end());
    for (const std::int32_t v : played) {
      const auto at = static_cast<std::size_t>(v);
      if (owner[at] == -1)
        owner[at] = n.preset->number;
      else
        several[at] = 1;
    }
  }
  ResultRecord r = InitResultRecord();
  for (const InternalVoice& v : voices) {
    const std::int32_t first = v.number >= 0 ? owner[static_cast<std::size_t>(v.number)] : -1;
    const int more = v.number >= 0 ? several[static_cast<std::size_t>(v.number)] : 0;
    if (first == -1 || more == 1)
      return MakeResult(2552, 'F',
                        Format("Inconsistency error. Unexpected use of a voice. Reasoncode is %d/%d/%d. QORV can not "
                               "continue",
                               v.number, first, more));
  }
  SampleIndex index;
  if (!(r = IndexSamples(ctx, samples, &index)).ok()) return r;
  std::vector<const InternalPreset*> byNumber(static_cast<std::size_t>(maxPreset) + 1, nullptr);
  for (const PresetNode& n : presets)
    if (n.preset && n.preset->number >= 0) byNumber[static_cast<std::size_t>(n.preset->number)] = &*n.preset;
  // Each voice's preset, or nullptr where the voice's use is not as checked
  // above (it fails in its turn).
  std::vector<const InternalPreset*> presetOf(voices.size(), nullptr);
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const std::int32_t number = voices[i].number;
    if (number >= 0 && owner[static_cast<std::size_t>(number)] != -1)
      presetOf[i] = byNumber[static_cast<std::size_t>(owner[static_cast<std::size_t>(number)])];
  }
  // The voices fill independently of each other: a large bank's are spread
  // over several workers, each with its own tables, in runs of a preset's
  // voices mostly.
  std::vector<ResultRecord> results(voices.size());
  plat::WorkQueue queue(voices.size(), kVoicesPerRun);
  const int workers = plat::WorkersFor(voices.size(), kVoicesPerWorker);
  plat::RunOnWorkers(workers, [&](int) {
    // Several workers each keep the tables they ask for in a memo of their
    // own, reading the zones' parts the caller's memo made, and find the
    // counted modulators in the caller's (nothing changes either meanwhile);
    // one works in the caller's.
    CallContext here = ctx;
    std::optional<Sf2GeneratorMemo> own;
    if (workers > 1 || given == nullptr) own.emplace(bank, workers > 1 ? given : nullptr);
    Sf2GeneratorMemo& memo = own.has_value() ? *own : *given;
    std::optional<Sf2VoiceModulatorMemo> countedHere;
    if (workers > 1 && counted != nullptr) countedHere.emplace(memo.Pass(), counted);
    // The lists the presets kept go with their room: clearing a map clears
    // all its buckets, and the walk below clears them at every voice.
    memo.modulatorLists = {};
    memo.globalModulators = {};
    memo.presetLevelModulators.clear();
    memo.bareZoneModulators.clear();
    const InternalPreset* previous = nullptr;
    VoiceScratch scratch;
    std::size_t begin = 0, end = 0;
    while (queue.Next(begin, end))
      for (std::size_t i = begin; i < end; ++i) {
        InternalVoice& v = voices[i];
        // Each voice asks for its own zone's modulators once: none are kept.
        if (!memo.modulatorLists.empty()) memo.modulatorLists.clear();
        const InternalPreset* preset = presetOf[i];
        if (preset == nullptr) {
          const int reason = v.number < 0 ? 1 : 2;
          results[i] = MakeResult(2553, 'F',
                                  Format("Inconsistency error. Unexpected inconsistency in usage of voice by presets. "
                                         "Reasoncode is %d/%d. QORV can not continue",
                                         v.number, reason));
        } else {
          // A preset's voices come one after another: what their lists share
          // is kept while they are filled.
          if (preset != previous) {
            memo.globalModulators.clear();
            memo.presetLevelModulators.clear();
            memo.bareZoneModulators.clear();
          }
          previous = preset;
          results[i] = FillVoice(here, memo.Pass(), *preset, index, scratch, v, countedHere ? &*countedHere : counted);
        }
        if (!results[i].ok()) {
          queue.StopAfter(i);
          break;
        }
      }
  });
  for (const ResultRecord& result : results)
    if (!result.ok()) return result;
  return r;
}

} // namespace qorv
