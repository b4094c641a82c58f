/*
 * Sizes samples in words at an SP-12 rate and packs them into one or two memory segments.
 * FitSampleToSp12Rate measures one range, GetSp12SampleFootprint takes the worst case over a
 * sample and the voices' own ranges of it, and CollectSp12FitCandidates turns a caller's list into
 * distinct candidates with those footprints. FitSamplesIntoSp12Memory then packs them greedily, in
 * up to two attempts that differ in order, moving or exchanging entries already placed when a new
 * one does not fit. CountSp12Memories repeats that packing on what is left until nothing remains
 * or nothing more fits.
 */
#include "internal/sp12/sp12_memory_fit.h"

#include <algorithm>

#include "samplers/sp12/sp12_padding.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/item_lookup.h"
#include "internal/sample_settings.h"

namespace qorv {

namespace {

constexpr std::int64_t kSp12MostSegmentWords = 0xFFFF;

struct Sp12FitCandidate {
  std::int32_t number = -1;
  std::int64_t weight = 0;
  std::int64_t footprint = 0;
  std::int64_t key = 0;
};

// The indexes point into one attempt's order list, so a state means nothing once that list is
// sorted anew. In a state that is kept, fill[s] must equal the footprints of segment[s] added up.
struct Sp12FitState {
  std::vector<int> segment[2]; // candidate indexes, by footprint then number
  std::int64_t fill[2] = {0, 0};
};

} // namespace

ResultRecord FitSampleToSp12Rate(CallContext& ctx, const SampleInfo& sample, int includeStart, std::int32_t rate,
                                 int leadAndTail, std::int32_t* rateUsed, std::int64_t* size) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  std::int32_t used = rate;
  // A limit of -1 means the type sets none. The word count below belongs to the rate after this
  // step, not to the one asked for.
  if (info.MinSampleRate != -1 && used < info.MinSampleRate)
    used = info.MinSampleRate;
  else if (info.MaxSampleRate != -1 && used > info.MaxSampleRate)
    used = info.MaxSampleRate;
  if (rateUsed != nullptr) *rateUsed = used;
  SampleInfo scaled;
  RescaleSampleInfo(ctx, used, sample, &scaled);
  std::int64_t words = scaled.length;
  if (includeStart == 1) {
    // The words from the file's first frame, rescaled as one range: what
    // the sample's WAV file and its bank record hold, not its start and
    // length each rounded apart.
    SampleInfo head = sample;
    head.length = sample.start + sample.length;
    head.start = 0;
    SampleInfo whole;
    RescaleSampleInfo(ctx, used, head, &whole);
    words = whole.length;
  }
  if (leadAndTail == 1) {
    // Sized as if looped: a size check must hold the sample whichever way
    // its loop ends up.
    int lead = 0, tail = 0;
    r = GetSp12SamplePadding(ctx, scaled, 1, &lead, &tail);
    if (!r.ok()) return r;
    words += lead + tail;
  }
  if (size != nullptr) *size = words;
  return r;
}

// Returns the larger of two figures, because the widest range and the largest padding may belong
// to different ranges. With 1000 own words and 2 guard words against a voice's range of 990 words
// and 20 guard words, best is 1010 but the record takes 1000 + 20, so 1020 is returned.
std::int64_t GetSp12SampleFootprint(CallContext& ctx, const SampleInfo& sample, const InternalBank& bank,
                                    std::int32_t rate, int leadAndTail, Sp12FootprintPadding* padding) {
  std::int32_t used = padding != nullptr ? padding->rateUsed : rate;
  std::int64_t best = -1, own = 0;
  int bestLead = 0, bestTail = 0;
  // Measures one range and keeps its padding when it beats the best so far; on a tie the earlier
  // range stays. A failed fit counts as 0 words and leaves the rate as it was, so the caller gets
  // a number, not an error.
  const auto consider = [&](const SampleInfo& s) {
    std::int64_t words = 0;
    if (!FitSampleToSp12Rate(ctx, s, 1, rate, 0, &used, &words).ok()) words = 0;
    int l = 0, t = 0;
    if (leadAndTail == 1) {
      // The guard words at the SP-12 rate, as the bank's record takes them.
      SampleInfo scaled;
      RescaleSampleInfo(ctx, used, s, &scaled);
      if (!GetSp12SamplePadding(ctx, scaled, scaled.loopOn == 1 ? 1 : 0, &l, &t).ok()) l = t = 0;
    }
    if (words + l + t > best) best = words + l + t, bestLead = l, bestTail = t;
    return words;
  };
  own = consider(sample);
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid || v.parameters[kVoiceOwnSampleUsed] != 1) continue;
    if (v.parameters[kVoiceSampleNumber] != sample.number) continue;
    SampleInfo own = v.ownSample;
    if (own.sampleRate <= 0) own.sampleRate = sample.sampleRate;
    consider(own);
  }
  if (padding != nullptr) {
    padding->lead = bestLead;
    padding->tail = bestTail;
    padding->rateUsed = used;
  }
  // The record holds the sample's own words with the largest range's guard
  // words: never more than the footprint counts.
  return std::max(best, own + bestLead + bestTail);
}

