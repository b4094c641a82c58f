/*
 * Answers what a sampler permits of its samples and keys: reserved memory, rates, margins around
 * the data and how far a sample may be transposed. Rates and reservations come from one constant
 * table, while the margins are asked of the sampler's family. ChooseSampleRateForMemory joins
 * these to find a rate that fits the memory, and the Emax functions combine reach and keyboard
 * range to choose root keys or to find keys out of reach. BuildVoiceGroups stands apart and recuts
 * a list of key groups so that it covers the keyboard.
 */
#include "bank/sample_limits.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/memory_options.h"
#include "catalogue/sample_rates.h"
#include "catalogue/sampler_types.h"
#include "records/sampler_family.h"

namespace qorv {
namespace {

// The ladders must stay in ascending order: their ends are reported as the lowest and highest
// rate, and the rate choice walks them in that order.
constexpr int kEmaxIRates[] = {10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100};
constexpr int kEmaxIIRates[] = {10000, 15625, 20000, 22050, 27778, 31250, 39063, 41667, 44100};
constexpr int kEmuIIRates[] = {27778};

// What a sampler type of these families allows of its samples' memory and
// rates; every other type has no rates of its own here.
struct SampleRateRules {
  // The table is searched by this type; kSamplerNone stands in the fallback entry.
  SamplerType samplerType = kSamplerNone;
  // Sample words kept free at the end of the memory; with
  // reservedWhenCompressed only in compressed mode.
  int reservedWords = 0;
  // When false, the reserved words apply in both modes.
  bool reservedWhenCompressed = false;
  // The rates are stored as the Emax's rate codes; otherwise as their
  // place in the ladder.
  bool emaxRateCodes = false;
  // The spans point at the constant arrays above and own nothing. An empty `rates` means that no
  // ladder is known here, an empty `uncompressedRates` that one ladder serves both modes.
  std::span<const int> rates{};
  // The ladder outside the compressed mode, where it differs.
  std::span<const int> uncompressedRates{};
  // A key area transposes upward over the whole keyboard, not only as far
  // as the Emax-I's rate allows.
  bool transposesWholeSpan = false;
};

constexpr SampleRateRules kNoSampleRateRules{};

// The Emax-I shares the Emax-II ladder in compressed mode, which adds 39063, and has its own
// without it. Fields left out keep their defaults, so the Emulator II reserves nothing and stores
// a ladder place instead of a rate code.
constexpr SampleRateRules kSampleRateRules[] = {
    {.samplerType = kSamplerEmaxI,
     .reservedWords = 44,
     .reservedWhenCompressed = true,
     .emaxRateCodes = true,
     .rates = kEmaxIIRates,
     .uncompressedRates = kEmaxIRates},
    {.samplerType = kSamplerEmaxII,
     .reservedWords = 44,
     .emaxRateCodes = true,
     .rates = kEmaxIIRates,
     .transposesWholeSpan = true},
    {.samplerType = kSamplerEmulatorII, .rates = kEmuIIRates},
};

// The reference is to constant data in either case, so callers need no check for a missing type.
const SampleRateRules& SampleRateRulesOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kSampleRateRules), std::end(kSampleRateRules),
                                   [samplerType](const SampleRateRules& t) { return t.samplerType == samplerType; });
  return found != std::end(kSampleRateRules) ? *found : kNoSampleRateRules;
}

} // namespace

// The Emax-I reserves 44 words, but none when compressedMode is 0; the Emax-II reserves 44 in
// either mode, and types without an entry reserve none.
int GetReservedSampleWords(CallContext& ctx, SamplerType samplerType) {
  const SampleRateRules& rules = SampleRateRulesOf(samplerType);
  if (rules.reservedWhenCompressed && ctx.compressedMode == 0) return 0;
  return rules.reservedWords;
}

