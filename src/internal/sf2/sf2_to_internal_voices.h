// The voices of a SoundFont 2 bank's translation: each filled from its
// instrument zone under its preset (63 parameters, name, sample link and
// its own copy of the sample settings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_effective.h"

namespace qorv {

// The modulators a voice's parameters count (valid ones the conversion
// takes), by the voice's zone under its preset: the preset parameters sort
// them out for every zone a preset plays, and the voices, filled after all
// presets, read them instead of making each zone's list again. One at a
// time per thread, for a bank's translation; a nested one stands in for the
// outer one while it lives.
class Sf2VoiceModulatorMemo {
public:
  // What the parameters read of a counted modulator.
  struct Counted {
    std::int32_t amount = 0;
    std::uint16_t destination = 0;
    std::int16_t index = 0; // of the source, as are the three below
    std::int8_t midiCc = 0, polarity = 0, direction = 0;
  };
  // The preset, instrument, zone and the preset zone it is reached through.
  using Key = std::array<int, 4>;

  explicit Sf2VoiceModulatorMemo(const Sf2Bank& bank);
  ~Sf2VoiceModulatorMemo();
  Sf2VoiceModulatorMemo(const Sf2VoiceModulatorMemo&) = delete;
  Sf2VoiceModulatorMemo& operator=(const Sf2VoiceModulatorMemo&) = delete;

  // The live memo for `bank`, or nullptr.
  static Sf2VoiceModulatorMemo* For(const Sf2Bank& bank);
  static Counted Of(const Sf2Modulator& m);
  // Keeps the zone's counted modulators; a zone kept already keeps its first.
  void Keep(const Key& zone, const Sf2ModulatorList& counted);
  // The zone's kept ones (valid until the next Keep), or false.
  bool Find(const Key& zone, std::span<const Counted>& out) const;

private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  Sf2MemoIndex<Key, std::pair<std::uint32_t, std::uint32_t>, KeyHash> index_; // first and count in counted_
  std::vector<Counted> counted_;
  const Sf2Bank& bank_;
  Sf2VoiceModulatorMemo* outer_;
};

// Every voice must belong to exactly one preset (2552, 2553 otherwise).
ResultRecord TranslateSf2Voices(CallContext& ctx, const Sf2Bank& bank, const std::vector<PresetNode>& presets,
                                const std::vector<InternalSample>& samples, std::vector<InternalVoice>& voices);
ResultRecord TranslateSf2Voice(CallContext& ctx, const Sf2Bank& bank, const InternalPreset& preset,
                               const std::vector<InternalSample>& samples, InternalVoice& voice);

} // namespace qorv