namespace {

// The first n samples to fit, each once, with their weights (with equal
// weights, how often each is named) and footprints.
ResultRecord CollectSp12FitCandidates(CallContext& ctx, const InternalBank& bank,
                                      const std::vector<std::int32_t>& numbers,
                                      const std::vector<std::int32_t>& weights, int n, int equalWeights,
                                      std::vector<Sp12FitCandidate>& input) {
  for (int i = 0; i < n; ++i) {
    const std::int32_t number = numbers[static_cast<std::size_t>(i)];
    const std::int64_t weight = equalWeights == 1 ? 1 : weights[static_cast<std::size_t>(i)];
    // A weight of 0 or less drops the entry even with equal weights, where its value is otherwise
    // not used.
    if (number == -1 || weights[static_cast<std::size_t>(i)] <= 0) continue;
    const auto same = std::find_if(input.begin(), input.end(), [&](const Sp12FitCandidate& c) { return c.number == number; });
    if (same != input.end()) {
      // With equal weights a repeat raises the count; otherwise the first mention's weight stands.
      // Sample 7 listed three times gets weight 3 in the first case.
      if (equalWeights == 1) ++same->weight;
      continue;
    }
    const InternalSample* sample = FindSample(ctx, bank, number);
    if (sample == nullptr)
      return MakeResult(1837, 'F',
                        Format("Inconsistency error. Sample %d not found in internal memory. QORV can not continue.",
                               number));
    if (sample->status != kItemValid)
      return MakeResult(kSp12FitSampleInvalid, Format(kSp12FitSampleInvalidText, number));
    Sp12FitCandidate c;
    c.number = number;
    c.weight = weight;
    c.footprint = GetSp12SampleFootprint(ctx, *sample, bank, sample->sampleRate, 1, nullptr);
    input.push_back(c);
  }
  return InitResultRecord();
}

} // namespace

