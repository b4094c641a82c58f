#include "reports/sample_rate_loss.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/bank_fields.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// A sample's file, first frame, frames, rate, its loop's start and frames
// (0 0: none), the frames its attack is heard over (0: 50 ms at its rate),
// the gain its points take before they are coded, of a mix of a stereo
// pair, the files of its sides, the spans of its higher keys' attacks, and
// the rate the target takes its frames at (0: their own), and the pace its
// points are heard at over their own loudest windows (0: not so heard).
using RateLossKey = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               double, double, std::vector<std::string>, std::vector<double>, std::int32_t, double>;

// The sample a voice plays (its own, else the bank's), or none.
const SampleInfo* PlayedSample(const InternalBank& bank, const InternalVoice& v) {
  const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
  if (s == nullptr)
    for (const InternalSample& each : bank.samples)
      if (each.number == VoiceSample(v) && each.status == kItemValid) s = &each;
  return s;
}

// The bank's valid samples by number, each number's last (the one
// PlayedSample finds), by its place in bank.samples.
std::unordered_map<std::int32_t, std::size_t> ValidSamplesByNumber(const InternalBank& bank) {
  std::unordered_map<std::int32_t, std::size_t> at;
  for (std::size_t i = 0; i < bank.samples.size(); ++i)
    if (bank.samples[i].status == kItemValid) at.insert_or_assign(bank.samples[i].number, i);
  return at;
}

// PlayedSample through the places of ValidSamplesByNumber, without a search
// of the bank's samples for each voice; a place that no longer holds that
// sample is searched for as PlayedSample does.
const SampleInfo* PlayedSample(const InternalBank& bank, const std::unordered_map<std::int32_t, std::size_t>& valid,
                               const InternalVoice& v) {
  if (HasOwnSample(v)) return &v.ownSample;
  const auto found = valid.find(VoiceSample(v));
  if (found == valid.end()) return nullptr;
  const std::size_t i = found->second;
  if (i < bank.samples.size() && bank.samples[i].number == VoiceSample(v) && bank.samples[i].status == kItemValid)
    return &bank.samples[i];
  return PlayedSample(bank, v);
}

// What a sample's points are measured as: points the conversion resampled
// already, from before. False where nothing is measured.
bool RateLossKeyOf(const SampleInfo& s, std::int32_t rate, bool deltaCoded, double attack, double gain,
                   const std::vector<double>& spans, std::int32_t taken, RateLossKey* key, double pace = 0) {
  const bool before = !s.resampledFrom.empty() && s.resampledFromRate > 0;
  const std::string& path = before ? s.resampledFrom : s.wavPath;
  const std::int32_t from = before ? s.resampledFromRate : s.sampleRate;
  // Frames resampled already are taken at as much more than their own rate.
  if (before && taken > 0 && s.sampleRate > 0)
    taken = static_cast<std::int32_t>(std::lround(static_cast<double>(from) * taken / s.sampleRate));
  // A mix of a stereo pair kept at its rate is still measured: against its
  // sides it may play quieter.
  if (path.empty() || rate <= 0 || from <= 0 || ((taken > 0 ? taken : from) == rate && !deltaCoded && s.mixedFrom.empty()))
    return false;
  const bool looped = s.loopOn != 0 && s.loopLength > 0 && s.loopStart >= 0 && s.loopStart + s.loopLength <= s.length;
  *key = {path,   s.start, s.length, from, looped ? s.loopStart : 0, looped ? s.loopLength : 0,
          attack, deltaCoded ? gain : 1.0, s.mixedFrom, spans, taken == from ? 0 : std::max(taken, 0), pace};
  return true;
}

} // namespace

