/*
 * Keeps all counted modulators in one flat array and remembers for each zone key the range that is
 * its own. A lookup tries the two slots under the instrument zone number first and the hash index
 * after them. A memo made with a shared one gets no slots: what it keeps goes to its own index,
 * while its Find asks the shared memo.
 */
#include "internal/sf2/sf2_voice_modulators.h"

#include <algorithm>
#include <unordered_map>

namespace qorv {

Sf2VoiceModulatorMemo::Sf2VoiceModulatorMemo(Sf2BankPass pass, Sf2VoiceModulatorMemo* shared)
    : listsMemo_(pass.memo), bank_(pass.bank), shared_(shared) {
  const Sf2Bank& bank = pass.bank;
  // A preset plays most instrument zones once, some through several of its
  // zones or several presets: those past a zone's slots are a few.
  if (shared == nullptr) {
    slots_.resize(bank.instrumentZones.size());
    index_.reserve(bank.presetZones.size());
  }
}
Sf2VoiceModulatorMemo::Counted Sf2VoiceModulatorMemo::Of(const Sf2Modulator& m) {
  return {.amount = m.amount,
          .destination = m.destination,
          .index = static_cast<std::int16_t>(m.source.index),
          .midiCc = static_cast<std::int8_t>(m.source.midiCc),
          .polarity = static_cast<std::int8_t>(m.source.polarity),
          .direction = static_cast<std::int8_t>(m.source.direction),
          .curve = static_cast<std::int8_t>(m.source.curve)};
}
Sf2VoiceModulatorMemo::Range Sf2VoiceModulatorMemo::Add(std::span<const Counted> counted) {
  // The size before the insertion is the range's first: with 5 kept, adding 3 gives {5, 3}.
  // Numbers stay right when the array grows and moves, which pointers would not.
  const auto first = static_cast<std::uint32_t>(counted_.size());
  counted_.insert(counted_.end(), counted.begin(), counted.end());
  return {first, static_cast<std::uint32_t>(counted.size())};
}
const Sf2VoiceModulatorMemo::Range* Sf2VoiceModulatorMemo::Look(const Key& zone) const {
  const int iz = zone[2];
  if (iz >= 0 && static_cast<std::size_t>(iz) < slots_.size()) {
    const ZoneSlots& slots = slots_[static_cast<std::size_t>(iz)];
    for (std::uint32_t i = 0; i < slots.count; ++i) {
      const Key& key = slots.kept[i].key;
      if (key[0] == zone[0] && key[1] == zone[1] && key[2] == zone[2] && key[3] == zone[3])
        return &slots.kept[i].counted;
    }
    // Place fills the slots before it uses the index and nothing is ever taken out, so a free slot
    // proves that the index holds no key of this instrument zone.
    if (slots.count < slots.kept.size()) return nullptr;
  }
  return index_.find(zone);
}
bool Sf2VoiceModulatorMemo::Place(const Key& zone, Range counted) {
  if (Look(zone) != nullptr) return false;
  const int iz = zone[2];
  if (iz >= 0 && static_cast<std::size_t>(iz) < slots_.size() &&
      slots_[static_cast<std::size_t>(iz)].count < ZoneSlots{}.kept.size()) {
    ZoneSlots& slots = slots_[static_cast<std::size_t>(iz)];
    slots.kept[slots.count++] = {zone, counted};
  } else {
    index_.emplace(zone, counted);
  }
  return true;
}
void Sf2VoiceModulatorMemo::Keep(const Key& zone, Range counted) { (void)Place(zone, counted); }
void Sf2VoiceModulatorMemo::Adopt(const Sf2VoiceModulatorMemo& other) {
  // This lock orders adopting threads among themselves only; Keep and Find do not take it.
  const std::lock_guard<std::mutex> one(adopting_);
  // The zones that share a range in `other` share one here.
  std::unordered_map<std::uint64_t, std::uint32_t> moved;
  const auto adopt = [&](const Key& zone, Range at) {
    if (Look(zone) != nullptr) return;
    // First and count packed into one number name the range in `other`. If {4, 3} is copied to
    // position 10 here, the next zone with {4, 3} gets {10, 3} without a second copy.
    const std::uint64_t was = std::uint64_t{at.first} << 32 | at.second;
    auto [place, added] = moved.try_emplace(was, static_cast<std::uint32_t>(counted_.size()));
    if (added) {
      const auto from = other.counted_.begin() + at.first;
      counted_.insert(counted_.end(), from, from + at.second);
    }
    (void)Place(zone, {place->second, at.second});
  };
  for (const ZoneSlots& slots : other.slots_)
    for (std::uint32_t i = 0; i < slots.count; ++i) adopt(slots.kept[i].key, slots.kept[i].counted);
  for (const auto& [zone, at] : other.index_) adopt(zone, at);
}
bool Sf2VoiceModulatorMemo::Find(const Key& zone, std::span<const Counted>& out) const {
  // Zones kept in this memo itself are not looked at here; they can be found through the shared
  // memo once that has adopted them.
  if (shared_ != nullptr) return shared_->Find(zone, out);
  const Range* at = Look(zone);
  if (at == nullptr) return false;
  out = std::span<const Counted>(counted_).subspan(at->first, at->second);
  return true;
}
std::span<const Sf2VoiceModulatorMemo::Counted> Sf2VoiceModulatorMemo::Kept(Range counted) const {
  return std::span<const Counted>(counted_).subspan(counted.first, counted.second);
}
Sf2VoiceModulatorMemo::Range Sf2VoiceModulatorMemo::AddLayers(std::span<const Sf2LayerModulator> layers) {
  const auto first = static_cast<std::uint32_t>(layers_.size());
  layers_.insert(layers_.end(), layers.begin(), layers.end());
  return {first, static_cast<std::uint32_t>(layers.size())};
}
bool Sf2VoiceModulatorMemo::FindList(const Sf2GeneratorMemo* lists, std::uint32_t list, ListKept& out) const {
  // A list number means something only together with the memo that gave it, so another memo's
  // number must not reach lists_.
  if (listsMemo_ == nullptr || lists != listsMemo_ || list >= lists_.size() || !lists_[list].known) return false;
  out = lists_[list].kept;
  return true;
}
void Sf2VoiceModulatorMemo::KeepList(const Sf2GeneratorMemo* lists, std::uint32_t list, const ListKept& kept) {
  if (listsMemo_ == nullptr || lists != listsMemo_) return;
  // Grows at least twofold, so rising numbers do not resize each time: 8 entries and list 8 give
  // 16, list 40 gives 41. Entries in between stay unknown.
  if (list >= lists_.size()) lists_.resize(std::max<std::size_t>(list + 1, 2 * lists_.size()));
  if (!lists_[list].known) lists_[list] = {kept, true};
}

} // namespace qorv
