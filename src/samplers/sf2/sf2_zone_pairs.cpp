/*
 * Compares two zones of a bank in two ways: it grades them as the halves of one stereo sound, and
 * it lists the modulator pairs through which two velocity layers switch or crossfade. The stereo
 * check goes through samples, generators and modulators in that order and stops at the first
 * difference. The layer search needs only velocity ranges and layer modulators, taken from the
 * caller where supplied and otherwise read through the bank pass.
 */
#include "samplers/sf2/sf2_zone_pairs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {
namespace {

// Two modulators share a key when the destination and the raw bytes of both sources agree. The
// transform is left out, so modulators with equal keys can still differ.
bool SameKey(const Sf2Modulator& a, const Sf2Modulator& b) {
  return a.destination == b.destination && a.source.rawLow == b.source.rawLow &&
         a.source.rawHigh == b.source.rawHigh && a.amountSource.rawLow == b.amountSource.rawLow &&
         a.amountSource.rawHigh == b.amountSource.rawHigh;
}

// Every modulator of `from` has its counterpart in `to` with equal contents.
bool Matches(CallContext& ctx, const Sf2ModulatorList& from, const Sf2ModulatorList& to) {
  for (const Sf2Modulator& a : from) {
    // The first modulator with the key is taken, so two entries of `from` can land on the same one
    // in `to`. With keys {k, k} against {k, m} and equal contents this direction succeeds, and
    // only the reverse call notices m.
    auto b = std::find_if(to.begin(), to.end(), [&](const Sf2Modulator& m) { return SameKey(a, m); });
    int same = 0;
    // The flag stays 0 when there is no counterpart, so a missing modulator and a differing one
    // give the same answer.
    if (b != to.end()) (void)CompareSf2Modulators(ctx, a, *b, &same);
    if (same == 0) return false;
  }
  return true;
}

bool LayerModulator(const Sf2Modulator& m) {
  // Amount source bytes of 0 and 0 select no controller, so the main source alone drives the
  // attenuation.
  return m.status == kSf2Valid && m.destination == kSf2OpInitialAttenuation && m.transform.index == 0 &&
         m.amountSource.rawLow == 0 && m.amountSource.rawHigh == 0;
}

// The two sides of one stereo sample with equal settings (what the stereo
// pair check answers 2 for), without its comparison of two samples that
// are one, names and all.
bool EqualStereoSides(const Sf2Sample& a, const Sf2Sample& b) {
  const bool sides = (a.sampleType == 2 && b.sampleType == 3) || (a.sampleType == 3 && b.sampleType == 2);
  // The link has to run both ways; a link from one side only makes no pair.
  if (!sides || a.link != b.number || b.link != a.number) return false;
  // Lengths are compared, not positions, because the two sides lie at different places in the
  // sample data: 1000 to 5000 and 6000 to 10000 are both 4000 points.
  const auto loop = [](const Sf2Sample& s) { return static_cast<std::int64_t>(s.loopEnd) - s.loopStart; };
  return a.status == b.status && a.end - a.start == b.end - b.start && loop(a) == loop(b) && a.rate == b.rate &&
         a.rootKey == b.rootKey && a.correction == b.correction && a.romFlag == b.romFlag;
}

} // namespace

