// What the tests of a small kit of sines ask of its conversions' pitch:
// every key of its one preset plays at its zones' pitch or is named, and a
// bank of it tuned off in its bytes is heard off on the keys its points tell.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"

namespace qorv {
namespace {

class KitPitchTest : public GmAcceptanceTest {
protected:
  // The keys of the kit's one preset converted to `t` that play off and
  // unnamed, a line each ("" where none); the report into `report`.
  std::string UnnamedOffKeys(const po::Bytes& font, const po::Sf2Records& records, const Target& t, std::string* report) {
    std::set<int> judged;
    const std::vector<Violation> violations = Judge(font, records, t, true, &judged, report);
    EXPECT_EQ(judged.size(), 1u);
    std::string off;
    for (const Violation& v : violations)
      if (!v.named) off += Format(" key %d %s: %.1f cents\n", v.key, FaultName(v.fault), v.got);
    return off;
  }
};

// Of the keys of a preset's layers (`number` -1: every preset's), the
// layers the judge tells and those of them more than 20 cents off, each
// told one a line into `heard`. A layer is told where its points show a
// pitch, and leave less than `mostUnknown` cents of it unknown.
template <typename Zones>
std::pair<int, int> TellsKeysOff(const std::vector<po::PlayedPreset>& presets, int number, const std::vector<int>& keys,
                                 const Zones& zones, std::string* heard, double mostUnknown = po::kForever) {
  int off = 0, told = 0;
  for (const po::PlayedPreset& p : presets) {
    if (number >= 0 && p.number != number) continue;
    for (const int k : keys)
      for (const po::Layer& l : p.keys[static_cast<std::size_t>(k - 21)]) {
        if (po::SineTellsNoPitch(l, zones[static_cast<std::size_t>(k)]) || po::CentsUnknown(l) >= mostUnknown) continue;
        const double cents = po::CentsOff(l, zones[static_cast<std::size_t>(k)]);
        ++told;
        *heard += Format(" key %d: %.1f cents\n", k, cents);
        if (std::abs(cents) > 20) ++off;
      }
  }
  return std::pair{told, off};
}

// Every other key from 48, `count` of them.
inline std::vector<int> EveryOtherKeyFrom48(int count) {
  std::vector<int> keys;
  for (int k = 48; k < 48 + 2 * count; k += 2) keys.push_back(k);
  return keys;
}

} // namespace
} // namespace qorv
