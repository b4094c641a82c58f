// What a bank plays as the source of a conversion is the same for every
// target it goes to: its records, the zones of each preset's keys and
// their levels over each key's 50 ms. A case that opts in takes them from
// the bank last read in its process, so that the cases of a bank's other
// targets do not read and measure them again; the values are those a read
// afresh gives (each is the same function of the same bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "process/pitch/key_pitch_oracle.h"

namespace qorv {
namespace {

class SourceSide {
public:
  // The side of `font` read for `measures`: the one kept where it holds
  // the same bytes, else read now (the few read last are kept).
  static SourceSide& Of(const pitchoracle::Bytes& font, pitchoracle::Measures measures) {
    if (SourceSide* side = Found(font, measures)) return *side;
    return Kept(SourceSide(font, measures));
  }
  // The same, the bytes taken over where no side holds them yet (a General
  // MIDI bank is some 150 MB: not copied).
  static SourceSide& Of(pitchoracle::Bytes&& font, pitchoracle::Measures measures) {
    if (SourceSide* side = Found(font, measures)) return *side;
    return Kept(SourceSide(std::move(font), measures));
  }
  SourceSide(pitchoracle::Bytes font, pitchoracle::Measures measures)
      : font_(std::move(font)), measures_(measures), records_(pitchoracle::ReadSf2Records(font_, measures)) {}

  const pitchoracle::Bytes& Font() const { return font_; }

  pitchoracle::Measures Measures() const { return measures_; }
  const pitchoracle::Sf2Records& Records() const { return records_; }
  // SourceKeys of a preset, read with the side's measures.
  const std::array<std::vector<pitchoracle::SourceZone>, 128>& Keys(std::size_t preset, bool handed) {
    const auto key = std::make_pair(preset, handed);
    auto it = keys_.find(key);
    if (it == keys_.end())
      it = keys_.emplace(key, pitchoracle::SourceKeys(records_, preset, measures_, &font_, handed)).first;
    return it->second;
  }
  // SineCopy of every preset of its records.
  const pitchoracle::Bytes& SineCopy() {
    if (!sineCopied_) {
      std::vector<std::string> all;
      for (std::size_t p = 0; p + 1 < records_.presets.size(); ++p) all.push_back(pitchoracle::PresetName(records_, p));
      sineCopy_ = pitchoracle::SineCopy(records_, all);
      sineCopied_ = true;
    }
    return sineCopy_;
  }
  // ZoneWindowLevels of a zone of its keys: a function of what the zone
  // plays of which sample, at what pitch, and its levels.
  std::array<double, 2> WindowLevels(const pitchoracle::SourceZone& z) {
    // (Figures that are no number order as nothing: never kept.)
    if (z.level[0] != z.level[0] || z.level[1] != z.level[1] || z.loudnessDb != z.loudnessDb)
      return pitchoracle::ZoneWindowLevels(records_, font_, z);
    const auto key = std::make_tuple(z.sample, z.cents, z.played.first, z.played.last, z.played.loopFrom, z.played.loopTo,
                                     z.played.looped, z.level[0], z.level[1], z.loudnessDb);
    auto it = windows_.find(key);
    if (it == windows_.end()) it = windows_.emplace(key, pitchoracle::ZoneWindowLevels(records_, font_, z)).first;
    return it->second;
  }

private:
  static std::list<SourceSide>& Kept() {
    static std::list<SourceSide> kept; // the last used first
    return kept;
  }
  static SourceSide* Found(const pitchoracle::Bytes& font, pitchoracle::Measures measures) {
    std::list<SourceSide>& kept = Kept();
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->measures_ == measures && it->font_ == font) {
        kept.splice(kept.begin(), kept, it);
        return &kept.front();
      }
    return nullptr;
  }
  static SourceSide& Kept(SourceSide&& side) {
    std::list<SourceSide>& kept = Kept();
    kept.push_front(std::move(side));
    // A generated bank's judgements fit: its bank read for length and
    // level, and for pitch with its sine copy.
    while (kept.size() > 4) kept.pop_back();
    return kept.front();
  }
  pitchoracle::Bytes font_;
  pitchoracle::Measures measures_;
  pitchoracle::Sf2Records records_;
  bool sineCopied_ = false;
  pitchoracle::Bytes sineCopy_;
  std::map<std::pair<std::size_t, bool>, std::array<std::vector<pitchoracle::SourceZone>, 128>> keys_;
  std::map<std::tuple<int, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t, bool, double, double, double>,
           std::array<double, 2>>
      windows_;
};

} // namespace
} // namespace qorv