ResultRecord CheckSf2StereoZonePair(CallContext& ctx, Sf2BankPass pass, int presetA, int instrumentA, int zoneA,
                                    int presetB, int instrumentB, int zoneB, int* result) {
  // The answer only rises, from 0 to 1 to 2, and done() stores it on every way out. A 1 can
  // therefore come with a list that could not be read, so the caller has to look at the record
  // too.
  int out = 0;
  auto done = [&](ResultRecord r) {
    if (result != nullptr) *result = out;
    return r;
  };
  if (presetA != presetB || instrumentA != instrumentB) return done(InitResultRecord());
  ResultRecord r = InitResultRecord();
  const Sf2Sample* a = FindSf2ZoneSample(pass, zoneA, r);
  if (a == nullptr) return done(r);
  const Sf2Sample* b = FindSf2ZoneSample(pass, zoneB, r);
  if (b == nullptr) return done(r);
  if (!EqualStereoSides(*a, *b)) return done(r);
  out = 1;
  Sf2GeneratorList scratchA;
  Sf2GeneratorList scratchB;
  const Sf2GeneratorList* ga = ViewSf2ZoneGenerators(ctx, pass, scratchA,
                                                     {.zone = zoneA, .preset = presetA, .instrument = instrumentA}, r);
  if (ga == nullptr) return done(r);
  const Sf2GeneratorList* gb = ViewSf2ZoneGenerators(ctx, pass, scratchB,
                                                     {.zone = zoneB, .preset = presetB, .instrument = instrumentB}, r);
  if (gb == nullptr) return done(r);
  for (std::size_t op = 0; op < ga->size() && op < gb->size(); ++op) {
    // Pan and sample naturally differ between the two sides of a stereo sound, so they must not
    // turn a 2 into a 1.
    if (op == kSf2OpPan || op == kSf2OpInstrument || op == kSf2OpSampleId) continue;
    int same = 0;
    (void)CompareSf2Generators(ctx, (*ga)[op], (*gb)[op], &same);
    if (same == 0) return done(r);
  }
  Sf2ModulatorList scratchModsA;
  Sf2ModulatorList scratchModsB;
  const Sf2ModulatorList* ma = ViewSf2ZoneModulators(ctx, pass, scratchModsA,
                                                     {.zone = zoneA, .preset = presetA, .instrument = instrumentA}, r);
  if (ma == nullptr) return done(r);
  const Sf2ModulatorList* mb = ViewSf2ZoneModulators(ctx, pass, scratchModsB,
                                                     {.zone = zoneB, .preset = presetB, .instrument = instrumentB}, r);
  if (mb == nullptr) return done(r);
  // The size test catches a repeated modulator, which both directions of Matches would accept, as
  // with {k, k} against {k}.
  if (ma->size() != mb->size() || !Matches(ctx, *ma, *mb) || !Matches(ctx, *mb, *ma)) return done(r);
  out = 2;
  return done(r);
}

ResultRecord FindSf2VelocityLayerPairs(CallContext& ctx, Sf2BankPass pass, int preset, int instrumentA, int zoneA,
                                       int instrumentB, int zoneB, Sf2ZoneInfoList& out, int* count) {
  if (count != nullptr) *count = 0;
  const ResultRecord r = FindSf2VelocityLayerPairsOf(ctx, pass, preset, {.instrument = instrumentA, .zone = zoneA},
                                                     {.instrument = instrumentB, .zone = zoneB}, out);
  if (r.ok() && count != nullptr) *count = static_cast<int>(out.size());
  return r;
}

