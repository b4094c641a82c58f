/*
 * Reorders the generators inside the valid zones, then rebuilds the bank's generator and modulator
 * lists so that the valid zones' entries follow each other under fresh numbers. A zone refers to
 * its entries by the number of the first one and a count, so the sorting moves contents and leaves
 * the numbers in place until the rebuild replaces them. The first error stops the work and is
 * returned.
 */
#include "samplers/sf2/sf2_arrange.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {
namespace {

// Exchanges the contents of two generators; each keeps its number.
void Trade(Sf2Generator& a, Sf2Generator& b) {
  std::swap(a.status, b.status);
  std::swap(a.op, b.op);
  std::swap(a.amount, b.amount);
  std::swap(a.amount2, b.amount2);
  std::swap(a.value, b.value);
}

ResultRecord NotFound(int code, const char* what, int index) {
  return MakeResult(code, 'F', Format("Inconsistency error. %s %d not found in SF2 %s list.", what, index,
                                      what[0] == 'G' ? "generator" : "modulator"));
}

ResultRecord OrderZones(Sf2ZoneList& zones, Sf2GeneratorList& gens, int terminal) {
  for (const Sf2Zone& z : zones) {
    if (z.status != kSf2Valid || z.firstGenerator == -1) continue;
    const std::ptrdiff_t first = FindSf2RecordIndex(gens, z.firstGenerator);
    if (first < 0) return NotFound(949, "Generator", z.firstGenerator);
    const std::size_t begin = static_cast<std::size_t>(first);
    // A negative count gives an empty run, and one that reaches past the list is cut at its end.
    const std::size_t end = std::min(gens.size(), begin + static_cast<std::size_t>(std::max(z.generatorCount, 0)));
    if (end <= begin) continue;
    // For an instrument zone holding velRange, sampleID, pan, keyRange this loop gives velRange,
    // keyRange, pan, sampleID, and the next one keyRange, velRange, pan, sampleID.
    for (std::size_t i = begin; i < end; ++i)
      if (gens[i].op == terminal) Trade(gens[i], gens[end - 1]);
    bool keyFirst = false;
    for (std::size_t i = begin; i < end; ++i)
      if (gens[i].op == kSf2OpKeyRange) {
        Trade(gens[i], gens[begin]);
        keyFirst = true;
      }
    for (std::size_t i = begin; i < end; ++i)
      if (gens[i].op == kSf2OpVelRange) {
        // With a key range in place the velocity range goes second; without one it goes first.
        const std::size_t to = keyFirst ? begin + 1 : begin;
        if (to < end) Trade(gens[i], gens[to]);
      }
  }
  return InitResultRecord();
}

template <class T>
ResultRecord Renumber(Sf2ZoneList& zones, std::vector<T>& list, bool generators, int code) {
  std::vector<T> fresh;
  fresh.reserve(list.size());
  for (Sf2Zone& z : zones) {
    if (z.status != kSf2Valid) continue;
    int& first = generators ? z.firstGenerator : z.firstModulator;
    const int count = generators ? z.generatorCount : z.modulatorCount;
    if (first == -1) continue;
    const std::ptrdiff_t at = FindSf2RecordIndex(list, first);
    if (at < 0) return NotFound(code, generators ? "Generator" : "Modulator", first);
    const std::size_t end = std::min(list.size(), static_cast<std::size_t>(at) + static_cast<std::size_t>(std::max(count, 0)));
    // Lookups still use the old list, so the zone can take its new number at once: runs of 3 and 2
    // entries start at 0 and 3.
    first = static_cast<int>(fresh.size());
    for (std::size_t i = static_cast<std::size_t>(at); i < end; ++i) {
      T copy = list[i];
      copy.number = static_cast<int>(fresh.size());
      fresh.push_back(copy);
    }
  }
  // Entries that no valid zone refers to were not copied and drop out here.
  list = std::move(fresh);
  return InitResultRecord();
}

} // namespace

ResultRecord ArrangeSf2ZoneGenerators(CallContext&, Sf2Bank& bank) {
  ResultRecord r = OrderZones(bank.presetZones, bank.presetGenerators, kSf2OpInstrument);
  if (!r.ok()) return r;
  if (!(r = OrderZones(bank.instrumentZones, bank.instrumentGenerators, kSf2OpSampleId)).ok()) return r;
  if (!(r = Renumber(bank.presetZones, bank.presetGenerators, true, 950)).ok()) return r;
  if (!(r = Renumber(bank.presetZones, bank.presetModulators, false, 951)).ok()) return r;
  if (!(r = Renumber(bank.instrumentZones, bank.instrumentGenerators, true, 950)).ok()) return r;
  return Renumber(bank.instrumentZones, bank.instrumentModulators, false, 951);
}

} // namespace qorv