ResultRecord GetSampleRateCode(CallContext& ctx, SamplerType samplerType, int rate, int* code) {
  ResultRecord r = InitResultRecord();
  auto refuse = [&]() {
    SetResult(r, 1068, 'F', Format("The provided samplerate %d is not supported by the sampler.", rate));
    if (code != nullptr) *code = 0;
  };
  // There are three outcomes: Emax types go through the rate codes, a type with a plain ladder
  // gets the place in it (27778 is code 0 on the Emulator II), and a type with neither succeeds
  // with `code` left untouched. A refusal sets the code to 0.
  const SampleRateRules& rules = SampleRateRulesOf(samplerType);
  if (rules.emaxRateCodes) {
    const int c = GetEmaxRateCode(ctx, rate);
    // Turning the code back into a rate shows whether the rate was met exactly. 39000 is let
    // through as well when it maps to code 8.
    if (GetEmaxRate(ctx, c) != rate && !(rate == 39000 && c == 8)) refuse();
    else if (code != nullptr) *code = c;
  } else if (!rules.rates.empty()) {
    const auto at = std::find(rules.rates.begin(), rules.rates.end(), rate);
    if (at == rules.rates.end()) refuse();
    else if (code != nullptr) *code = static_cast<int>(at - rules.rates.begin());
  }
  return r;
}

// A type without a ladder leaves `rates` unchanged and still succeeds, so callers should start
// from an empty record. The count is set in both list modes, the rates and their ends only when
// listFlag is not 0.
ResultRecord GetSupportedSampleRates(CallContext& ctx, SamplerType samplerType, int listFlag, SupportedSampleRates& rates) {
  const SampleRateRules& rules = SampleRateRulesOf(samplerType);
  const std::span<const int> from =
      !rules.uncompressedRates.empty() && ctx.compressedMode != 1 ? rules.uncompressedRates : rules.rates;
  if (from.empty()) return InitResultRecord();
  const std::vector<int> ladder(from.begin(), from.end());
  rates.count = static_cast<int>(ladder.size());
  if (listFlag != 0) {
    rates.lowest = ladder.front();
    rates.highest = ladder.back();
    rates.rates = ladder;
  }
  return InitResultRecord();
}

// Gives two rates: the highest that fits the memory, and the one nearest below the source rate,
// lowered to the first if need be. Mode 0 counts the free words alone, mode 1 skips the memory
// search unless one part is missing and the free words run short, and other modes add the words of
// the parts concerned. Part 0 or 1 means one side, 2 means both.
ResultRecord ChooseSampleRateForMemory(CallContext& ctx, SamplerType samplerType, std::uint32_t freeWords, int sourceRate,
                                       std::uint32_t length, std::uint32_t extraA, std::uint32_t extraB, int part,
                                       int mode, MemoryFitRates& rates) {
  rates.limited = 0;
  ResultRecord r = InitResultRecord();
  if (sourceRate <= 0) {
    // A rate of nothing has no length in time to fit.
    SetResult(r, 1069, 'E', Format("The provided samplerate %d is not supported by the sampler.", sourceRate));
    return r;
  }
  SupportedSampleRates supported;
  r = GetSupportedSampleRates(ctx, samplerType, 1, supported);
  if (!r.ok()) return r;
  const std::vector<int>& ladder = supported.rates;
  const int lowest = supported.lowest, highest = supported.highest;
  // Without a ladder the call succeeds and leaves both rates as given.
  if (ladder.empty()) return r;
  // The ladder ascends, so the last rate not above the source remains: 30000 gives 27778 on the
  // Emax-II. A source outside the ladder takes the end nearer to it.
  int nearest = highest;
  if (sourceRate < lowest) nearest = lowest;
  else if (sourceRate < highest)
    for (int rate : ladder)
      if (rate <= sourceRate) nearest = rate;
  int fitting = highest;
  // Both parts are asked for, yet at most one has words to give. If that one has more words than
  // are free, as with 1000 free against 5000, the search below is switched on through mode 2.
  // `limited` is then set even where the length was short enough already. If neither part has
  // words, nothing changes.
  if (mode == 1 && (extraA == 0 || extraB == 0) && part == 2) {
    const std::uint32_t v = extraA != 0 ? extraA : extraB;
    if (freeWords < v) {
      int before = 0, after = 0;
      r = EvaluateSample(ctx, samplerType, 0, &before, &after);
      if (!r.ok()) return r;
      mode = 2;
      const std::uint32_t room = v - static_cast<std::uint32_t>(before) - static_cast<std::uint32_t>(after);
      if (length > room) length = room;
      rates.limited = 1;
    }
  }
  if (mode != 1) {
    // 64 bits hold the sum of three 32-bit counts without overflow.
    std::uint64_t budget = freeWords;
    if (mode != 0) {
      if (part == 0) budget += extraA;
      else if (part == 1) budget += extraB;
      else budget += static_cast<std::uint64_t>(extraA) + extraB;
    }
    // Start at 0 because a type whose family has no evaluation function leaves them untouched.
    int before = 0, after = 0;
    r = EvaluateSample(ctx, samplerType, 0, &before, &after);
    if (!r.ok()) return r;
    fitting = -1;
    // Walks from the highest rate down, so the first rate that fits is the best one.
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
      // The length is turned into seconds and back into words at the tried rate. 60000 points at
      // 30000 last 2 seconds, so 27778 needs 55556 words; margins of 2 and 1 make 55559, and part
      // 2 doubles that to 111118.
      std::uint64_t need = static_cast<std::uint64_t>(static_cast<double>(*it) *
                                                      (static_cast<double>(length) / sourceRate)) +
                           static_cast<std::uint64_t>(before + after);
      if (part == 2) need *= 2;
      if (need <= budget) {
        fitting = *it;
        break;
      }
    }
    // When not even the lowest rate fits, both results are -1 while the record still reports
    // success, so callers have to look at the rates.
    if (fitting == -1) nearest = -1;
    else if (nearest > fitting) nearest = fitting;
  }
  rates.nearestRate = nearest;
  rates.fittingRate = fitting;
  return r;
}