namespace {

// A key's figures: the most any of its measures loses, as its points are
// and coded, and the most any of them gains (0 or below). Of a mix of a
// stereo pair, besides: the most the mix's own points lose against its
// sides, and the most the target's points lose against the mix.
struct RateLossFigures {
  double loss = 0, coded = 0, gain = 0, codedGain = 0;
  double mix = 0, rate = 0;
  bool silent = false; // the whole's points, as held, are silent
  bool mixSilent = false; // the whole's points, as made of a mix, are silent
};

// What a figure of "sample rate" is of a mix of a stereo pair: "stereo
// mix" where the target holds the mix at the rate it was made at; else the
// mix's own loss against its sides, the rate's against the mix, each named
// where it alone (with what the settings lose besides) makes the figure,
// both where neither does. A louder figure is the rate's alone: a mix plays
// no louder than its sides.
std::vector<std::string> MixWhy(std::string why, const RateLossFigures& f, double besides, const RateLossKey& key,
                                std::int32_t rate) {
  if (why.empty()) return {};
  if (why != "sample rate" || std::get<8>(key).empty()) return {why};
  const std::int32_t taken = std::get<10>(key) > 0 ? std::get<10>(key) : std::get<3>(key);
  if (taken == rate) return {"stereo mix"};
  const double step = std::max(0.0, besides);
  if (f.loss + step < kRateLossNamed) return {why};
  const bool mixed = f.mix + step >= kRateLossNamed, rated = f.rate + step >= kRateLossNamed;
  if (mixed && !rated) return {"stereo mix"};
  if (rated && !mixed) return {why};
  return {"stereo mix", why};
}
using RateLossMeasures = std::map<std::pair<std::int32_t, RateLossKey>, RateLossFigures>;

// The measures of `keys` at `rate`, side by side, into `losses`: each only
// as far as tells whether it passes `namedAbove`; a measure that fails
// counts as no loss. A held key plays more than the whole's mean: its
// attack (its loudest 50 ms, or the frames its lowest key plays in that
// time, which may lie across the loop's end into its next pass) and its loop, held alone
// for as long as the key, are measured too; a key's figures are the most
// any of them loses.
void MeasureRateLosses(CallContext& ctx, std::int32_t rate, const HeldPointsOf& held, double namedAbove,
                       const std::vector<RateLossKey>& keys, RateLossMeasures& losses) {
  std::vector<WavRateLossItem> items;
  std::vector<std::size_t> keyOf;
  std::vector<bool> isWhole;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto& [path, first, count, from, loopStart, loopLength, attackFrames, gain, sides, spans, taken, pace] = keys[i];
    // A range of a sample's file (a voice's own cut) that plays the points
    // the target made of the whole file is heard among the file's from the
    // one its first frame rescales to, not made afresh from its first (a
    // point apart in phase, which a sound of a few points, or of highs the
    // rate folds, plays some dB apart).
    const std::int32_t cut = held.rangesOfWholeFile ? std::max(first, 0) : 0;
    const auto end = held.sampleEndOf.find(path);
    const bool endsSample = end != held.sampleEndOf.end() && first + count == end->second;
    // Its last points are made toward the frame after it, which the whole
    // holds: a range of a few points, held to two thirds of their length,
    // keeps points past its last frame (2 frames at 11,025 Hz held as 4
    // points at 27,778, the last two of the louder frame after them).
    const std::int32_t after = held.rangesOfWholeFile && !endsSample ? 1 : 0;
    WavRateLossItem whole{.path = path, .first = first - cut, .count = cut + count + after, .fromRate = from, .decibels = 0,
                          .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = namedAbove,
                          .heardFrom = cut, .heardCount = count, .heardOnce = loopLength <= 0, .gain = gain,
                          .sides = sides, .takenRate = taken, .ownRangeWords = held.ownRangeWords};
    whole.endsSample = endsSample;
    items.push_back(whole), keyOf.push_back(i);
    isWhole.resize(items.size(), false), isWhole.back() = true;
    const std::int32_t played = loopLength > 0 ? loopStart + loopLength : count;
    std::vector<double> windows{attackFrames > 0 ? attackFrames : from / 20.0};
    windows.insert(windows.end(), spans.begin(), spans.end());
    for (const double window : windows) {
      // A sound played once is heard whole within a window longer than its
      // points; a held loop plays on past it, its passes heard as a key
      // plays them (a pass louder in part than its mean is heard so).
      if (window <= 0 || (played <= window && loopLength <= 0)) continue;
      WavRateLossItem attack = whole;
      attack.heardCount = played, attack.heardOnce = false;
      SetLoudestSpan(attack, window);
      // A held loop plays on: its loudest window may lie across its end.
      attack.loopOnFrom = loopLength > 0 ? cut + loopStart : -1;
      // Where a gain is named, a quiet sound's codes are heard over their
      // own loudest window too: their noise may be loudest elsewhere.
      attack.ownWindow = held.louderNamed || held.deltaCoded;
      // Near the mark, each side over its own loudest window, the target's
      // at the pace it plays the key.
      if (pace > 0) attack.ownWindow = true, attack.ownPace = pace;
      items.push_back(attack), keyOf.push_back(i);
    }
    // Both are heard among the whole's points: the last heard is made
    // toward the point after it, as the target's resampling makes it.
    if (loopLength > 0 && loopLength < count) {
      WavRateLossItem loop = whole;
      loop.heardFrom = cut + loopStart, loop.heardCount = loopLength, loop.ownRangeWords = false;
      // A loop to the range's end is held inside it as the writer holds it.
      if (loopStart + loopLength == count) loop.rangeFrom = cut;
      items.push_back(loop), keyOf.push_back(i);
    }
  }
  GetWavRateLosses(ctx, items, rate, held.deltaCoded, held.leak, held.written);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool ok = items[i].result.ok();
    RateLossFigures& f = losses.try_emplace(std::pair{rate, keys[keyOf[i]]}).first->second;
    f.loss = std::max(f.loss, ok ? items[i].decibels : 0.0);
    f.coded = std::max(f.coded, ok ? items[i].codedDecibels : 0.0);
    f.gain = std::min(f.gain, ok ? std::min(items[i].decibels, items[i].madeGain) : 0.0);
    f.codedGain = std::min(f.codedGain, ok ? std::min(items[i].codedDecibels, items[i].codedGain) : 0.0);
    // Near the mark each side is heard over its own loudest window, both
    // ways: the target's run quieter there loses as much as one louder gains.
    if (ok && items[i].ownPace > 0) {
      f.loss = std::max(f.loss, items[i].madeGain);
      f.coded = std::max(f.coded, items[i].codedGain);
    }
    if (ok && !items[i].sides.empty()) {
      f.mix = std::max(f.mix, items[i].mixDecibels);
      f.rate = std::max(f.rate, items[i].decibels - items[i].mixDecibels);
    }
    // A silent whole measures as a loss of 96 dB.
    if (i < isWhole.size() && isWhole[i] && ok) {
      f.silent = items[i].decibels >= 96.0 || (held.deltaCoded && items[i].codedDecibels >= 96.0);
      f.mixSilent = !items[i].sides.empty() && (items[i].mixDecibels >= 96.0 || items[i].decibels >= 96.0);
    }
  }
}

