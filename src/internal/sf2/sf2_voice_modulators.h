// The counted modulators of a SoundFont 2 translation's voices, sorted out
// once by the preset parameters for the voices filled after them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_zone_pairs.h"

namespace qorv {

// The modulators a voice's parameters count (valid ones the conversion
// takes), by the voice's zone under its preset: the preset parameters sort
// them out for every zone a preset plays, and the voices, filled after all
// presets, read them instead of making each zone's list again. Handed to
// the presets' and the voices' translation of one bank.
class Sf2VoiceModulatorMemo {
public:
  // What the parameters read of a counted modulator.
  struct Counted {
    std::int32_t amount = 0;
    std::uint16_t destination = 0;
    std::int16_t index = 0; // of the source, as are the three below
    std::int8_t midiCc = 0, polarity = 0, direction = 0, curve = 0;
  };
  // The preset, instrument, zone and the preset zone it is reached through.
  using Key = std::array<int, 4>;

  // `pass`: the bank, with the generator memo whose lasting lists' numbers
  // FindList and KeepList take (none: no list is known). `shared`: a memo on another
  // thread (or outer to this one) in which this one finds, while nothing
  // keeps into or adopts into it.
  explicit Sf2VoiceModulatorMemo(Sf2BankPass pass, Sf2VoiceModulatorMemo* shared = nullptr);
  Sf2VoiceModulatorMemo(const Sf2VoiceModulatorMemo&) = delete;
  Sf2VoiceModulatorMemo& operator=(const Sf2VoiceModulatorMemo&) = delete;

  static Counted Of(const Sf2Modulator& m);
  // Where kept modulators lie: first and count.
  using Range = std::pair<std::uint32_t, std::uint32_t>;
  // Keeps counted modulators for the zones that Keep hands them (the zones
  // that share one list share them).
  Range Add(std::span<const Counted> counted);
  // Keeps the zone's counted modulators, added before; a zone kept already
  // keeps its first.
  void Keep(const Key& zone, Range counted);
  // Keeps what `other` keeps, as Keep does; several threads may adopt into
  // one memo at once.
  void Adopt(const Sf2VoiceModulatorMemo& other);
  // The zone's kept ones (valid until the next Keep), or false.
  bool Find(const Key& zone, std::span<const Counted>& out) const;
  // Where kept modulators lie, valid until the next Add.
  std::span<const Counted> Kept(Range counted) const;
  // Keeps layer modulators as Add keeps counted ones.
  Range AddLayers(std::span<const Sf2LayerModulator> layers);
  const std::vector<Sf2LayerModulator>& Layers() const { return layers_; }
  // What a list's modulators give, added before: its counted ones and its
  // layer modulators.
  struct ListKept {
    Range counted{}, layers{};
  };
  // Those of a list that lasts while the memo `lists` lives, by the
  // number ViewSf2LastingZoneModulators gives it, so that every preset
  // playing its zones finds them instead of picking them out again; nothing
  // where that memo is not the one this was made with.
  bool FindList(const Sf2GeneratorMemo* lists, std::uint32_t list, ListKept& out) const;
  void KeepList(const Sf2GeneratorMemo* lists, std::uint32_t list, const ListKept& kept);

private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  // The kept zones by instrument zone number, a few in place (a zone is
  // mostly reached by one or two presets): a preset's zones, and a voice's,
  // are found near each other instead of anywhere in a large index. The
  // others go on in the index.
  struct KeptZone {
    Key key{};
    Range counted{};
  };
  struct ZoneSlots {
    std::array<KeptZone, 2> kept{};
    std::uint32_t count = 0;
  };
  const Range* Look(const Key& zone) const;
  bool Place(const Key& zone, Range counted);
  std::vector<ZoneSlots> slots_;
  Sf2MemoIndex<Key, Range, KeyHash> index_; // in counted_: the zones out of the slots
  struct KnownList {
    ListKept kept;
    bool known = false;
  };
  std::vector<KnownList> lists_; // by number
  std::vector<Sf2LayerModulator> layers_;
  // The memo whose lasting lists lists_ knows: made before this one, it
  // outlives it.
  const Sf2GeneratorMemo* listsMemo_;
  std::vector<Counted> counted_;
  const Sf2Bank& bank_;
  Sf2VoiceModulatorMemo* shared_;
  std::mutex adopting_;
};

} // namespace qorv