// Evaluates a freshly initialised sample record, which gives the margins that apply before a real
// sample is known. The unnamed argument has no effect.
ResultRecord EvaluateSample(CallContext& ctx, SamplerType samplerType, int, int* before, int* after) {
  SampleInfo info;
  ResultRecord r = InitSampleInfo(ctx, 0, &info);
  if (!r.ok()) return r;
  return EvaluateSampleForSampler(ctx, samplerType, 0, info, before, after);
}

// The margins are constant here: the sample's own settings do not enter.
ResultRecord EvaluateEiiiSample(CallContext&, const SampleInfo&, SamplerType, int* before, int* after) {
  if (before != nullptr) *before = 2;
  if (after != nullptr) *after = 1;
  return InitResultRecord();
}

ResultRecord ComputeEmuILoopMargins(CallContext& ctx, const SampleInfo& s, int flag, SamplerType, int* before, int* after) {
  int b = 0, a = 4;
  if (flag == 1) {
    // The loop needs a minimum of points ahead of it and behind it, and the margins make up what
    // is lacking. If the minimum ahead were 100 and the loop began at point 60, `before` would be
    // 40; a shortfall of 10 behind raises `after` from 4 to 14. The sums are made in 64 bits so
    // that large positions do not overflow.
    const std::int64_t lead = GetMinSamplePoints(ctx, kSamplerEmulatorI, 0) - (std::int64_t{s.start} + s.loopStart);
    const std::int64_t past =
        GetMinSamplePoints(ctx, kSamplerEmulatorI, 1) - (std::int64_t{s.length} - s.loopLength - s.loopStart);
    b = lead > 0 ? static_cast<int>(lead) : 0;
    a += past > 0 ? static_cast<int>(past) : 0;
  }
  if (before != nullptr) *before = b;
  if (after != nullptr) *after = a;
  return InitResultRecord();
}

ResultRecord EvaluateSampleForSampler(CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                                      int* before, int* after) {
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  // A type without such a function counts as a success and leaves both margins as the caller set
  // them.
  if (family == nullptr || family->evaluateSample == nullptr) return InitResultRecord();
  return family->evaluateSample(ctx, samplerType, loopAdjust, info, before, after);
}

namespace {

// Semitones the Emax-I plays a sample above its root, by rate.
int EmaxIUpwardLimit(int rate, int otherwise) {
  switch (rate) {
    case 44100: return 0;
    case 41667: return 1;
    case 31250: return 6;
    case 27778: return 8;
    case 22050: return 12;
    case 20000: return 13;
    case 15625: return 18;
    case 10000: return 25;
    default: return otherwise;
  }
}

} // namespace