// What a target's codes name a voice for.
const char* CodesWhy(DeltaLeak leak) { return leak == DeltaLeak::kSp12Words ? "12-bit points" : "8-bit points"; }

// What a voice's figures at a rate name it for, with what its settings
// lose besides (dB; negative: louder); empty for nothing. `codes` names
// what the codes' figures lose.
std::string RateLossWhy(const RateLossFigures& f, double besides, bool deltaCoded, bool louderNamed, const char* codes) {
  // A step that plays the voice quieter adds to what its points lose; one
  // that plays it louder is not taken off: the loss is measured over the
  // lowest key's span, and a higher key may lose more. Where gains are
  // named, a louder step adds to what the points gain.
  if (f.loss + std::max(0.0, besides) >= kRateLossNamed) return "sample rate";
  if (deltaCoded && f.coded + besides >= kRateLossNamed) return codes;
  // Delta codes that play points of a few of their steps louder (their
  // decoder cannot hold still about them) are named on every target that
  // codes them; a target that asks for gains names the rest too.
  if (!louderNamed) {
    if (deltaCoded && f.codedGain + besides <= -kRateLossNamed) return codes;
    return {};
  }
  if (f.gain + std::min(0.0, besides) <= -kRateLossNamed) return "sample rate";
  if (deltaCoded && f.codedGain + besides <= -kRateLossNamed) return codes;
  return {};
}

