// What a pass over one bank asks for again and again, kept while the pass
// lives: the zones' tables and modulator lists as the rule
// (samplers/sf2/sf2_effective.h) makes them, and the parts they are made
// of. The questions below answer from the memo while one lives, else by
// the rule.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"
#include "samplers/sf2/sf2_effective.h"

namespace qorv {

// Values by key for a memo, kept in the order they are made, in blocks,
// with an index of their positions: a question reads the index and one
// value, and the values of one preset lie together. (A node per value spread
// a large bank's values over the heap, and every question missed the cache.)
// What it holds is never moved; `emplace` takes a key not yet held.
template <class K, class V, class Hash>
class Sf2MemoIndex {
public:
  using Entry = std::pair<K, V>;
  class Iterator {
  public:
    Iterator(const Sf2MemoIndex* index, std::size_t at) : index_(index), at_(at) {}
    const Entry& operator*() const { return index_->At(at_); }
    const Entry* operator->() const { return &index_->At(at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

  private:
    const Sf2MemoIndex* index_;
    std::size_t at_;
  };

  void reserve(std::size_t count) {
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
  }
  const V* find(const K& key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & mask) {
      const std::uint32_t at = slots_[slot];
      if (at == 0) return nullptr;
      const Entry& e = At(at - 1);
      if (Same(e.first, key)) return &e.second;
    }
  }
  V& emplace(const K& key, V value) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
    Entry& e = blocks_[size_ / kBlock][size_ % kBlock];
    e.first = key;
    e.second = std::move(value);
    Place(key, static_cast<std::uint32_t>(++size_));
    return e.second;
  }
  // Forgets every key, keeping the room of the index and of the values
  // (which stay until a new key takes their place).
  void clear() {
    std::fill(slots_.begin(), slots_.end(), 0u);
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

private:
  static constexpr std::size_t kBlock = 256;
  // Keys of a few numbers compared number by number: comparing them whole
  // calls memcmp for every look at a place.
  static bool Same(const K& a, const K& b) {
    if constexpr (requires { a.size(); a[0] == b[0]; }) {
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
      return true;
    } else {
      return a == b;
    }
  }
  const Entry& At(std::size_t at) const { return blocks_[at / kBlock][at % kBlock]; }
  std::size_t Slot(const K& key) const {
    // The high bits of a multiplied hash: the index has a power-of-two size.
    const std::uint64_t h = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }
  void Place(const K& key, std::uint32_t position) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Slot(key);
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = position;
  }
  void Rehash(std::size_t slots) {
    slots_.assign(slots, 0);
    for (std::size_t at = 0; at < size_; ++at) Place(At(at).first, static_cast<std::uint32_t>(at + 1));
  }
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  std::vector<std::uint32_t> slots_; // position + 1 of a value, 0 for none
  std::size_t size_ = 0;
};

// The effective generator tables of one bank, kept while the object lives:
// for a pass that reads the bank, unchanged, and asks for each zone's table
// many times (the translation of a preset walks every key). Whoever makes
// it hands it to the questions below with its bank (Pass()); a question
// handed the bank alone works its answer out afresh by the rule.
class Sf2GeneratorMemo {
public:
  // `shared`: a memo of the same bank, on another thread or outer to this
  // one, whose parts (below) this one reads where it made them, and which
  // nothing changes while this one lives.
  explicit Sf2GeneratorMemo(const Sf2Bank& bank, const Sf2GeneratorMemo* shared = nullptr);
  Sf2GeneratorMemo(const Sf2GeneratorMemo&) = delete;
  Sf2GeneratorMemo& operator=(const Sf2GeneratorMemo&) = delete;
  // The bank it is a memo of, and the two as the questions below take them.
  const Sf2Bank& Bank() const { return bank_; }
  Sf2BankPass Pass() { return {bank_, this}; }