ResultRecord GetTranspositionLimits(CallContext& ctx, SamplerType samplerType, int percent, int rate, int* keySpan,
                                    int* upwardLimit) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  // -1 stands for no particular rate and takes 10000, the rate with the widest reach.
  if (rate == -1) rate = 10000;
  int span = info.HighestKey - info.LowestKey;
  int limit = SampleRateRulesOf(samplerType).transposesWholeSpan ? span : EmaxIUpwardLimit(rate, 25);
  // A percent flag other than 0 asks for hundredths of a semitone: a limit of 12 is returned as
  // 1200.
  if (percent != 0) span *= 100, limit *= 100;
  if (keySpan != nullptr) *keySpan = span;
  if (upwardLimit != nullptr) *upwardLimit = limit;
  return r;
}

ResultRecord GetEmaxTuningRange(CallContext&, FamilyTuningRange& range) {
  range = {.lowest = -48, .highest = 45, .defaultTuning = 0, .step = 1};
  return InitResultRecord();
}

// Gathers the keyboard's ends and the sample's reach in semitones, then lets ChooseZoneRootKey
// pick the root by mode. `found` passes on whether that key fits; a key is delivered in either
// case. `out` stays as given when one of the earlier steps fails.
ResultRecord ChooseEmaxZoneRoot(CallContext& ctx, SamplerType samplerType, int rate, int lowKey, int highKey, int mode,
                                FamilyOriginalKey& out) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  int span = 0, limit = 0;
  r = GetTranspositionLimits(ctx, samplerType, 0, rate, &span, &limit);
  if (!r.ok()) return r;
  int key = 0, fits = 0;
  r = ChooseZoneRootKey(ctx, mode, lowKey, highKey, info.LowestKey, info.HighestKey, limit, span, &key, &fits);
  if (!r.ok()) return r;
  FamilyTuningRange range;
  r = GetEmaxTuningRange(ctx, range);
  out = {.originalKey = key, .lowestTuning = range.lowest, .highestTuning = range.highest, .found = fits};
  return r;
}

ResultRecord CheckEmaxKeyArea(CallContext& ctx, SamplerType samplerType, int rate, int lowKey, int highKey,
                              FamilyKeyAreaRoots& roots) {
  // The roots of the modes until one fails stay; the others are left as given.
  FamilyOriginalKey low{.originalKey = roots.lowestRoot}, high{.originalKey = roots.highestRoot},
      middle{.originalKey = roots.middleRoot};
  // Mode 1 asks for the lowest root, 2 for the highest and 0 for the middle one.
  ResultRecord r = ChooseEmaxZoneRoot(ctx, samplerType, rate, lowKey, highKey, 1, low);
  if (r.ok()) r = ChooseEmaxZoneRoot(ctx, samplerType, rate, lowKey, highKey, 2, high);
  if (r.ok()) r = ChooseEmaxZoneRoot(ctx, samplerType, rate, lowKey, highKey, 0, middle);
  roots.lowestRoot = low.originalKey;
  roots.highestRoot = high.originalKey;
  roots.middleRoot = middle.originalKey;
  roots.found = low.found != 0 && high.found != 0 && middle.found != 0 ? 1 : 0;
  return r;
}

namespace {

// Walks the voices of the groups' two layers with their samples, only those that transpose
// unless `everyVoice`; `visit` returns false to stop the walk. A voice or sample the groups name
// but the bank lacks is QORV's own broken invariant.
template <typename Visit>
ResultRecord WalkTransposingEmaxIVoices(const std::vector<BankVoiceGroup>& groups,
                                        const std::vector<BankVoice>& voices,
                                        const std::vector<BankSample>& samples, Visit visit,
                                        bool everyVoice = false) {
  for (const BankVoiceGroup& g : groups)
    for (int slot : {5, 6}) {
      // Values 5 and 6 hold the voice numbers of the two layers, 255 meaning no voice. A voice
      // used by several groups is visited once for each use.
      const int number = g.values[static_cast<std::size_t>(slot)];
      if (number == 255) continue;
      const BankVoice* voice = FindVoiceByNumber(voices, number);
      if (voice == nullptr)
        return MakeResult(688, 'F',
                          Format("Inconsistency error. Voice %d not found during Emax-I transposition check.", number));
      // Parameter 39 other than 0 marks a voice that does not transpose. It is skipped before its
      // sample is looked up, so a missing sample is reported only for voices that are visited.
      if (voice->params[39] != 0 && !everyVoice) continue;
      const BankSample* sample = FindSampleByNumber(samples, voice->params[45]);
      if (sample == nullptr)
        return MakeResult(689, 'F',
                          Format("Inconsistency error. Sample %d not found during Emax-I transposition check.",
                                 voice->params[45]));
      if (!visit(g, *voice, *sample)) return InitResultRecord();
    }
  return InitResultRecord();
}

}  // namespace