ResultRecord FindSf2VelocityLayerPairsOf(CallContext& ctx, Sf2BankPass pass, int preset, const Sf2LayerZone& layerA,
                                         const Sf2LayerZone& layerB, Sf2ZoneInfoList& out) {
  // The old records go before anything is read, so a failed question leaves no pairs of an earlier
  // call behind.
  FreeSf2ZoneInfoList(ctx, out);
  ResultRecord r = InitResultRecord();
  // The velocity ranges, then the lists, asked in that order where not known.
  std::array<Sf2Generator, 2> ranges;
  for (std::size_t i = 0; i < 2; ++i) {
    const Sf2LayerZone& z = i == 0 ? layerA : layerB;
    // Only the two amounts of a known range are filled in, since nothing else of the entry is read
    // below.
    if (z.velocities != nullptr) {
      ranges[i].amount = (*z.velocities)[0];
      ranges[i].amount2 = (*z.velocities)[1];
      continue;
    }
    const Sf2ZoneQuestion asked{.zone = z.zone, .level = 'I', .preset = preset, .instrument = z.instrument, .apply = 1};
    if (!(r = CollectSf2ZoneGenerator(ctx, pass, ranges[i], kSf2OpVelRange, asked, 'I')).ok()) return r;
  }
  const int lowA = ranges[0].amount;
  const int highA = ranges[0].amount2;
  const int lowB = ranges[1].amount;
  const int highB = ranges[1].amount2;
  // The layer modulators of each, where not known picked out of its list.
  std::vector<Sf2LayerModulator> picked;
  // Offsets are kept rather than spans, because picking the second layer can reallocate `picked`
  // and leave a span of the first dangling.
  std::array<std::pair<std::uint32_t, std::uint32_t>, 2> at{};
  for (std::size_t i = 0; i < 2; ++i) {
    const Sf2LayerZone& z = i == 0 ? layerA : layerB;
    // A layer store takes precedence over a modulator list, and no question is asked for it.
    if (z.layerStore != nullptr) continue;
    // The scratch list ends with this turn of the loop, so what is needed later is copied into
    // `picked`.
    Sf2ModulatorList scratch;
    const Sf2ModulatorList* m = z.modulators;
    if (m == nullptr &&
        (m = ViewSf2ZoneModulators(ctx, pass, scratch,
                                   {.zone = z.zone, .preset = preset, .instrument = z.instrument}, r)) == nullptr)
      return r;
    at[i].first = static_cast<std::uint32_t>(picked.size());
    CollectSf2LayerModulators(*m, picked);
    at[i].second = static_cast<std::uint32_t>(picked.size()) - at[i].first;
  }
  const auto layersOf = [&](const Sf2LayerZone& z, std::size_t i) {
    if (z.layerStore != nullptr) return std::span<const Sf2LayerModulator>(*z.layerStore).subspan(z.layers.first, z.layers.second);
    return std::span<const Sf2LayerModulator>(picked).subspan(at[i].first, at[i].second);
  };
  // The spans are taken only here, once `picked` has stopped growing.
  const std::span<const Sf2LayerModulator> layersA = layersOf(layerA, 0), layersB = layersOf(layerB, 1);
  for (const Sf2LayerModulator& a : layersA) {
    for (const Sf2LayerModulator& b : layersB) {
      // Index and MIDI flag count together: the same index names a different source with the flag
      // than without it.
      if (a.index != b.index || a.midiCc != b.midiCc) continue;
      int kind = 0;
      int side = 0;
      // Ranges without a common velocity make a switch whatever the directions are, and the side
      // is the upper layer: 0 to 63 against 64 to 127 gives kind 2, side 2.
      if (lowA > highB || lowB > highA) {
        kind = 2;
        side = lowA > highB ? 1 : 2;
      } else if (a.direction != b.direction) {
        // Both ends are inclusive, hence the added 1. Ranges 0 to 100 and 30 to 127 overlap by 71,
        // and a quarter of 101 + 98 is 49, so they crossfade; 0 to 80 and 60 to 127 overlap by 21,
        // below 149 / 4 = 37, and make no pair.
        const int overlap = std::max(0, std::min(highA, highB) - std::max(lowA, lowB) + 1);
        const int widths = (highA - lowA + 1) + (highB - lowB + 1);
        if (overlap >= widths / 4) {
          kind = 1;
          side = a.direction == 1 ? 1 : 2;
        }
      }
      // Overlapping layers with the same direction, or with too little overlap, leave no record.
      if (kind == 0) continue;
      Sf2ZoneInfoRecord rec = NewSf2ZoneInfoRecord(ctx);
      rec.zone = -1;
      rec.words.fill(-1);
      rec.words[0] = kind;
      rec.words[1] = side;
      rec.words[2] = a.index;
      rec.words[3] = a.midiCc;
      rec.words[4] = a.number;
      rec.words[5] = b.number;
      out.push_back(rec);
    }
  }
  return r;
}

void CollectSf2LayerModulators(const Sf2ModulatorList& list, std::vector<Sf2LayerModulator>& out) {
  for (const Sf2Modulator& m : list)
    if (LayerModulator(m))
      out.push_back({.number = m.number, .index = m.source.index, .midiCc = m.source.midiCc,
                     .direction = m.source.direction});
}

} // namespace qorv