  // At a preset's start in a walk of the presets: drops what the presets
  // before asked for and later ones hardly ask for again (the modulator
  // lists, preset levels and key ranges are asked for while their preset's
  // keys are walked; an instrument's key map by the presets that play it,
  // mostly one), so that a large bank's translation keeps to the cache.
  void DropPresetParts();
  // Makes the parts (below) of every zone and preset at once, spread over
  // `workers` threads: the memos of several workers then share them.
  void MakeAllParts(CallContext& ctx, int workers);
  const Sf2GeneratorMemo* SharedParts() const { return shared_; }
  using Key = std::array<int, 6>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  // A kept table: the entries where it differs from its level's default
  // table (Sf2DefaultGeneratorTable), `count` of them in `entries` from
  // `first`, in table order; bit n of `present` marks position n. A table of
  // more than 64 entries is kept whole (`present` 0). Most entries of a
  // zone's table are defaults, and full tables of a large bank's zones do not
  // fit the cache.
  struct KeptTable {
    std::uint64_t present = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    int rules = 1;
    const Sf2Generator* base = nullptr; // the entries of that base, set where the table is kept
  };
  // Asked for tens of thousands of times in a large bank's translation.
  Sf2MemoIndex<Key, KeptTable, KeyHash> tables;
  std::deque<Sf2Generator> entries; // grows without moving what it holds
  // Room for the tables being made (making one can ask for another), reused
  // instead of allocated per table.
  std::deque<Sf2GeneratorList> making;
  std::size_t makingDepth = 0;
  // Room for an instrument's global zone table while a zone's own part is
  // made (which asks for no other table meanwhile).
  Sf2GeneratorList globalScratch;
  // The two parts of an instrument zone's table under a preset, each
  // resolved once in a flat list by the position of the zone (or preset) it
  // belongs to: a question reads its entry of each and adds them, instead of
  // making, keeping and finding a table per zone and preset zone (tens of
  // thousands in a General MIDI bank, each asked for its key range). A part
  // keeps the entries where it differs from its level's defaults, bit n of
  // `present` marking operator n, packed (PackedEntry) one after another
  // from `first`; the clamped form an instrument zone's part takes under a
  // preset is clamped as it is read. A part whose entries do not pack is
  // asked the slow way.
  struct PackedEntry {
    std::int32_t number = -1;
    std::uint32_t fields = 0; // amount + 32768 (bits 0-16), amount2 (17-24), status (25-31)
  };
  struct ZoneParts {
    static constexpr std::uint8_t kNotMade = 0, kKept = 1, kAddsNothing = 2;
    static constexpr std::uint8_t kUnusable = 3; // asked the slow way, which reports why
    struct Slot {
      std::uint64_t present = 0;
      std::uint32_t first : 30 = 0;
      std::uint32_t state : 2 = kNotMade;
      std::int32_t owner = -1; // the owner it was made under
    };
    std::vector<Slot> slots;
    std::vector<PackedEntry> entries; // of the kept parts
  };
  // A kept part as a question reads it; `parts` nullptr for a preset level
  // that adds nothing.
  struct PartRef {
    const ZoneParts* parts = nullptr;
    std::uint64_t present = 0;
    std::uint32_t first = 0;
  };
  // By instrument zone: its own generators with its instrument's global zone
  // and the defaults filling in (the same under every preset).
  ZoneParts instrumentParts;
  // By preset zone: what the preset level adds to the instrument zones
  // reached through it, the preset's global zone filling in.
  ZoneParts presetZoneParts;
  // By preset: what it adds where no zone of it links to the instrument.
  ZoneParts presetGlobalParts;
  // The recent questions' preset-level parts, by preset, instrument and
  // preset zone asked for, each in the place its question hashes to: the
  // questions of a walk over an instrument's zones ask for one in a row, and
  // a preset's keys go from one of its few preset zones to another and back.
  // (A made part never moves.)
  struct LastAdded {
    std::array<int, 3> asked{-3, -3, -3};
    PartRef added;
  };
  static constexpr std::size_t kLastAddedPlaces = 16;
  std::array<LastAdded, kLastAddedPlaces> lastAdded;
  // The place in the bank's samples of the sample each instrument zone links
  // to, by zone number (kZoneSampleUnknown: not asked yet; -1: none found),
  // for FindSf2ZoneSample through a pass: the key layers, stereo tests and
  // voices ask for each zone's many times.
  static constexpr std::int32_t kZoneSampleUnknown = -2;
  std::vector<std::int32_t> zoneSamples;
  // The table of the global zone numbered partGlobalZone (-1: none yet), for
  // the parts of its instrument's zones.
  // The tables ViewSf2ZoneGenerators hands out in place of the caller's
  // scratch tables, one per scratch: each holds its base (the defaults or the
  // clamped defaults) but at the operators of `changed`, so that the next
  // view into it writes those and the new table's own entries alone instead
  // of a whole table. Handed out read-only, never moved.
  struct ViewTable {
    const Sf2GeneratorList* scratch = nullptr;
    Sf2GeneratorList table;
    const Sf2Generator* base = nullptr; // nullptr: no base held
    std::uint64_t changed = 0;
  };
  std::deque<ViewTable> viewTables;
  Sf2GeneratorList partGlobal;
  int partGlobalZone = -1;
  std::uint64_t partGlobalChanged = 0; // its operators off the defaults
  // The same for the preset's global zone, for the parts of its zones.
  Sf2GeneratorList partPresetGlobal;
  int partPresetGlobalZone = -1;
  std::uint64_t partPresetGlobalChanged = 0;
  // Tables holding the defaults of the preset level (0) and the instrument
  // level (1) between the parts made in them: a part is worked out at the
  // operators its zones set alone.
  std::array<Sf2GeneratorList, 2> cleanTables;
  // The key maps of instruments (BuildSf2KeyMap), by instrument and content:
  // every preset zone linking to one asks for its map.
  std::map<std::pair<int, char>, Sf2KeyMapList> instrumentKeyMaps;
  // Dropped key maps and the two of the preset being translated, kept for
  // the room of their keys' values.
  std::vector<Sf2KeyMapList> spareKeyMaps;
  std::array<Sf2KeyMapList, 2> presetKeyMaps;
  struct TripleHash {
    std::size_t operator()(const std::array<int, 3>& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  // The preset zone a question reaches the instrument through, by preset,
  // instrument and the preset zone asked for (-2: none). Asked for by every
  // question about a table.
  Sf2MemoIndex<std::array<int, 3>, int, TripleHash> reachedPresetZones;
  // The same answered from flat lists, made once per preset: by preset
  // position its zones' place, by preset zone position the instrument it
  // links to. (Kept by question, the answers of a large bank missed the
  // cache.) Where they cannot answer (a damaged preset or link), the
  // question is asked the slow way above.
  struct PresetReach {
    static constexpr std::uint8_t kNotMade = 0, kMade = 1, kSlow = 2;
    std::uint32_t first = 0, count = 0; // of its zones, by position
    std::uint8_t state = kNotMade;
  };
  struct ZoneLink {
    static constexpr std::uint8_t kNotMade = 0, kLinks = 1, kSkipped = 2, kBroken = 3;
    std::int32_t instrument = -1;
    std::uint8_t state = kNotMade;
  };
  std::vector<PresetReach> presetReach;
  std::vector<ZoneLink> zoneLinks;
  // The last question answered so, by preset, instrument and preset zone
  // asked for, with the preset zone reached.
  std::array<int, 4> lastReach{-3, -3, -3, -3};
  // What the preset level adds, by preset, instrument and preset zone.
  std::map<std::array<int, 3>, std::pair<bool, Sf2GeneratorList>> presetLevels;
  // Key ranges (GetSf2ZoneKeyRange, low and high) by zone, level, preset,
  // instrument and preset zone: the key maps and the zone orders of every
  // preset ask for each again.
  Sf2MemoIndex<Key, std::pair<int, int>, KeyHash> keyRanges;
  // The same for preset zones, kept for the whole pass: the presets' zone
  // orders ask for them, and the gathering of the sample references again.
  // By preset zone position, the last preset asked under (a preset zone's
  // range depends on the zone and preset alone).
  struct PresetZoneKeyRange {
    bool made = false;
    std::int32_t preset = -1;
    std::int32_t low = -1, high = -1;
  };
  std::vector<PresetZoneKeyRange> presetZoneKeyRanges;
  // By instrument position: the key range entries of its own parts, for its
  // valid local zones in order (the same under every preset), made once;
  // every preset zone linking to the instrument walks them.
  struct OwnKeyRanges {
    std::int32_t instrument = -1; // -1: not made
    const Sf2Zone* first = nullptr; // the zones they were made for
    std::size_t count = 0;
    bool usable = false;
    std::vector<Sf2Generator> entries;
  };
  std::vector<OwnKeyRanges> ownKeyRanges;
  // Modulator lists (CollectSf2ZoneModulators, form 'I') by zone, preset,
  // instrument, apply and preset zone.
  std::unordered_map<Key, Sf2ModulatorList, KeyHash> modulatorLists;
  // The parts of those lists that every zone of an instrument shares, made
  // once instead of per zone: the global zone's list, by that zone; what the
  // preset level adds, by preset, instrument and preset zone asked for.
  std::unordered_map<int, Sf2ModulatorList> globalModulators;
  std::map<std::array<int, 3>, Sf2ModulatorList> presetLevelModulators;
  // The whole list of a valid zone without modulators of its own (but the
  // instrument's global zone), by preset, instrument and preset zone asked
  // for: it starts from the defaults alone, so every such zone has it.
  std::map<std::array<int, 3>, Sf2ModulatorList> bareZoneModulators;
  // The instrument level of the modulator lists (a zone's own with its
  // instrument's global zone filling in), by instrument zone position, kept
  // for the whole pass: the same under every preset, and the whole list
  // under a preset whose level adds none. The zones without modulators of
  // their own share one (bareList, in the slot of their global zone).
  struct InstrumentLevelSlot {
    std::int32_t owner = -1; // the instrument it was made under; -1: not made
    std::int32_t bareOwner = -1;
    const Sf2ModulatorList* list = nullptr;
    const Sf2ModulatorList* bareList = nullptr;
    // The lists' numbers, from 1: 1 the defaults, 1 + its place in
    // instrumentLevelLists for one kept there.
    std::uint32_t listNumber = 0, bareListNumber = 0;
  };
  std::vector<InstrumentLevelSlot> instrumentLevelSlots;
  std::deque<Sf2ModulatorList> instrumentLevelLists; // what the slots point at
  // By preset position: kPresetAddsNone where its level adds no modulator
  // to any zone and fails for none, kPresetMayAdd where it may.
  static constexpr std::uint8_t kPresetNotKnown = 0, kPresetAddsNone = 1, kPresetMayAdd = 2;
  std::vector<std::uint8_t> presetModulatorLevels;
  // Whether the instrument zones (0), preset zones (1) and presets (2) lie
  // each at the position of its number, -1 not known yet: a record is then
  // found by its number without a read of it.
  std::array<std::int8_t, 3> inNumberOrder{-1, -1, -1};

private:
  const Sf2Bank& bank_;
  const Sf2GeneratorMemo* shared_;
};

// presetZone names the preset zone through which the zone is reached; -1
// takes the preset's first zone that links to the instrument.
// Handed a pass with a memo, the tables are made once and copied after.
ResultRecord CollectSf2ZoneGenerators(CallContext& ctx, Sf2BankPass pass,
                                      Sf2GeneratorList& table, const Sf2ZoneQuestion& asked, char form);
// The table, form 'I': in `scratch`, or (handed a memo) in a table the
// memo keeps for `scratch` until the next view into it; nullptr with r a
// failure.
const Sf2GeneratorList* ViewSf2ZoneGenerators(CallContext& ctx, Sf2BankPass pass,
                                              Sf2GeneratorList& scratch, const Sf2ZoneQuestion& asked, ResultRecord& r);
// Whether two questions about a zone of `instrument` under `preset`, asked
// through preset zones `a` and `b` (-1: the first linking to it), reach it
// through one preset zone, so that their tables are one: answered from a
// memo (false without one, or where either fails).
bool Sf2ReachesThroughOneZone(CallContext& ctx, Sf2BankPass pass, int preset, int instrument,
                              int a, int b);
// One operator's entry of that table; handed a memo, without copying the
// table.
// FindSf2ZoneSample (sf2_lookups.h), found once per zone through the pass's
// memo; failures alike.
const Sf2Sample* FindSf2ZoneSample(Sf2BankPass pass, int zone, ResultRecord& r);
ResultRecord CollectSf2ZoneGenerator(CallContext& ctx, Sf2BankPass pass, Sf2Generator& entry,
                                     int op, const Sf2ZoneQuestion& asked, char form);
// The entries of one question's table (form 'I') for a reader of a few of
// them: handed a memo, from the zone's resolved parts, one entry at a
// time without the table; else from the table made once. Open fails as
// CollectSf2ZoneGenerators fails; Entry is for an opened reader.
class Sf2ZoneTableReader {
public:
  ResultRecord Open(CallContext& ctx, Sf2BankPass pass, const Sf2ZoneQuestion& asked);
  Sf2Generator Entry(CallContext& ctx, int op) const;
  // Entry of each of `ops` into `out`, in one pass over the zone's parts.
  void Entries(CallContext& ctx, std::span<const int> ops, std::span<Sf2Generator> out) const;

private:
  bool fromParts_ = false;
  Sf2GeneratorMemo::PartRef own_, added_;
  Sf2GeneratorList table_; // without parts
};
// The entries of the tables of an instrument's zones under one preset,
// reached through one preset zone, for a walk over those zones (each asks
// for its key range): the preset's part is resolved once at Open, and a
// question reads the zone's own part and adds it. Entry gives what
// CollectSf2ZoneGenerator gives in form 'I' for {zone, 'I', preset,
// instrument, 1, presetZone}, failures alike.
class Sf2PresetPartReader {
public:
  void Open(CallContext& ctx, Sf2BankPass pass, int preset, int instrument, int presetZone);
  ResultRecord Entry(CallContext& ctx, int zone, int op, Sf2Generator& entry) const;
  // The key range entries (Entry's for kSf2OpKeyRange) of the valid local
  // zones of `zones`, the instrument's own, in order; false where the flat
  // parts cannot answer every one (Entry then answers each).
  bool KeyRanges(CallContext& ctx, std::span<const Sf2Zone> zones, std::vector<Sf2Generator>& ranges) const;
  // The key range entry of the preset level alone, as CollectSf2ZoneGenerator
  // gives it in form 'I' for {presetZone, 'P', preset, -1, 1}, where the
  // reader reaches the instrument through that preset zone and its part
  // answers; false otherwise.
  bool PresetKeyRange(CallContext& ctx, Sf2Generator& range) const;
  // What KeyRanges reads, in place: the zones' own entries (valid while the
  // memo lives) and the preset level's entry it adds to each before the
  // clamp (nullptr: none is added); false where KeyRanges is false.
  bool KeyRangeParts(CallContext& ctx, std::span<const Sf2Zone> zones, std::span<const Sf2Generator>& own,
                     const Sf2Generator*& added) const;

private:
  const Sf2Bank* bank_ = nullptr;
  Sf2GeneratorMemo* handed_ = nullptr; // the memo Open was handed
  Sf2GeneratorMemo* memo_ = nullptr; // nullptr: each question is asked whole
  int preset_ = -1, instrument_ = -1, presetZone_ = -1;
  int reached_ = -2; // the preset zone reached (-2: none)
  Sf2GeneratorMemo::PartRef added_;
  mutable Sf2Generator addedRange_; // what KeyRangeParts hands out as added
};
// The modulators are those of an instrument zone (`asked`, its level aside).
ResultRecord CollectSf2ZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                      Sf2ModulatorList& list, int* count, const Sf2ZoneQuestion& asked, char form);
// The same list in place, form 'I', as ViewSf2ZoneGenerators gives tables.
const Sf2ModulatorList* ViewSf2ZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                              Sf2ModulatorList& scratch, const Sf2ZoneQuestion& asked, ResultRecord& r);

// A question's table (form 'I') as a reader of its amounts alone reads it:
// by position, each entry's operator, amount and amount2, in 12 bytes an
// entry instead of a whole record.
struct Sf2ZoneAmounts {
  static constexpr std::size_t kMost = 64;
  std::size_t size = 0; // the table's entries
  std::array<std::int32_t, kMost> op{}, amount{}, amount2{};
};

// The tables of a run of questions (form 'I', as CollectSf2ZoneGenerators
// gives them) in one table of the view's own: handed a memo, each
// rewrites only the entries where it or the table before differs from the
// base they share, instead of copying a whole table per question.
class Sf2ZoneTableView {
public:
  // The question's table, valid until the next question; nullptr with r the failure.
  const Sf2GeneratorList* View(CallContext& ctx, Sf2BankPass pass,
                               const Sf2ZoneQuestion& asked, ResultRecord& r);
  // The same table's amounts, valid until the next question; nullptr with r
  // the failure. Handed a memo, only the own part's entries and those the
  // preset's part changes are worked out.
  const Sf2ZoneAmounts* Amounts(CallContext& ctx, Sf2BankPass pass,
                                const Sf2ZoneQuestion& asked, ResultRecord& r);

private:
  Sf2GeneratorList table_;
  const Sf2Generator* base_ = nullptr; // what table_ holds outside dirty_; nullptr: unknown
  std::uint64_t dirty_ = 0;
  Sf2ZoneAmounts amounts_;
  int amountsBase_ = -1; // the defaults amounts_ holds outside amountsDirty_: 0 as they are, 1 clamped; -1 unknown
  std::uint64_t amountsDirty_ = 0;
};

// ViewSf2ZoneModulators for `asked` (its level aside), with `lasting` the
// list's number (from 1) where the list is its zone's instrument level,
// kept unchanged while `memo` lives and the same under every preset that
// adds no modulators: a caller may know it again by that number (one per
// list of that memo); 0 for another list.
const Sf2ModulatorList* ViewSf2LastingZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                                     Sf2ModulatorList& scratch, const Sf2ZoneQuestion& asked,
                                                     ResultRecord& r, std::uint32_t& lasting);

} // namespace qorv