// RateLossWhy of a voice's figures at a rate, a mix's worded by MixWhy.
std::vector<std::string> FiguresWhy(const RateLossFigures& f, double besides, const HeldPointsOf& held, const RateLossKey& key,
                                    std::int32_t rate) {
  return MixWhy(RateLossWhy(f, besides, held.deltaCoded, held.louderNamed, CodesWhy(held.leak)), f, besides, key, rate);
}

// Whether a voice's figures, with what its settings lose besides, lie
// within kRateLossNear of naming it (as RateLossWhy weighs them).
bool NearRateLossMark(const RateLossFigures& f, double besides, bool deltaCoded, bool louderNamed) {
  const double near = kRateLossNamed - kRateLossNear;
  if (f.loss + std::max(0.0, besides) > near || (deltaCoded && f.coded + besides > near)) return true;
  if (deltaCoded && f.codedGain + besides < -near) return true;
  return louderNamed && f.gain + std::min(0.0, besides) < -near;
}

// How far the reason's measure tells each figure (WavRateLossItem::namedAbove;
// 0: whole). `wholeWanted`: the whole figures are wanted besides.
double MeasuredAbove(const HeldPointsOf& held, bool wholeWanted) {
  // A figure that names a voice lies above kRateLossNamed less what
  // its settings lose besides: a measure need only tell the lowest of those.
  double namedAbove = kRateLossNamed;
  for (const auto& [voice, decibels] : held.besides) namedAbove = std::min(namedAbove, kRateLossNamed - decibels);
  // Figures near the mark are told exactly where they are measured again.
  if (!held.nearSpansOf.empty() || !held.nearSpansOfVoice.empty()) namedAbove -= kRateLossNear;
  namedAbove = std::max(namedAbove, 0.01);
  // A gain is told only by the whole measure.
  if (held.louderNamed) return 0;
  // A figure stopped early lies under namedAbove by 1e-6 or more. Where
  // no voice's such figure, with its step, could be named or lie near the
  // mark, whole figures name just the voices the early ones do: the whole
  // measure wanted is then the reason's own, made once.
  if (wholeWanted && !held.deltaCoded) {
    double step = 0;
    for (const auto& [voice, decibels] : held.besides) step = std::max(step, decibels);
    const bool nearSpans = !held.nearSpansOf.empty() || !held.nearSpansOfVoice.empty();
    if (namedAbove + step <= kRateLossNamed - (nearSpans ? kRateLossNear : 0) + 0.5e-6) return 0;
  }
  return namedAbove;
}

// The pace the target plays a voice's points at near the mark, each side
// heard over its own loudest window (HeldPointsOf::paceOfVoice).
double PaceOf(const HeldPointsOf& held, const InternalVoice& v) {
  const auto found = held.paceOfVoice.find(v.number);
  return found == held.paceOfVoice.end() ? 1.0 : found->second;
}

