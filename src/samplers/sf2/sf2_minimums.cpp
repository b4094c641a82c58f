/*
 * Measures how far instrument zones and usable samples fall short of the loop minimums and, in
 * mode 1, widens the samples by what their zones lack. The first pass resolves the loop of each
 * valid, non-global zone and keeps the largest shortfalls per sample; the second measures the
 * samples by their own loop points. Padding comes last because it draws on those maxima and on the
 * lists of zones gathered in the first pass. Only addresses, offsets and counters change here, not
 * sample data.
 */
#include "samplers/sf2/sf2_minimums.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {
namespace {

constexpr int kBefore = 8;
constexpr int kAfter = 8;
constexpr int kLoop = 32;

// A distance of 3 against a minimum of 8 gives 5; a negative distance, with the points out of
// order, counts as no shortfall.
int Shortfall(long long distance, int minimum) {
  return distance >= 0 && distance < minimum ? minimum - static_cast<int>(distance) : 0;
}

void Measure(long long loopStart, long long loopEnd, long long length, int out[3]) {
  out[0] = Shortfall(loopStart, kBefore);
  out[1] = Shortfall(length - loopEnd, kAfter);
  out[2] = Shortfall(loopEnd - loopStart, kLoop);
}

bool Usable(const Sf2Sample& s) { return s.status == kSf2Valid || s.status == kSf2SampleEmpty; }

} // namespace

ResultRecord FitSf2SampleMinimums(CallContext& ctx, Sf2Bank& bank, int mode) {
  // Only the measurements start again: zero points padded before stay
  // where they are.
  for (Sf2Sample& s : bank.samples) {
    s.ownShortfall = {0, 0, 0};
    s.zoneShortfall = {0, 0, 0};
    s.zoneLoopPlayed = 0;
  }
  ResultRecord r = InitResultRecord();
  Sf2GeneratorList table;
  // Zones that play each sample, for the padding.
  std::unordered_map<int, std::vector<int>> zonesOfSample;
  for (Sf2Zone& z : bank.instrumentZones) {
    if (z.status != kSf2Valid || z.isGlobal == 1) continue;
    z.fitBeforeLoop = z.fitAfterLoop = z.fitInLoop = z.fitLoopPlayed = 0;
    if (!(r = GetSf2ZoneGenerators(ctx, table, bank, z.number, 'I', 'I', 0)).ok()) return r;
    const int id = table[kSf2OpSampleId].amount;
    Sf2Sample* s = FindSf2RecordByNumber(bank.samples, id);
    if (s == nullptr) return MakeResult(968, 'E', Format("Inconsistency error. Sample %d not found in SF2 Bank.", id));
    zonesOfSample[id].push_back(z.number);
    if (!Usable(*s)) continue;
    const Sf2Generator& fineStart = table[kSf2OpStartLoopOffset];
    const Sf2Generator& coarseStart = table[kSf2OpStartLoopCoarseOffset];
    const Sf2Generator& fineEnd = table[kSf2OpEndLoopOffset];
    const Sf2Generator& coarseEnd = table[kSf2OpEndLoopCoarseOffset];
    const Sf2Generator& modes = table[kSf2OpSampleModes];
    if (fineStart.status != kSf2Valid || coarseStart.status != kSf2Valid || fineEnd.status != kSf2Valid ||
        coarseEnd.status != kSf2Valid || modes.status != kSf2Valid)
      continue;
    // A coarse step is 32768 points: loopStart 1000 with coarse 1 and fine -20 gives 33748.
    const long long loopStart = s->loopStart + 32768LL * coarseStart.amount + fineStart.amount;
    const long long loopEnd = s->loopEnd + 32768LL * coarseEnd.amount + fineEnd.amount;
    const long long length = static_cast<long long>(s->end) - s->start;
    int words[3];
    Measure(loopStart, loopEnd, length, words);
    z.fitBeforeLoop = words[0];
    z.fitAfterLoop = words[1];
    z.fitInLoop = words[2];
    z.fitLoopPlayed = modes.amount == 1 || modes.amount == 3 ? 1 : 0;
    // The sample keeps the worst case of its zones, so that one padding serves them all: 3 and 5
    // leave 5.
    for (int i = 0; i < 3; ++i)
      s->zoneShortfall[static_cast<std::size_t>(i)] = std::max(s->zoneShortfall[static_cast<std::size_t>(i)], words[i]);
    s->zoneLoopPlayed = std::max(s->zoneLoopPlayed, z.fitLoopPlayed);
  }
  for (Sf2Sample& s : bank.samples) {
    if (!Usable(s)) continue;
    int words[3];
    Measure(s.loopStart, s.loopEnd, static_cast<long long>(s.end) - s.start, words);
    s.ownShortfall = {words[0], words[1], words[2]};
  }
  if (mode != 1 || zonesOfSample.empty()) return r;

  long long total = 0;
  for (Sf2Sample& s : bank.samples) {
    if (!Usable(s)) continue;
    const int lead = s.zoneLoopPlayed == 1 ? s.zoneShortfall[0] : 0;
    const int tail = s.zoneLoopPlayed == 1 ? s.zoneShortfall[1] : 0;
    // `total` is still the padding of earlier samples here, so start moves by that alone and the
    // sample's own lead falls inside its range. With lead 5 and tail 2, a first sample at 0 to 100
    // becomes 0 to 107 and later ones shift by 7. Loop points count from start, so they move by
    // lead only.
    s.start = static_cast<std::uint32_t>(s.start + total);
    s.loopStart += lead;
    s.loopEnd += lead;
    total += lead + tail;
    s.end = static_cast<std::uint32_t>(s.end + total);
    s.leadingZeros += lead;
    s.trailingZeros += tail;
    if (lead == 0 && tail == 0) continue;
    auto users = zonesOfSample.find(s.number);
    if (users == zonesOfSample.end()) continue;
    for (int zone : users->second) {
      if (!(r = GetSf2ZoneGenerators(ctx, table, bank, zone, 'I', 'I', 0)).ok()) return r;
      const int ops[4] = {kSf2OpStartOffset, kSf2OpEndOffset, kSf2OpStartCoarseOffset, kSf2OpEndCoarseOffset};
      bool usable = true;
      for (int op : ops) usable = usable && table[static_cast<std::size_t>(op)].status == kSf2Valid;
      if (!usable) continue;
      // The offsets take the padding back: start skips the new lead and end stops before the new
      // tail, so the zone keeps its range of points.
      long long start = 32768LL * table[kSf2OpStartCoarseOffset].amount + table[kSf2OpStartOffset].amount + lead;
      long long end = 32768LL * table[kSf2OpEndCoarseOffset].amount + table[kSf2OpEndOffset].amount - tail;
      // Division truncates toward zero and the remainder keeps the sign: -40000 becomes coarse -1
      // and fine -7232.
      const long long values[4] = {start % 32768, end % 32768, start / 32768, end / 32768};
      for (int i = 0; i < 4; ++i) {
        const int number = table[static_cast<std::size_t>(ops[i])].number;
        Sf2Generator* g = FindSf2RecordByNumber(bank.instrumentGenerators, number);
        // A default entry has number -1 and no record to write to, so a padded zone needs its own
        // generator for all four operators.
        if (g == nullptr || number < 0)
          return MakeResult(969 + i, 'E', Format("Inconstistency error. Generator %d not found in SF2 bank.", number));
        g->amount = static_cast<int>(values[i]);
      }
    }
  }
  return r;
}

} // namespace qorv