// The outs are cleared before anything can fail, and the lists keep the length of count, so a
// caller must read only the first acceptedCount entries. An empty list, or a call without outs,
// succeeds with nothing placed.
ResultRecord FitSamplesIntoSp12Memory(CallContext& ctx, int model, int equalWeights, const InternalBank& bank,
                                      const std::vector<std::int32_t>& numbers,
                                      const std::vector<std::int32_t>& weights, int count,
                                      std::vector<std::int32_t>* accepted, std::vector<std::int32_t>* segments,
                                      std::int32_t* acceptedCount) {
  const std::size_t width = static_cast<std::size_t>(std::max(count, 0));
  if (accepted != nullptr) accepted->assign(width, -1);
  if (segments != nullptr) segments->assign(width, -1);
  if (acceptedCount != nullptr) *acceptedCount = 0;
  const int n = std::min({count, static_cast<int>(numbers.size()), static_cast<int>(weights.size())});
  if (n <= 0 || (accepted == nullptr && segments == nullptr && acceptedCount == nullptr)) return InitResultRecord();

  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, model, &info);
  if (!r.ok()) return r;
  const std::int64_t memory = info.MaxSamplePoints;
  // Model 1 has a single segment, other values two. A memory of 131072 words would give halves of
  // 65536, which the cap lowers to 65535.
  const int segmentCount = model == 1 ? 1 : 2;
  // The memory bank table counts a segment's used words in 16 bits.
  const std::int64_t capacity = std::min<std::int64_t>(memory / segmentCount, kSp12MostSegmentWords);

  std::vector<Sp12FitCandidate> input;
  const ResultRecord collected = CollectSp12FitCandidates(ctx, bank, numbers, weights, n, equalWeights, input);
  if (!collected.ok()) return collected;

  std::vector<Sp12FitCandidate> order;
  Sp12FitState state;
  std::int64_t total = 0;
  std::vector<bool> placed;
  // The first attempt goes from small to large. The second runs only if a sample was left out, and
  // its outcome then replaces the first: by footprint per weight, so 9000 words with weight 3 (key
  // 3000) go before 4000 words with weight 1, or, with equal weights, in the order listed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    order = input;
    for (Sp12FitCandidate& c : order)
      c.key = attempt == 1 && equalWeights == 0 ? c.footprint / std::max<std::int64_t>(c.weight, 1) : c.footprint;
    if (!(attempt == 1 && equalWeights == 1))
      std::stable_sort(order.begin(), order.end(), [](const Sp12FitCandidate& a, const Sp12FitCandidate& b) {
        return a.key != b.key ? a.key < b.key : a.number < b.number;
      });
    const auto fp = [&](int index) { return order[static_cast<std::size_t>(index)].footprint; };
    const auto sortSegment = [&](std::vector<int>& list) {
      std::sort(list.begin(), list.end(), [&](int a, int b) {
        return fp(a) != fp(b) ? fp(a) < fp(b) : order[static_cast<std::size_t>(a)].number < order[static_cast<std::size_t>(b)].number;
      });
    };
    const auto freeIn = [&](const Sp12FitState& s, int seg) { return capacity - s.fill[seg]; };
    state = Sp12FitState{};
    total = 0;
    placed.assign(order.size(), false);
    for (int c = 0; c < static_cast<int>(order.size()); ++c) {
      const std::int64_t size = fp(c);
      if (size > memory - total) continue;
      const Sp12FitState snapshot = state;
      bool done = false;
      const auto put = [&](Sp12FitState& s, int seg) {
        s.segment[seg].push_back(c);
        s.fill[seg] += size;
        sortSegment(s.segment[seg]);
      };
      if (segmentCount == 1) {
        if (size <= freeIn(state, 0)) put(state, 0), done = true;
      } else {
        const int target = state.fill[1] < state.fill[0] ? 1 : 0;
        if (size <= freeIn(state, target)) {
          put(state, target);
          done = true;
        }
        // Make room by moving the target's entries to the other segment.
        for (int t = 0; t < 2 && !done; ++t) {
          const int tgt = t == 0 ? target : 1 - target;
          const int oth = 1 - tgt;
          const int entries = static_cast<int>(snapshot.segment[tgt].size());
          // Each start begins again from the snapshot and moves what the other segment can take,
          // larger entries first, until the new sample fits. With a capacity of 100, segment 0
          // holding 30 and 40, segment 1 holding 60 and a new 45, the 60 cannot move, but the 40
          // goes to segment 1 and the 45 then fits beside the 30.
          for (int start = entries - 1; start >= 0 && !done; --start) {
            Sp12FitState s = snapshot;
            std::vector<int> moved;
            for (int j = start; j >= 0 && !done; --j) {
              const int e = snapshot.segment[tgt][static_cast<std::size_t>(j)];
              if (fp(e) > freeIn(s, oth)) continue;
              s.fill[oth] += fp(e);
              s.fill[tgt] -= fp(e);
              s.segment[oth].push_back(e);
              moved.push_back(e);
              if (size <= freeIn(s, tgt)) {
                std::erase_if(s.segment[tgt], [&](int x) { return std::find(moved.begin(), moved.end(), x) != moved.end(); });
                sortSegment(s.segment[oth]);
                put(s, tgt);
                state = s;
                done = true;
              }
            }
          }
        }
        // Single exchanges of a larger target entry for a smaller one.
        for (int t = 0; t < 2 && !done; ++t) {
          const int tgt = t == 0 ? target : 1 - target;
          const int oth = 1 - tgt;
          Sp12FitState s = snapshot;
          // A swap frees the difference of the two sizes. With a capacity of 100, the target
          // holding 40 and 50, the other 45 and 45, and a new 15, no entry can move into the 10
          // free words, but trading the 50 for a 45 leaves 15 free in the target and 95 used in
          // the other.
          for (int xi = static_cast<int>(s.segment[oth].size()) - 1; xi >= 0 && !done; --xi) {
            for (int yi = static_cast<int>(s.segment[tgt].size()) - 1; yi >= 0 && !done; --yi) {
              const int x = s.segment[oth][static_cast<std::size_t>(xi)];
              const int y = s.segment[tgt][static_cast<std::size_t>(yi)];
              const std::int64_t diff = fp(y) - fp(x);
              if (!(fp(x) < fp(y)) || s.fill[tgt] - diff > capacity || s.fill[oth] + diff > capacity) continue;
              Sp12FitState e = s;
              e.segment[oth][static_cast<std::size_t>(xi)] = y;
              e.segment[tgt][static_cast<std::size_t>(yi)] = x;
              e.fill[tgt] -= diff;
              e.fill[oth] += diff;
              if (size <= freeIn(e, tgt)) {
                sortSegment(e.segment[oth]);
                put(e, tgt);
                state = e;
                done = true;
              }
            }
          }
        }
      }
      if (done) {
        total += size;
        placed[static_cast<std::size_t>(c)] = true;
      } else {
        state = snapshot;
      }
    }
    if (segmentCount == 2) {
      // Segment 0 is topped up from segment 1, largest entries first, so segment 1 keeps only what
      // no longer fits there. The walk goes over a copy because entries are erased from the list
      // itself.
      std::vector<int> second = state.segment[1];
      for (auto it = second.rbegin(); it != second.rend(); ++it) {
        if (fp(*it) > freeIn(state, 0)) continue;
        state.fill[0] += fp(*it);
        state.fill[1] -= fp(*it);
        state.segment[0].push_back(*it);
        std::erase(state.segment[1], *it);
      }
      sortSegment(state.segment[0]);
    }
    if (std::all_of(placed.begin(), placed.end(), [](bool b) { return b; })) break;
  }

  std::int32_t k = 0;
  // Accepted samples come out in the order they were tried, not by segment, so a caller that cuts
  // the list short keeps those tried first.
  for (int c = 0; c < static_cast<int>(order.size()); ++c) {
    int seg = -1;
    for (int s = 0; s < 2; ++s)
      if (std::find(state.segment[s].begin(), state.segment[s].end(), c) != state.segment[s].end()) seg = s;
    if (seg < 0 || k >= static_cast<std::int32_t>(width)) continue;
    if (accepted != nullptr) (*accepted)[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(c)].number;
    if (segments != nullptr) (*segments)[static_cast<std::size_t>(k)] = seg;
    ++k;
  }
  if (acceptedCount != nullptr) *acceptedCount = k;
  return r;
}

