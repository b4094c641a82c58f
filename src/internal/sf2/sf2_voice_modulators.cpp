#include "internal/sf2/sf2_voice_modulators.h"

#include <unordered_map>

namespace qorv {

Sf2VoiceModulatorMemo::Sf2VoiceModulatorMemo(CallContext& ctx, const Sf2Bank& bank, Sf2VoiceModulatorMemo* shared)
    : bank_(bank), ctx_(ctx), outer_(ctx.sf2VoiceModulators), shared_(shared) {
  // About a key a voice: a preset plays most instrument zones once, some
  // through several of its zones or several presets.
  if (shared == nullptr) index_.reserve(2 * (bank.instrumentZones.size() + bank.presetZones.size()));
  ctx.sf2VoiceModulators = this;
}
Sf2VoiceModulatorMemo::~Sf2VoiceModulatorMemo() { ctx_.sf2VoiceModulators = outer_; }
Sf2VoiceModulatorMemo* Sf2VoiceModulatorMemo::For(const CallContext& ctx, const Sf2Bank& bank) {
  Sf2VoiceModulatorMemo* memo = ctx.sf2VoiceModulators;
  return memo != nullptr && &memo->bank_ == &bank ? memo : nullptr;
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
  const auto first = static_cast<std::uint32_t>(counted_.size());
  counted_.insert(counted_.end(), counted.begin(), counted.end());
  return {first, static_cast<std::uint32_t>(counted.size())};
}
void Sf2VoiceModulatorMemo::Keep(const Key& zone, Range counted) {
  if (index_.find(zone) == nullptr) index_.emplace(zone, counted);
}
void Sf2VoiceModulatorMemo::Adopt(const Sf2VoiceModulatorMemo& other) {
  const std::lock_guard<std::mutex> one(adopting_);
  // The zones that share a range in `other` share one here.
  std::unordered_map<std::uint64_t, std::uint32_t> moved;
  for (const auto& [zone, at] : other.index_) {
    if (index_.find(zone) != nullptr) continue;
    const std::uint64_t was = std::uint64_t{at.first} << 32 | at.second;
    auto [place, added] = moved.try_emplace(was, static_cast<std::uint32_t>(counted_.size()));
    if (added) {
      const auto from = other.counted_.begin() + at.first;
      counted_.insert(counted_.end(), from, from + at.second);
    }
    index_.emplace(zone, {place->second, at.second});
  }
}
bool Sf2VoiceModulatorMemo::Find(const Key& zone, std::span<const Counted>& out) const {
  if (shared_ != nullptr) return shared_->Find(zone, out);
  const auto* at = index_.find(zone);
  if (at == nullptr) return false;
  out = std::span<const Counted>(counted_).subspan(at->first, at->second);
  return true;
}

} // namespace qorv