ResultRecord CheckEmaxITransposition(CallContext&, const std::vector<BankVoiceGroup>& groups,
                                     const std::vector<BankVoice>& voices, const std::vector<BankSample>& samples,
                                     EmaxITranspositionProblem& problem) {
  problem.found = 0;
  return WalkTransposingEmaxIVoices(
      groups, voices, samples, [&](const BankVoiceGroup& g, const BankVoice& voice, const BankSample& sample) {
        // The group's top key is the furthest above the root (parameter 44), so testing it covers
        // the keys below. With root 48 and a rate of 22050, top key 60 passes and 61 is a problem.
        // The walk ends there, so only the first problem is reported.
        if (g.values[1] - voice.params[44] <= EmaxIUpwardLimit(sample.rate, 8)) return true;
        problem = {.found = 1, .firstKey = g.values[0], .lastKey = g.values[1]};
        return false;
      });
}

ResultRecord FindEmaxIKeysOutOfReach(CallContext&, const std::vector<BankVoiceGroup>& groups,
                                     const std::vector<BankVoice>& voices, const std::vector<BankSample>& samples,
                                     int beyondCents, std::vector<int>* keys) {
  // One mark per key, so a key that several voices miss is listed once and the result comes out
  // ascending.
  std::vector<bool> out(kKeyCount, false);
  ResultRecord r = WalkTransposingEmaxIVoices(
      groups, voices, samples, [&](const BankVoiceGroup& g, const BankVoice& voice, const BankSample& sample) {
        // The voice's tuning (parameter 17) is held in cents; a voice that
        // does not transpose plays it on every key, which the reach caps
        // all the same.
        const int reach = 100 * EmaxIUpwardLimit(sample.rate, 8);
        // With root 48, tuning 30 and a rate of 22050, key 60 needs 1200 + 30 cents against a
        // reach of 1200. It is listed when beyondCents is below 30. A voice that does not
        // transpose needs its tuning alone.
        const bool transposes = voice.params[39] == 0;
        for (int key = std::max(0, g.values[0]); key <= std::min(kKeyCount - 1, g.values[1]); ++key)
          if ((transposes ? (key - voice.params[44]) * 100 : 0) + voice.params[17] - reach > beyondCents)
            out[static_cast<std::size_t>(key)] = true;
        // The walk goes on, since the other layer or a later group may miss other keys.
        return true;
      },
      true);
  // The caller's list is replaced only after a complete walk.
  if (!r.ok()) return r;
  keys->clear();
  for (int key = 0; key < kKeyCount; ++key)
    if (out[static_cast<std::size_t>(key)]) keys->push_back(key);
  return InitResultRecord();
}

namespace {

// Statuses while groups are built: 0 valid, 3 not valid, +1 per split, 2 filler.
BankVoiceGroup SplitOff(const BankVoiceGroup& from, int& number, int& keyArea) {
  // `number` and `keyArea` hold the highest values in use and are raised here, so each new group
  // gets its own. The caller still has to set the key limits of both halves.
  BankVoiceGroup g = from;
  g.number = ++number;
  g.keyArea = ++keyArea;
  g.status = static_cast<std::uint8_t>(from.status + 1);
  return g;
}

BankVoiceGroup EdgeFiller(int& number, int& keyArea, int low, int high, int keyboardLow) {
  BankVoiceGroup g;
  g.values.fill(0);
  g.number = ++number;
  g.keyArea = ++keyArea;
  g.status = 2;
  g.values[0] = low;
  g.values[1] = high;
  // 255 in both layers makes the group silent: it takes up keys but names no voice.
  g.values[5] = g.values[6] = 255;
  g.values[9] = g.values[13] = 7;
  g.values[8] = g.values[12] = keyboardLow;
  return g;
}

} // namespace