// Each round packs the remaining samples into one empty memory and strikes out those placed, so
// the list shrinks and the loop ends. A round that places nothing sets the overflow; the memories
// filled before it still count.
ResultRecord CountSp12Memories(CallContext& ctx, int model, const InternalBank& bank, std::int32_t* memories,
                               int* overflow) {
  std::int32_t filled = 0;
  int over = 0;
  ResultRecord r = InitResultRecord();
  std::vector<std::int32_t> remaining;
  for (const InternalSample& sample : bank.samples)
    if (sample.status == kItemValid) remaining.push_back(sample.number);
  while (!remaining.empty()) {
    std::vector<std::int32_t> placed;
    std::int32_t placedCount = 0;
    // All weights are 1, so size alone decides the order in both attempts.
    const std::vector<std::int32_t> flags(remaining.size(), 1);
    r = FitSamplesIntoSp12Memory(ctx, model, 0, bank, remaining, flags, static_cast<int>(remaining.size()), &placed,
                                 nullptr, &placedCount);
    if (!r.ok()) break;
    if (placedCount <= 0 || placed.empty()) {
      over = 1;
      break;
    }
    ++filled;
    std::erase_if(remaining, [&](std::int32_t n) { return std::find(placed.begin(), placed.end(), n) != placed.end(); });
  }
  if (memories != nullptr) *memories = filled;
  if (overflow != nullptr) *overflow = over;
  return r;
}

} // namespace qorv
