/*
 * Turns internal voice and preset parameters into Emulator III field values, and those field
 * values into byte codes. Each converter does one of the two per call: mode 'P' packs the fields
 * into `out`, any other mode fills the fields from the source, so a voice is converted first and
 * packed afterwards. The two halves meet in the ladders, tables whose index is the code and whose
 * entry is the value. Converting mostly snaps to a ladder entry because packing looks for an exact
 * match and answers with an inconsistency when there is none.
 */
#include "samplers/emu3/emu3_value_converters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "bank/sustain_levels.h"
#include "base/format.h"
#include "samplers/emu3/emu3_ladders.h"

namespace qorv {

namespace {

using Ladder = std::array<std::int32_t, 256>;
constexpr int kConverterEsiCode = 9;

bool Packing(char mode) { return mode == 'P'; }

// The first code of codes 0..count-1 that holds the value, or -1.
int FindCode(const Ladder& table, int count, std::int32_t value) {
  // Where several codes hold the same value the lowest is packed.
  for (int c = 0; c < count; ++c)
    if (table[static_cast<std::size_t>(c)] == value) return c;
  return -1;
}

// The nearest allowed value of codes a..b (ascending values), halfway taking
// the lower. `compare` maps a ladder value to the scale of x.
std::int32_t Nearest(const Ladder& table, int a, int b, std::int64_t x,
                     const std::function<std::int64_t(std::int32_t)>& compare = nullptr) {
  auto at = [&](int c) { return table[static_cast<std::size_t>(c)]; };
  auto cmp = [&](int c) { return compare ? compare(at(c)) : static_cast<std::int64_t>(at(c)); };
  // Values outside the ladder's span are held at its ends, so the search below deals only with
  // values strictly between them.
  if (x <= cmp(a)) return at(a);
  if (x >= cmp(b)) return at(b);
  for (int i = a; i < b; ++i) {
    const std::int64_t lo = cmp(i), hi = cmp(i + 1);
    // The half gap is an integer: with neighbours 10 and 15 it is 2, so 12 goes to 10 and 13 to
    // 15. Equal neighbours cannot enclose x and are passed over.
    if (lo < x && x <= hi) return x - lo > (hi - lo) / 2 ? at(i + 1) : at(i);
  }
  return at(b);
}

ResultRecord Inconsistency(int code, const char* what, std::int32_t value) {
  return MakeResult(code, 'F', Format("Inconsistency error. %s %d not allowed.", what, value));
}

// A position past the end of `out` is dropped silently, so a short span loses codes without a
// failure. Only the low 8 bits are stored.
void Put(std::span<std::uint8_t> out, std::size_t at, int code) {
  if (at < out.size()) out[at] = static_cast<std::uint8_t>(code);
}

std::int32_t Param(const InternalVoice& v, int n) { return v.parameters[static_cast<std::size_t>(n)]; }

// The other ladders are the same for every voice too: each is made once
// (their builders only fill tables).
struct SharedLadders {
  Ladder lfoFrequency{}, lfoPeriod{}, hold{}, level{}, cutoff{}, tune{}, delay{}, pan{}, percent{}, track{},
      portamento{};
};
const SharedLadders& Ladders() {
  // Built on the first call, with a context of its own so that the tables do not depend on which
  // caller came first. The reference stays valid until the program ends.
  static const SharedLadders made = [] {
    CallContext ctx;
    SharedLadders l;
    (void)BuildLfoRateLadder(ctx, 'F', l.lfoFrequency);
    (void)BuildLfoRateLadder(ctx, 'P', l.lfoPeriod);
    (void)BuildHoldTimeLadder(ctx, l.hold);
    (void)BuildLevelLadder(ctx, l.level);
    (void)BuildFilterCutoffLadder(ctx, -1, l.cutoff);
    (void)BuildFineTuneLadder(ctx, l.tune);
    (void)BuildVoiceDelayLadder(ctx, l.delay);
    (void)BuildPanLadder(ctx, l.pan);
    (void)BuildSignedPercentLadder(ctx, l.percent);
    (void)BuildFilterTrackLadder(ctx, l.track);
    (void)BuildPortamentoLadder(ctx, l.portamento);
    return l;
  }();
  return made;
}

} // namespace

// Handles one envelope per call: 0 is the VCA's, 1 the VCF's, any other number the auxiliary one.
// Its five segments stand in the order of kLetters in the ladders, the target and the packed bytes
// alike.
ResultRecord ConvertEnvelope(CallContext& ctx, const InternalVoice& source, EiiiVoice* voice,
                             std::span<std::uint8_t> out, char mode, int envelope, int) {
  std::array<std::int32_t, 5>& target =
      envelope == 0 ? voice->vcaEnvelope : (envelope == 1 ? voice->vcfEnvelope : voice->auxEnvelope);
  // The segments' ladders are the same for every voice: made once.
  static constexpr std::array<char, 5> kLetters{'A', 'H', 'D', 'S', 'R'};
  static const std::array<Ladder, 5> kLadders = [&ctx] {
    std::array<Ladder, 5> made{};
    for (std::size_t i = 0; i < 5; ++i) (void)BuildEnvelopeSegmentLadder(ctx, kLetters[i], made[i]); // tables only
    return made;
  }();
  const std::array<Ladder, 5>& ladders = kLadders;
  if (Packing(mode)) {
    // All five codes are found before the first byte is written, so a value off its ladder leaves
    // `out` untouched.
    std::array<int, 5> codes{};
    for (std::size_t i = 0; i < 5; ++i) {
      codes[i] = FindCode(ladders[i], 128, target[i]);
      if (codes[i] < 0) return Inconsistency(750, "Envelope value", target[i]);
    }
    for (std::size_t i = 0; i < 5; ++i) Put(out, i, codes[i]);
    return InitResultRecord();
  }
  // Each envelope owns five consecutive source parameters: 0..4, 5..9 and 10..14.
  const int first = envelope == 0 ? 0 : (envelope == 1 ? 5 : 10);
  // With parameter 58 at 0 the auxiliary envelope's own parameters are ignored and its segments
  // set to 0.
  if (first == 10 && Param(source, 58) == 0) {
    target.fill(0);
    return InitResultRecord();
  }
  for (std::size_t i = 0; i < 5; ++i) {
    std::int32_t x = Param(source, first + static_cast<int>(i));
    // -1 is not a time or level to be matched: it selects the entry of the last code, 127.
    if (x == -1) {
      target[i] = ladders[i][127];
      continue;
    }
    if (i == 3) {
      // Sustains are thousandths of a percent; the half gap is taken whole.
      // The volume envelope's keeps the level's side of the depth at which
      // a held note ends.
      const Ladder& l = ladders[i];
      // Stays 127 when x is at or above the top entry, as neither branch below then applies.
      std::size_t code = 127;
      if (x <= 1000LL * l[0]) code = 0;
      else if (x < 1000LL * l[127])
        for (std::size_t c = 0; c < 127; ++c) {
          const std::int64_t lo = 1000LL * l[c], hi = 1000LL * l[c + 1];
          if (lo < x && x <= hi) {
            // With neighbours 50 and 53 the half gap is 3 / 2 = 1, scaled to 1000: a sustain of
            // 51000 stays at 50 while 51001 goes up to 53.
            const std::int64_t half = (l[c + 1] - l[c]) / 2 * 1000LL;
            code = x - lo > half ? c + 1 : c;
            break;
          }
        }
      if (envelope == 0) code = SustainStepOnItsSide(x, code, 128, [&l](std::size_t c) { return 1000 * l[c]; });
      target[i] = l[code];
      continue;
    }
    // The hold segment is matched as it stands; attack, decay and release go through
    // MapEnvelopeTime first.
    if (i != 1) {
      ResultRecord r = MapEnvelopeTime(ctx, x, &x, 1);
      // Segments before this one have already been written to the voice when this returns.
      if (!r.ok()) return r;
    }
    target[i] = Nearest(ladders[i], 0, 127, x);
  }
  return InitResultRecord();
}

// Packing here writes each byte as soon as its code is found, so a failure on a later value leaves
// the earlier bytes in `out`.
ResultRecord ConvertLfo(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                        std::span<std::uint8_t> out, char mode, int) {
  const Ladder &frequency = Ladders().lfoFrequency, &period = Ladders().lfoPeriod, &hold = Ladders().hold,
               &level = Ladders().level;
  if (Packing(mode)) {
    // lfoRateCode holds a period from the ladder, not a code; the code is looked up only here.
    // lfoRate is not used for packing.
    const int rate = FindCode(period, 128, voice->lfoRateCode);
    if (rate < 0) return Inconsistency(751, "LFO Period", voice->lfoRateCode);
    Put(out, 0, rate);
    const int delay = FindCode(hold, 128, voice->lfoDelay);
    if (delay < 0) return Inconsistency(752, "LFO Delay", voice->lfoDelay);
    Put(out, 1, delay);
    const int variation = FindCode(level, 128, voice->lfoVariation);
    if (variation < 0) return Inconsistency(753, "LFO Variation", voice->lfoVariation);
    Put(out, 2, variation);
    Put(out, 3, voice->lfoWaveform);
    return InitResultRecord();
  }
  // Periods descend with the code; halfway takes the shorter period.
  const std::int32_t x = Param(source, 15);
  int code = 0;
  // The ends are settled first: the last code has the shortest period, code 0 the longest.
  if (x <= period[127]) code = 127;
  else if (x >= period[0]) code = 0;
  else
    for (int i = 0; i < 127; ++i) {
      const std::int32_t hi = period[static_cast<std::size_t>(i)], lo = period[static_cast<std::size_t>(i + 1)];
      if (lo < x && x <= hi) {
        // With periods 100 and 91 the half gap is 4: 95 lies 4 above the shorter one and takes it,
        // 96 takes 100.
        code = x - lo > (hi - lo) / 2 ? i : i + 1;
        break;
      }
    }
  // Frequency and period are taken at the same code, which keeps the two fields in step.
  voice->lfoRate = frequency[static_cast<std::size_t>(code)];
  voice->lfoRateCode = period[static_cast<std::size_t>(code)];
  voice->lfoDelay = Nearest(hold, 0, 127, Param(source, 16));
  voice->lfoVariation = Nearest(level, 0, 127, Param(source, 17));
  static constexpr std::array<std::int32_t, 4> kWaveforms{1, 2, 3, 0};
  const std::int32_t w = Param(source, 18);
  // Source waveforms 0, 1, 2, 3 become 1, 2, 3, 0; any other number becomes 0 as well.
  voice->lfoWaveform = w >= 0 && w <= 3 ? kWaveforms[static_cast<std::size_t>(w)] : 0;
  return InitResultRecord();
}

ResultRecord ConvertFilter(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                           std::span<std::uint8_t> out, char mode, int samplerCode) {
  const Ladder &cutoff = Ladders().cutoff, &level = Ladders().level;
  // The second number in the message tells which value failed: 0 the cutoff, 1 the resonance.
  auto failed = [](std::int32_t value, int which) {
    return MakeResult(754, 'F', Format("Inconsistency error. Filter value %d (%d) not allowed.", value, which));
  };
  if (Packing(mode)) {
    const int c = FindCode(cutoff, 256, voice->vcfCutoff);
    if (c < 0) return failed(voice->vcfCutoff, 0);
    Put(out, 0, c);
    const int q = FindCode(level, 128, voice->vcfResonance);
    if (q < 0) return failed(voice->vcfResonance, 1);
    Put(out, 1, q);
    // The filter type is stored as it is, with no ladder to check it against.
    Put(out, 2, voice->filterType);
    return InitResultRecord();
  }
  // For this sampler code, a source that carries its own filter type has type and cutoff copied
  // unchanged. The cutoff is not snapped, so packing fails with 754 unless it is already a ladder
  // value.
  if (samplerCode == kConverterEsiCode && Param(source, 60) != -1) {
    voice->vcfCutoff = Param(source, 61);
    voice->filterType = Param(source, 60);
  } else {
    voice->filterType = 18;
    const std::int32_t x = Param(source, 19);
    if (x <= 10040) {
      voice->vcfCutoff = Nearest(cutoff, 0, 255, x);
    } else {
      // Above 10040 Hz the internal scale is compressed by 6.4.
      voice->vcfCutoff = Nearest(cutoff, 0, 255, x, [](std::int32_t v) {
        // The ladder is brought to the source's scale, not x to the ladder's: an entry of 16500
        // compares as 6460 / 6.4 = 1009 (truncated) + 10040 = 11049. The field still receives the
        // uncompressed entry.
        return static_cast<std::int64_t>(std::trunc((v - 10040) / 6.4)) + 10040;
      });
    }
  }
  voice->vcfResonance = Nearest(level, 0, 127, Param(source, 20));
  return InitResultRecord();
}

// Treats the four LFO amounts alike, source parameters 21..24 going to lfoAmount 0..3 and from
// there to bytes 0..3.
ResultRecord ConvertLfoRouting(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                               std::span<std::uint8_t> out, char mode, int) {
  const Ladder& level = Ladders().level;
  for (std::size_t i = 0; i < 4; ++i) {
    if (Packing(mode)) {
      const int c = FindCode(level, 128, voice->lfoAmount[i]);
      if (c < 0) return Inconsistency(755, "LFO Routing value", voice->lfoAmount[i]);
      Put(out, i, c);
    } else {
      // Raised by 1.3 and truncated before matching: 55 becomes 71. Products above the level
      // ladder's top are held at its last entry.
      const auto x = static_cast<std::int64_t>(std::trunc(Param(source, 21 + static_cast<int>(i)) * 1.3));
      voice->lfoAmount[i] = Nearest(level, 0, 127, x);
    }
  }
  return InitResultRecord();
}

// Converts four values that are packed together as level, tuning, delay and pan in bytes 0..3. The
// tuning flag may be null and matters only when converting.
ResultRecord ConvertLevelTuningDelayPan(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                                        std::span<std::uint8_t> out, char mode, int, int* tuningCompatible) {
  const Ladder &level = Ladders().level, &tune = Ladders().tune, &delay = Ladders().delay, &pan = Ladders().pan;
  if (Packing(mode)) {
    const int l = FindCode(level, 128, voice->vcaLevel);
    if (l < 0) return Inconsistency(756, "VCA Level value", voice->vcaLevel);
    Put(out, 0, l);
    const int t = FindCode(tune, 256, voice->voiceTuning);
    if (t < 0) return Inconsistency(757, "Voice tuning value", voice->voiceTuning);
    Put(out, 1, t);
    const int d = FindCode(delay, 256, voice->voiceDelay);
    if (d < 0) return Inconsistency(758, "Voice delay value", voice->voiceDelay);
    Put(out, 2, d);
    const int p = FindCode(pan, 128, voice->vcaPan);
    if (p < 0) return Inconsistency(759, "VCA panning value", voice->vcaPan);
    Put(out, 3, p);
    return InitResultRecord();
  }
  // The flag is only ever cleared here, so the caller sets it beforehand and can carry it across
  // several voices.
  auto clearFlag = [&] {
    if (tuningCompatible != nullptr) *tuningCompatible = 0;
  };
  voice->vcaLevel = Nearest(level, 0, 127, Param(source, 25));
  // The source counts whole cents, the ladder tenths of a cent.
  const std::int64_t x = 10LL * Param(source, 26);
  // Codes 0..64 are searched for tunings from 0 up and 192..255 for those below, each stretch on
  // its own because Nearest needs ascending values.
  voice->voiceTuning = x >= 0 ? Nearest(tune, 0, 64, x) : Nearest(tune, 192, 255, x);
  // What the ladder could not hold: -2.4 cents is x = -24, and held as -25 it leaves 1.
  // FindEiiiKeysOutOfReach adds this back to get the tuning the source asked for.
  voice->tuningBeyond = static_cast<std::int32_t>(x - voice->voiceTuning);
  // In tenths of a cent: only a tuning held so far from the voice's that it
  // plays out of tune clears the flag, not one of -2.4 cents made -2.5.
  if (std::llabs(x - voice->voiceTuning) >= 10LL * kHeldTuningCents) clearFlag();
  voice->voiceDelay = Nearest(delay, 0, 255, Param(source, 27));
  const std::int32_t p = Param(source, 28);
  // Each side has its own stretch of codes, and code 63 between them is in neither search.
  voice->vcaPan = p >= 0 ? Nearest(pan, 64, 127, p) : Nearest(pan, 0, 62, p);
  return InitResultRecord();
}

// Letter 'F' selects the filter envelope's amount and source parameter 31; any other letter
// selects the auxiliary one and parameter 33.
ResultRecord ConvertEnvelopeAmount(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                                   std::span<std::uint8_t> out, char mode, char letter, int) {
  const Ladder& percent = Ladders().percent;
  std::int32_t& field = letter == 'F' ? voice->vcfEnvelopeAmount : voice->auxEnvelopeAmount;
  if (Packing(mode)) {
    const int c = FindCode(percent, 256, field);
    if (c < 0) return Inconsistency(759, "Envelope amount value", field);
    Put(out, 0, c);
    return InitResultRecord();
  }
  // Limited but not matched to the ladder: the exact match takes place at packing, which answers
  // 759 for a value the ladder lacks.
  field = std::clamp(Param(source, letter == 'F' ? 31 : 33), -100, 100);
  return InitResultRecord();
}

ResultRecord ConvertFilterTrack(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                                std::span<std::uint8_t> out, char mode, int) {
  const Ladder& track = Ladders().track;
  if (Packing(mode)) {
    const int c = FindCode(track, 256, voice->vcfKeyboardTracking);
    if (c < 0) return Inconsistency(760, "Filter track value", voice->vcfKeyboardTracking);
    Put(out, 0, c);
    return InitResultRecord();
  }
  // 99 and -99 lie between segments and are never produced.
  const std::int32_t x = Param(source, 34);
  // Four stretches of codes are searched separately, since the ladder as a whole does not ascend:
  // 0..62 up to 98, 64..127 above 100, 194..255 down to -98 and 129..192 from -100 down. A source
  // value of 99 becomes 100, and -99 becomes -100.
  std::int32_t v = 0;
  if (x >= 0) v = x <= 98 ? Nearest(track, 0, 62, x) : (x <= 100 ? 100 : Nearest(track, 64, 127, x));
  else v = x >= -98 ? Nearest(track, 194, 255, x) : (x > -100 ? -100 : Nearest(track, 129, 192, x));
  voice->vcfKeyboardTracking = v;
  return InitResultRecord();
}

// Nine amounts, source parameters 35..43, keep their order in velocityAmount and in the packed
// bytes.
ResultRecord ConvertVelocityRouting(CallContext&, const InternalVoice& source, EiiiVoice* voice,
                                    std::span<std::uint8_t> out, char mode, int) {
  const Ladder& percent = Ladders().percent;
  for (std::size_t i = 0; i < 9; ++i) {
    if (Packing(mode)) {
      const int c = FindCode(percent, 256, voice->velocityAmount[i]);
      if (c < 0) return Inconsistency(761, "Velocity routing value", voice->velocityAmount[i]);
      Put(out, i, c);
    } else {
      // The level, panning and sample start amounts keep their scale.
      const double scale = i == 1 || i == 4 || i == 8 ? 1.0 : 1.2;
      // Truncation is towards zero, so both signs lose alike: 33 becomes 39 and -33 becomes -39. A
      // source of 90 gives 108 and is held at 100.
      const auto x = static_cast<std::int64_t>(std::trunc(Param(source, 35 + static_cast<int>(i)) * scale));
      voice->velocityAmount[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -100, 100));
    }
  }
  return InitResultRecord();
}

// The two modes differ in reach: packing writes the one value that `index` selects, to byte 0,
// while converting fills both values and ignores `index`.
ResultRecord ConvertPortamento(CallContext&, const InternalPreset& source, EiiiPreset* preset,
                               std::span<std::uint8_t> out, char mode, int index, int) {
  const Ladder& ladder = Ladders().portamento;
  if (Packing(mode)) {
    const std::int32_t value = preset->portamento[index == 0 ? 0 : 1];
    const int c = FindCode(ladder, 128, value);
    if (c < 0) return Inconsistency(748, "Portamento value", value);
    Put(out, 0, c);
    return InitResultRecord();
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const std::int32_t x = source.parameters[i == 0 ? 53 : 55];
    // Both limits are written as they stand, without a search, so packing relies on the ladder
    // holding 0 and 32738 within its first 128 codes.
    preset->portamento[i] = x <= 0 ? 0 : (x >= 32738 ? 32738 : Nearest(ladder, 0, 127, x));
  }
  return InitResultRecord();
}

} // namespace qorv