// The reason of both SampleRateLossReason forms: each voice at `rate`, or
// with `rateOfSource`, at its sample's rate there.
VoiceLevelReason RateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate,
                                std::shared_ptr<const std::map<std::int32_t, std::int32_t>> rateOfSource,
                                std::shared_ptr<const HeldPointsOf> held, VoiceLevelLosses* levels = nullptr) {
  auto losses = std::make_shared<RateLossMeasures>();
  auto measured = std::make_shared<bool>(false);
  auto valid = std::make_shared<std::unordered_map<std::int32_t, std::size_t>>();
  // The rate a voice's sample is measured at, 0 for none.
  const auto rateOf = [rate, rateOfSource, held](const SampleInfo& s) -> std::int32_t {
    if (!rateOfSource) return rate;
    const auto found = rateOfSource->find(held->bySample ? s.number : s.sourceNumber);
    return found == rateOfSource->end() ? 0 : found->second;
  };
  const auto attack = [held](const InternalVoice& v, const SampleInfo& s) {
    if (const auto own = held->attackOfVoice.find(v.number); own != held->attackOfVoice.end()) return own->second;
    const auto found = held->attackOf.find(held->bySample ? s.number : s.sourceNumber);
    return found == held->attackOf.end() ? 0.0 : found->second;
  };
  const auto spansOf = [held](const InternalVoice& v, const SampleInfo& s) {
    if (const auto own = held->spansOfVoice.find(v.number); own != held->spansOfVoice.end()) return own->second;
    const auto found = held->spansOf.find(held->bySample ? s.number : s.sourceNumber);
    return found == held->spansOf.end() ? std::vector<double>{} : found->second;
  };
  const auto nearSpansOf = [held](const InternalVoice& v, const SampleInfo& s) {
    if (const auto own = held->nearSpansOfVoice.find(v.number); own != held->nearSpansOfVoice.end()) return own->second;
    const auto found = held->nearSpansOf.find(held->bySample ? s.number : s.sourceNumber);
    return found == held->nearSpansOf.end() ? std::vector<double>{} : found->second;
  };
  const auto gainOf = [held](const InternalVoice& v) {
    const auto found = held->gainOf.find(v.number);
    return found == held->gainOf.end() ? 1.0 : found->second;
  };
  const auto besides = [held](const InternalVoice& v) {
    const auto found = held->besides.find(v.number);
    return found == held->besides.end() ? 0.0 : found->second;
  };
  const double namedAbove = MeasuredAbove(*held, levels != nullptr);
  // The rates a voice's sample is measured at: those listed for the
  // voice, else its sample's; each with the rate its frames are taken at
  // (0: their own).
  using TakenRates = std::vector<std::pair<std::int32_t, std::int32_t>>;
  const auto ratesOf = [held, rateOf](const InternalVoice& v, const SampleInfo& s) {
    TakenRates out;
    const auto found = held->ratesOfVoice.find(v.number);
    if (found != held->ratesOfVoice.end() && !found->second.empty()) {
      const auto taken = held->takenOfVoice.find(v.number);
      for (std::size_t i = 0; i < found->second.size(); ++i)
        out.emplace_back(found->second[i], taken != held->takenOfVoice.end() && i < taken->second.size() ? taken->second[i] : 0);
      return out;
    }
    if (const std::int32_t at = rateOf(s); at != 0) out.emplace_back(at, 0);
    return out;
  };
  // Every sample the bank's voices play, by the rate it is measured at,
  // each once: measured together, each rate's side by side so that the
  // measures overlap.
  const auto playedKeys = [&bank, held, valid, ratesOf, attack, spansOf, gainOf] {
    if (valid->empty()) *valid = ValidSamplesByNumber(bank);
    std::map<std::int32_t, std::vector<RateLossKey>> keys;
    std::set<std::pair<std::int32_t, RateLossKey>> seen;
    for (const InternalVoice& each : bank.voices) {
      const SampleInfo* s = each.status == kItemValid ? PlayedSample(bank, *valid, each) : nullptr;
      if (s == nullptr) continue;
      for (const auto& [at, taken] : ratesOf(each, *s)) {
        RateLossKey key;
        if (RateLossKeyOf(*s, at, held->deltaCoded, attack(each, *s), gainOf(each), spansOf(each, *s), taken, &key) &&
            seen.insert({at, key}).second)
          keys[at].push_back(key);
      }
    }
    return keys;
  };
  if (levels != nullptr) {
    // Figures under the mark are bounds where the reason's measure stops
    // early: a sum of a voice's loss and another step needs them whole.
    // Every voice's, side by side at the first call: measured one by one,
    // each left the measure's other lanes idle.
    auto whole = namedAbove == 0 ? losses : std::make_shared<RateLossMeasures>();
    auto wholeMeasured = namedAbove == 0 ? measured : std::make_shared<bool>(false);
    *levels = [&ctx, &bank, held, whole, wholeMeasured, valid, playedKeys, ratesOf, attack, spansOf, gainOf, besides](const InternalVoice& v) {
      if (!*wholeMeasured) {
        *wholeMeasured = true;
        for (const auto& [at, list] : playedKeys()) MeasureRateLosses(ctx, at, *held, 0, list, *whole);
      }
      const double step = besides(v);
      VoiceLevelLoss out{.most = step, .least = step};
      const SampleInfo* s = PlayedSample(bank, *valid, v);
      if (s == nullptr) return out;
      for (const auto& [at, taken] : ratesOf(v, *s)) {
        RateLossKey key;
        if (!RateLossKeyOf(*s, at, held->deltaCoded, attack(v, *s), gainOf(v), spansOf(v, *s), taken, &key)) continue;
        auto found = whole->find({at, key});
        if (found == whole->end()) {
          MeasureRateLosses(ctx, at, *held, 0, {key}, *whole);
          found = whole->find({at, key});
        }
        const RateLossFigures& f = found->second;
        // A target of codes plays its codes' figures, the resampling's with them.
        out.most = std::max(out.most, (held->deltaCoded ? f.coded : f.loss) + step);
        out.least = std::min(out.least, (held->deltaCoded ? f.codedGain : f.gain) + step);
      }
      return out;
    };
  }
  return [&ctx, &bank, held, losses, measured, valid, playedKeys, ratesOf, attack, spansOf, nearSpansOf, gainOf, besides, namedAbove](const InternalVoice& v) -> std::vector<std::string> {
    const bool deltaCoded = held->deltaCoded;
    if (!*measured) {
      // Measured at the first call.
      *measured = true;
      *valid = ValidSamplesByNumber(bank);
      for (const auto& [at, list] : playedKeys()) MeasureRateLosses(ctx, at, *held, namedAbove, list, *losses);
    }
    const SampleInfo* s = PlayedSample(bank, *valid, v);
    if (s == nullptr) return {};
    // The voice is named where any rate its sample is held at loses (or,
    // where gains are named, gains) that much.
    std::vector<std::string> why;
    bool silent = true, mixSilent = true, any = false, near = false;
    const auto figuresOf = [&](std::int32_t at, const RateLossKey& key) -> const RateLossFigures& {
      auto found = losses->find({at, key});
      if (found == losses->end()) {
        MeasureRateLosses(ctx, at, *held, namedAbove, {key}, *losses);
        found = losses->find({at, key});
      }
      return found->second;
    };
    for (const auto& [at, taken] : ratesOf(v, *s)) {
      RateLossKey key;
      if (!RateLossKeyOf(*s, at, deltaCoded, attack(v, *s), gainOf(v), spansOf(v, *s), taken, &key)) continue;
      const RateLossFigures& f = figuresOf(at, key);
      any = true, silent = silent && f.silent, mixSilent = mixSilent && f.mixSilent;
      near = near || NearRateLossMark(f, besides(v), deltaCoded, held->louderNamed);
      if (why.empty()) why = FiguresWhy(f, besides(v), *held, key, at);
      if (!why.empty() && !held->heardSilent && !held->mixedSilent) break;
    }
    // Near the mark, over every key's span (PaceOf): a key between two
    // measured spans may lose more than either (a short loop's passes cut
    // at another phase, a window of a few points at a peak).
    if (why.empty() && near)
      if (const std::vector<double> every = nearSpansOf(v, *s); !every.empty())
        for (const auto& [at, taken] : ratesOf(v, *s)) {
          RateLossKey key;
          if (!RateLossKeyOf(*s, at, deltaCoded, attack(v, *s), gainOf(v), every, taken, &key, PaceOf(*held, v))) continue;
          why = FiguresWhy(figuresOf(at, key), besides(v), *held, key, at);
          if (!why.empty()) break;
        }
    if (held->heardSilent && any && silent) held->heardSilent->insert(v.number);
    if (held->mixedSilent && any && mixSilent) held->mixedSilent->insert(v.number);
    return why;
  };
}

} // namespace

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, bool deltaCoded) {
  return RateLossReason(ctx, bank, rate, nullptr, std::make_shared<const HeldPointsOf>(HeldPointsOf{.deltaCoded = deltaCoded, .leak = DeltaLeak::k51, .besides = {}, .attackOf = {}, .gainOf = {}, .louderNamed = false, .bySample = false, .spansOf = {}, .ratesOfVoice = {}, .takenOfVoice = {}, .attackOfVoice = {}, .rangesOfWholeFile = false, .ownRangeWords = false, .sampleEndOf = {}, .heardSilent = nullptr, .mixedSilent = nullptr, .nearSpansOf = {}, .written = nullptr, .spansOfVoice = {}, .nearSpansOfVoice = {}, .paceOfVoice = {}}));
}

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank,
                                      std::map<std::int32_t, std::int32_t> rateOfSource, HeldPointsOf held) {
  return RateLossReason(ctx, bank, 0,
                        std::make_shared<const std::map<std::int32_t, std::int32_t>>(std::move(rateOfSource)),
                        std::make_shared<const HeldPointsOf>(std::move(held)));
}

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, HeldPointsOf held) {
  return RateLossReason(ctx, bank, rate, nullptr, std::make_shared<const HeldPointsOf>(std::move(held)));
}

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank,
                                      std::map<std::int32_t, std::int32_t> rateOfSource, HeldPointsOf held,
                                      VoiceLevelLosses* levels) {
  return RateLossReason(ctx, bank, 0,
                        std::make_shared<const std::map<std::int32_t, std::int32_t>>(std::move(rateOfSource)),
                        std::make_shared<const HeldPointsOf>(std::move(held)), levels);
}

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, HeldPointsOf held,
                                      VoiceLevelLosses* levels) {
  return RateLossReason(ctx, bank, rate, nullptr, std::make_shared<const HeldPointsOf>(std::move(held)), levels);
}