// Produces a list that covers the keyboard, 0 to 87 or 15 to 75 with eiiFlag, cut at lowKey and
// highKey. The cuts come first, then the gaps between groups, then the two ends, and last the
// marks and the key map, which need the final limits. The groups must come in ascending key order
// without overlap, because gaps are judged between neighbours.
ResultRecord BuildVoiceGroups(CallContext&, const std::vector<BankVoiceGroup>& groups,
                              std::vector<BankVoiceGroup>* out, std::array<std::int32_t, kKeyCount>* keyMap, int lowKey,
                              int highKey, int eiiFlag) {
  const int keyboardLow = eiiFlag != 0 ? 15 : 0;
  const int keyboardHigh = eiiFlag != 0 ? 75 : 87;
  std::vector<BankVoiceGroup> list = groups;
  int number = -1, keyArea = -1;
  for (BankVoiceGroup& g : list) {
    // The highest numbers are gathered from the whole list before a group is added, so that new
    // ones do not collide.
    number = std::max(number, g.number);
    keyArea = std::max(keyArea, g.keyArea);
    g.status = g.status == kStatusValid ? 0 : 3;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].values[0] < lowKey && lowKey <= list[i].values[1]) {
      // The copy is taken before the old group is shortened. A group 10 to 20 cut at lowKey 15
      // keeps its number for 10 to 14, and the new one takes 15 to 20.
      BankVoiceGroup upper = SplitOff(list[i], number, keyArea);
      upper.values[0] = lowKey;
      list[i].values[1] = lowKey - 1;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, upper);
      break;
    }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].values[0] <= highKey && highKey < list[i].values[1]) {
      // Here the new group is the lower piece and goes in front. A group 10 to 20 with limits 12
      // and 18 thus ends as 10 to 11, 12 to 18 and 19 to 20, with the newest number on the middle
      // piece.
      BankVoiceGroup lower = SplitOff(list[i], number, keyArea);
      lower.values[1] = highKey;
      list[i].values[0] = highKey + 1;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), lower);
      break;
    }
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i + 1].values[0] > list[i].values[1] + 1) {
      // Groups 0 to 10 and 15 to 20 get a filler for 11 to 14. It copies its left neighbour's
      // other values, but names no voice.
      BankVoiceGroup filler = list[i];
      filler.number = ++number;
      filler.keyArea = ++keyArea;
      filler.status = 2;
      filler.values[0] = list[i].values[1] + 1;
      filler.values[1] = list[i + 1].values[0] - 1;
      filler.values[5] = filler.values[6] = 255;
      filler.values[8] = filler.values[12] = list[i].values[0] + 1;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, filler);
      // Steps over the filler just inserted, which already meets the next group.
      ++i;
    }
  // An empty list gets one filler for the whole keyboard, so the call to back() below has a group
  // to look at.
  if (list.empty() || list.front().values[0] != keyboardLow) {
    const int end = list.empty() ? keyboardHigh : list.front().values[0] - 1;
    list.insert(list.begin(), EdgeFiller(number, keyArea, keyboardLow, end, keyboardLow));
  }
  if (list.back().values[1] != keyboardHigh)
    list.push_back(EdgeFiller(number, keyArea, list.back().values[1] + 1, keyboardHigh, keyboardLow));
  for (BankVoiceGroup& g : list) {
    // 100 is added to groups that lie wholly within the limits, so the status still tells which
    // kind of group it was.
    if (g.values[0] >= lowKey && g.values[1] <= highKey) g.status = static_cast<std::uint8_t>(g.status + 100);
    // Keys outside the map are left out, and keys that no group covers keep the caller's value.
    if (keyMap != nullptr)
      for (int k = std::max(0, g.values[0]); k <= g.values[1] && k < kKeyCount; ++k)
        (*keyMap)[static_cast<std::size_t>(k)] = g.keyArea;
  }
  if (out != nullptr) *out = std::move(list);
  return InitResultRecord();
}

} // namespace qorv