std::map<std::int32_t, std::vector<double>> KeySpans(const InternalBank& bank, SpansBy by,
                                                     std::map<std::int32_t, std::vector<double>>* everyKey) {
  // Each number's first valid voice, with the sample it plays found once,
  // and the file it plays (by sample number alone: its sample), numbered
  // once: the keys of every preset reach their file without a search.
  const auto valid = ValidSamplesByNumber(bank);
  using PlayedFile = std::tuple<std::int32_t, std::string, std::int32_t>;
  struct Played {
    const InternalVoice* voice = nullptr;
    const SampleInfo* sample = nullptr;
    std::size_t file = 0;
    bool plays = false; // its sample has a rate
  };
  std::map<std::int32_t, Played> voices;
  std::map<PlayedFile, std::size_t> fileNumbers;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid)
      if (auto [at, added] = voices.try_emplace(v.number); added) {
        Played& p = at->second;
        p.voice = &v, p.sample = PlayedSample(bank, valid, v);
        if (const SampleInfo* s = p.sample; s != nullptr && s->sampleRate > 0) {
          PlayedFile file = by == SpansBy::kPlayedFile ? PlayedFile{s->number, s->wavPath, s->sampleRate} : PlayedFile{s->number, "", 0};
          p.file = fileNumbers.try_emplace(std::move(file), fileNumbers.size()).first->second;
          p.plays = true;
        }
      }
  // By file: every key's span (sorted and each once at the end), and the
  // rate of the first voice met that plays it (a span counts frames at it).
  std::vector<std::vector<double>> spans(fileNumbers.size());
  std::vector<std::int32_t> rateOf(fileNumbers.size(), 0);
  std::vector<bool> met(fileNumbers.size(), false);
  // A preset's keys by voice group, the lowest first, so that each group
  // is walked once, not once a key.
  std::vector<std::pair<std::int32_t, int>> keysOf;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const InternalPreset& p = *node.preset;
    keysOf.clear();
    for (int key = 0; key < kPresetKeyCount; ++key)
      if (const std::int32_t group = p.keyMap[static_cast<std::size_t>(key)]; group >= 0) keysOf.emplace_back(group, key);
    std::sort(keysOf.begin(), keysOf.end());
    for (const InternalVoicegroup& g : p.voicegroups) {
      const auto first = std::lower_bound(keysOf.begin(), keysOf.end(), std::pair{g.number, 0});
      const auto last = std::lower_bound(first, keysOf.end(), std::pair{g.number, kPresetKeyCount});
      if (first == last || g.status != kItemValid) continue;
      for (const auto& [number, side] : {std::pair{g.priVoice, &g.priSlot}, std::pair{g.secVoice, &g.secSlot}}) {
        const auto found = voices.find(number);
        if (found == voices.end() || !found->second.plays) continue;
        const auto& [voice, s, file, plays] = found->second;
        std::vector<double>& own = spans[file];
        if (!met[file]) met[file] = true, rateOf[file] = s->sampleRate;
        for (auto k = first; k != last; ++k) {
          const int key = k->second;
          double semitones = VoiceTuning(*voice) / 100.0;
          if ((*side)[kVoiceSlotTransposition] == 0) semitones += key - (*side)[kVoiceSlotOriginalKey];
          const double points = 0.05 * s->sampleRate * std::pow(2.0, std::clamp(semitones, -96.0, 96.0) / 12);
          own.push_back(std::clamp(points, 1.0, 1073741824.0));
        }
      }
    }
  }
  // Between them, the spans half an octave apart that a listener's 50 ms
  // takes at whole half octaves of the sample's own pitch.
  std::vector<std::vector<double>> ofFile(fileNumbers.size());
  for (std::size_t file = 0; file < spans.size(); ++file) {
    std::vector<double>& each = spans[file];
    if (!met[file]) continue;
    std::sort(each.begin(), each.end());
    each.erase(std::unique(each.begin(), each.end()), each.end());
    const std::pair ends{each.front(), each.back()};
    std::vector<double>& list = ofFile[file];
    list.push_back(ends.first);
    const double whole = 0.05 * rateOf[file];
    for (int step = static_cast<int>(std::floor(2 * std::log2(ends.first / whole))) + 1;
         whole > 0 && step <= 2 * std::log2(ends.second / whole) && list.size() < 40; ++step)
      if (const double span = whole * std::pow(2.0, step / 2.0); span > list.back() && span < ends.second)
        list.push_back(span);
    if (ends.second > list.back()) list.push_back(ends.second);
  }
  std::map<std::int32_t, std::vector<double>> out;
  for (const auto& [number, played] : voices) {
    if (!played.plays || !met[played.file]) continue;
    const std::int32_t at = by == SpansBy::kPlayedFile ? number : played.sample->number;
    out.emplace(at, ofFile[played.file]);
    if (everyKey != nullptr) (*everyKey)[at] = spans[played.file];
  }
  return out;
}

VelocitySet FixedLevelVelocityOff(CallContext& ctx, const InternalVoice& v, const InternalPreset& p) {
  return VelocitiesApart(ctx, v.parameters[kVoiceVelocityToLevel], p.parameters[kPresetVelocityCurve], 0, -1);
}

VoiceLevelReason FixedLevelTopVelocityReason(CallContext& ctx) {
  return [&ctx](const InternalVoice& v) {
    if (TopVelocityLevelDb(ctx, v.parameters[kVoiceVelocityToLevel]) < kLevelNamedDb) return std::vector<std::string>{};
    return std::vector<std::string>{"velocity to level"};
  };
}

VoiceLevelReason BothLevelReasons(VoiceLevelReason first, VoiceLevelReason second) {
  return [first = std::move(first), second = std::move(second)](const InternalVoice& v) {
    std::vector<std::string> why = first ? first(v) : std::vector<std::string>{};
    if (second)
      for (std::string& part : second(v))
        if (std::find(why.begin(), why.end(), part) == why.end()) why.push_back(std::move(part));
    return why;
  };
}

} // namespace qorv
