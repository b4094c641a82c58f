#include "internal/sf2/sf2_to_internal_presets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "platform/work_spread.h"
#include "catalogue/sampler_types.h"
#include "internal/preset_controls.h"
#include "internal/sf2/sf2_voice_modulators.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_units.h"
#include "samplers/sf2/sf2_zone_pairs.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kFirstKey = 21;
constexpr int kLastKey = 108;

struct Layer {
  std::int32_t instrument = -1, zone = -1, presetZone = -1;
  bool set() const { return instrument != -1 && zone != -1 && presetZone != -1; }
  bool operator==(const Layer&) const = default;
};

Layer LayerAt(const Sf2KeyLayerMaps& m, int key, int layer) {
  const auto k = static_cast<std::size_t>(key);
  const auto l = static_cast<std::size_t>(layer);
  return {m.instrument[k][l], m.zone[k][l], m.presetZone[k][l]};
}

// The stereo test of two zones under one preset, made once per pair of
// zones: the walks over the keys ask it for every key.
class StereoPairs {
public:
  // `memo`: the generator memo the preset's translation asks (nullptr: none).
  StereoPairs(Sf2BankPass pass, std::int32_t preset) : pass_(pass), preset_(preset) {}
  Sf2GeneratorMemo* Memo() const { return pass_.memo; }
  Sf2BankPass Pass() const { return pass_; }
  ResultRecord Check(CallContext& ctx, std::int32_t instrumentA, std::int32_t zoneA, std::int32_t instrumentB,
                     std::int32_t zoneB, int* answer) {
    const std::array<std::int32_t, 4> id{instrumentA, zoneA, instrumentB, zoneB};
    if (const Known* k = Find(id); k != nullptr) {
      *answer = k->answer;
      return InitResultRecord();
    }
    ResultRecord r =
        CheckSf2StereoZonePair(ctx, pass_, preset_, instrumentA, zoneA, preset_, instrumentB, zoneB, answer);
    if (r.ok()) Add(id, *answer);
    return r;
  }
  // Whether a zone plays one side of a linked stereo pair without a zone of
  // its instrument that plays the other side with it: a player plays only
  // the zone's own sample, so its voice must not take in the partner.
  ResultRecord Lone(CallContext& ctx, const Layer& mine, bool* lone) {
    *lone = false;
    const std::uint64_t id = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mine.instrument)) << 32) |
                             static_cast<std::uint32_t>(mine.zone);
    if (const LoneSlot* known = FindLone(id); known != nullptr) {
      *lone = known->lone;
      return InitResultRecord();
    }
    ResultRecord r = InitResultRecord();
    const Sf2Bank& bank = pass_.bank;
    const Sf2Sample* sample = FindSf2ZoneSample(pass_, mine.zone, r);
    if (sample == nullptr) return r;
    const Sf2Sample* partner = sample->sampleType == 2 || sample->sampleType == 3
                                   ? FindSf2RecordByNumber(bank.samples, sample->link)
                                   : nullptr;
    int answer = 0;
    if (partner != nullptr && !(r = CheckSf2StereoPair(ctx, *sample, *partner, &answer)).ok()) return r;
    if (answer == 2) {
      *lone = true;
      std::span<const Sf2Zone> zones;
      (void)Sf2OwnerZones(bank, 'I', mine.instrument, zones);
      for (const Sf2Zone& z : zones) {
        if (z.number == mine.zone || z.isGlobal != 0) continue;
        ResultRecord none = InitResultRecord();
        const Sf2Sample* other = FindSf2ZoneSample(pass_, z.number, none);
        if (other == nullptr || other->number != partner->number) continue;
        int both = 0;
        if (!(r = Check(ctx, mine.instrument, mine.zone, mine.instrument, z.number, &both)).ok()) return r;
        if (both == 2) {
          *lone = false;
          break;
        }
      }
    }
    AddLone(id, *lone);
    return r;
  }

private:
  // Open addressing over a power-of-two room kept at most half full: the
  // key walks ask for a pair tens of thousands of times in a large bank,
  // and a node per pair or a walk of a list costs more.
  struct Known {
    std::array<std::int32_t, 4> id{};
    int answer = 0;
    bool used = false;
  };
  std::size_t SlotOf(const std::array<std::int32_t, 4>& id) const {
    std::uint64_t h = 0;
    for (const std::int32_t part : id) h = (h ^ static_cast<std::uint32_t>(part)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }
  const Known* Find(const std::array<std::int32_t, 4>& id) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = SlotOf(id);; at = (at + 1) & (slots_.size() - 1)) {
      const Known& k = slots_[at];
      if (!k.used) return nullptr;
      if (k.id[0] == id[0] && k.id[1] == id[1] && k.id[2] == id[2] && k.id[3] == id[3]) return &k;
    }
  }
  void Add(const std::array<std::int32_t, 4>& id, int answer) {
    if (2 * (count_ + 1) > slots_.size()) {
      std::vector<Known> old = std::move(slots_);
      slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Known{});
      count_ = 0;
      for (const Known& k : old)
        if (k.used) Add(k.id, k.answer);
    }
    std::size_t at = SlotOf(id);
    while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = {id, answer, true};
    ++count_;
  }
  // The zones' answers of Lone by instrument and zone, in the same way: a
  // preset's voices ask for nearly every zone once, and a node each cost
  // more than the answer.
  struct LoneSlot {
    std::uint64_t id = 0;
    bool used = false, lone = false;
  };
  std::size_t LoneSlotOf(std::uint64_t id) const {
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15u) >> 32) & (lone_.size() - 1);
  }
  const LoneSlot* FindLone(std::uint64_t id) const {
    if (lone_.empty()) return nullptr;
    for (std::size_t at = LoneSlotOf(id);; at = (at + 1) & (lone_.size() - 1)) {
      const LoneSlot& s = lone_[at];
      if (!s.used) return nullptr;
      if (s.id == id) return &s;
    }
  }
  void AddLone(std::uint64_t id, bool lone) {
    if (2 * (loneCount_ + 1) > lone_.size()) {
      std::vector<LoneSlot> old = std::move(lone_);
      lone_.assign(std::max<std::size_t>(64, 2 * old.size()), LoneSlot{});
      loneCount_ = 0;
      for (const LoneSlot& s : old)
        if (s.used) AddLone(s.id, s.lone);
    }
    std::size_t at = LoneSlotOf(id);
    while (lone_[at].used) at = (at + 1) & (lone_.size() - 1);
    lone_[at] = {id, true, lone};
    ++loneCount_;
  }
  Sf2BankPass pass_;
  std::int32_t preset_;
  std::vector<Known> slots_;
  std::size_t count_ = 0;
  std::vector<LoneSlot> lone_; // by instrument and zone
  std::size_t loneCount_ = 0;
};

ResultRecord LayerStatus(CallContext& ctx, StereoPairs& pairs, const Layer& a, const Layer& b, std::int32_t* status) {
  *status = kSf2VoicePaired;
  if (!a.set() || !b.set()) return InitResultRecord();
  int answer = 0;
  ResultRecord r = pairs.Check(ctx, a.instrument, a.zone, b.instrument, b.zone, &answer);
  if (r.ok() && answer == 1) *status = kSf2VoiceAlone;
  return r;
}

// The voice of a layer: its two packed references and its status.
struct VoiceKey {
  std::int32_t first = 0, second = 0, status = 0;
};

ResultRecord KeyOf(CallContext& ctx, const Sf2Bank& bank, std::int32_t preset, StereoPairs& pairs, const Layer& mine,
                   const Layer& a, const Layer& b, VoiceKey* key) {
  ResultRecord r = EncodeScaledRef(ctx, bank, preset, mine.presetZone, mine.instrument, mine.zone, &key->first,
                                   &key->second);
  if (!r.ok() || !(r = LayerStatus(ctx, pairs, a, b, &key->status)).ok()) return r;
  bool lone = false;
  if (key->status == kSf2VoicePaired && (r = pairs.Lone(ctx, mine, &lone)).ok() && lone) key->status = kSf2VoiceAlone;
  return r;
}

// The positions of a preset's voices by their keys: a drum kit's keys each
// have voices of their own, and a walk of the keys before for every key
// grew with the square of them.
class LayerVoices {
public:
  // The position of the voice made for `k`, or -1.
  std::ptrdiff_t Find(const VoiceKey& k) const {
    if (slots_.empty()) return -1;
    for (std::size_t at = SlotOf(k);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[at];
      if (s.position == -1) return -1;
      if (s.key.first == k.first && s.key.second == k.second && s.key.status == k.status) return s.position;
    }
  }
  // Adds the next voice's key, one not found.
  void Add(const VoiceKey& k) {
    if (2 * (count_ + 1) > slots_.size()) {
      std::vector<Slot> old = std::move(slots_);
      slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
      for (const Slot& s : old)
        if (s.position != -1) Put(s);
    }
    Put({k, static_cast<std::ptrdiff_t>(count_)});
    ++count_;
  }

private:
  struct Slot {
    VoiceKey key;
    std::ptrdiff_t position = -1;
  };
  std::size_t SlotOf(const VoiceKey& k) const {
    std::uint64_t h = 0;
    for (const std::int32_t part : {k.first, k.second, k.status})
      h = (h ^ static_cast<std::uint32_t>(part)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }
  void Put(const Slot& s) {
    std::size_t at = SlotOf(s.key);
    while (slots_[at].position != -1) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = s;
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// What the key walk reads of a preset, made from its zones' key ranges once.
// A local zone of the preset: the instrument it plays and its keys under
// the preset (-1 and -1: none).
struct WalkPresetZone {
  std::int32_t number = -1, instrument = -1;
  int low = -1, high = -1;
  std::uint32_t place = 0; // of its instrument in the walk's
};
// An instrument's local zone that holds keys: its own keys (those of the
// instrument's key map).
struct WalkZone {
  std::int32_t number = -1;
  int low = -1, high = -1;
};
// The set bits of a word, worked out in place: std::popcount is a library
// call where the target lacks the instruction.
constexpr int Ones(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}
static_assert(Ones(0) == 0 && Ones(0xF0F0) == 8 && Ones(~std::uint64_t{0}) == 64);
// Keys 0 to 127 as two words.
struct KeySet {
  std::array<std::uint64_t, 2> words{};
  // Keys low to high, up to 127.
  void Add(int low, int high) {
    for (std::size_t w = 0; w < 2; ++w) {
      const int from = std::max(low, static_cast<int>(64 * w)), to = std::min(high, static_cast<int>(64 * w + 63));
      if (from > to) continue;
      const int bits = to - from + 1;
      const std::uint64_t ones = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      words[w] |= ones << (from - static_cast<int>(64 * w));
    }
  }
  bool Has(std::size_t key) const { return (words[key >> 6] >> (key & 63) & 1) != 0; }
  // How many of keys low to high it holds.
  int CountIn(int low, int high) const {
    KeySet range;
    range.Add(std::max(0, low), std::min(high, 127));
    return Ones(words[0] & range.words[0]) + Ones(words[1] & range.words[1]);
  }
};
// The sample of a zone that sounds nothing, -1 for any other zone: a
// sample of fewer than 2 points, or a zone whose offsets leave fewer than
// 2 of them, which a SoundFont player does not play, looped or not (it
// keeps both ends within the sample, the end as the last point), where a
// sampler plays its point as a click or its loop on after it. Such a zone
// is no layer of its keys; it is left out there, the rest of its preset
// kept.
std::int32_t SilentZoneSample(CallContext& ctx, Sf2BankPass pass, std::int32_t preset, std::int32_t instrument,
                              std::int32_t zone) {
  ResultRecord r = InitResultRecord();
  const Sf2Sample* s = FindSf2ZoneSample(pass.bank, zone, r);
  if (s == nullptr || (s->status != kSf2Valid && s->status != kSf2SampleEmpty) || s->romFlag == 1) return -1;
  const std::int64_t n = static_cast<std::int64_t>(s->end) - s->start;
  if (n < 2) return s->number;
  Sf2ZoneTableReader table;
  if (!table.Open(ctx, pass, {.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1})
           .ok())
    return -1;
  const auto offset = [&](int fine, int coarse) {
    return Sf2InstrumentAmountInUnits(table.Entry(ctx, fine)) +
           std::int64_t{32768} * Sf2InstrumentAmountInUnits(table.Entry(ctx, coarse));
  };
  const std::int64_t first = std::clamp<std::int64_t>(offset(kSf2OpStartOffset, kSf2OpStartCoarseOffset), 0, n - 1);
  const std::int64_t last =
      std::clamp<std::int64_t>(n - 1 + offset(kSf2OpEndOffset, kSf2OpEndCoarseOffset), 0, n - 1);
  return first == last ? s->number : -1;
}
// A left-out sample on a key, once.
void LeaveOut(std::vector<std::int32_t>& leftOut, std::int32_t sample) {
  if (std::find(leftOut.begin(), leftOut.end(), sample) == leftOut.end()) leftOut.push_back(sample);
}
// The velocities a zone that sounds nothing holds through `presetZone`
// (all where they cannot be read).
std::pair<int, int> SilentZoneVelocities(CallContext& ctx, Sf2BankPass pass, std::int32_t preset,
                                         std::int32_t instrument, std::int32_t zone, std::int32_t presetZone) {
  Sf2ZoneTableReader table;
  if (!table.Open(ctx, pass, {.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1,
                              .presetZone = presetZone})
           .ok())
    return {0, 127};
  const Sf2Generator e = table.Entry(ctx, kSf2OpVelRange);
  if (e.status != kSf2Valid) return {0, 127};
  return {std::clamp(e.amount, 0, 127), std::clamp(e.amount2, 0, 127)};
}
// A zone that sounds nothing left out on a key. Where it holds some of the
// velocities alone, the key's other layers play there what the source
// leaves silent: it is left out at those velocities, and named so.
void LeaveOutSilent(std::vector<std::int32_t>& leftOut, std::vector<Sf2KeyLayerMaps::Folded>& folded,
                    std::int32_t sample, std::pair<int, int> velocities) {
  const int low = velocities.first, high = velocities.second;
  if (low <= 0 && high >= 127) return LeaveOut(leftOut, sample);
  if (low > high) return;
  const auto same = [&](const Sf2KeyLayerMaps::Folded& f) {
    return f.sample == sample && f.velocityLow == low && f.velocityHigh == high;
  };
  if (std::none_of(folded.begin(), folded.end(), same)) folded.push_back({sample, low, high});
}

// An instrument's local zone that sounds nothing, with its own keys.
struct SilentWalkZone {
  std::int32_t sample = -1, zone = -1;
  int low = -1, high = -1;
};
// An instrument of the preset: its holding zones widest first under the
// preset (equal widths in file order), and the keys its zones hold; both
// it and its preset zones as runs of the walk's lists.
struct WalkInstrument {
  std::int32_t number = -1;
  std::uint32_t firstZone = 0, zoneCount = 0; // in the walk's zones
  std::uint32_t firstSilent = 0, silentCount = 0; // in the walk's silent zones
  KeySet held;
  std::uint32_t firstPresetZone = 0, presetZoneCount = 0; // in the walk's presetZones
  int count = 0; // held keys inside the range of its first preset zone
};
// The lists of one preset's walk.
struct KeyWalk {
  std::vector<WalkPresetZone> local; // in file order
  std::vector<WalkInstrument> instruments;
  std::vector<WalkZone> zones;
  std::vector<SilentWalkZone> silent;
  std::vector<std::uint32_t> presetZones; // each instrument's that hold keys, in key order
  Sf2WalkKeyRanges ranges; // room for an instrument's
  std::vector<std::pair<int, WalkZone>> byWidth;
};

bool WalkLocal(const Sf2Zone& z) { return z.status == kSf2Valid && z.isGlobal != 1; }

// The zones of `keys`, an instrument of the walk first reached through the
// preset's local zone `first`, as the walk takes them, and the keys of that
// zone into `firstKeys`; false where its zones are not one run of distinct
// numbers or a range fails.
bool MakeWalkInstrument(CallContext& ctx, Sf2BankPass pass, std::int32_t preset, const Sf2Zone& first, KeyWalk& walk,
                        WalkInstrument& keys, WalkPresetZone& firstKeys) {
  const Sf2Bank& bank = pass.bank;
  std::span<const Sf2Zone> own;
  if (Sf2OwnerZones(bank, 'I', keys.number, own) != 0) return false;
  for (std::size_t at = 1; at < own.size(); ++at)
    if (own[at].number <= own[at - 1].number) return false;
  Sf2WalkKeyRanges& read = walk.ranges;
  if (!ReadSf2WalkKeyRanges(ctx, pass, preset, first, keys.number, own, read)) {
    if (!GetSf2InstrumentZoneKeyRanges(ctx, pass, own, -1, keys.number, read.mine).ok()) return false;
    if (!GetSf2InstrumentZoneKeyRanges(ctx, pass, own, preset, keys.number, read.under).ok()) return false;
    if (!GetSf2ZoneKeyRange(ctx, &read.low, &read.high, pass, first.number, 'P', preset, -1, -1).ok())
      return false;
    Sf2PresetPartReader reader;
    reader.Open(ctx, pass, preset, keys.number, first.number);
    read.presetRangeRead = reader.PresetKeyRange(ctx, read.presetRange);
  }
  firstKeys.low = read.low;
  firstKeys.high = read.high;
  const std::vector<std::pair<int, int>>&mine = read.mine, &under = read.under;
  auto& byWidth = walk.byWidth; // (width under the preset, zone)
  byWidth.clear();
  keys.firstSilent = static_cast<std::uint32_t>(walk.silent.size());
  for (std::size_t at = 0; at < own.size(); ++at) {
    if (!WalkLocal(own[at]) || mine[at].first < 0) continue;
    if (const std::int32_t sample = SilentZoneSample(ctx, pass, preset, keys.number, own[at].number); sample != -1) {
      walk.silent.push_back({sample, own[at].number, mine[at].first, mine[at].second});
      continue;
    }
    const WalkZone z{own[at].number, mine[at].first, mine[at].second};
    if (z.low < 128 && z.high >= z.low) keys.held.Add(z.low, std::min(z.high, 127));
    byWidth.push_back({under[at].second - under[at].first + 1, z});
  }
  // An insertion sort keeps equal widths in order as a stable sort does,
  // without its buffer: an instrument has a few zones, mostly in order.
  for (std::size_t at = 1; at < byWidth.size(); ++at)
    for (std::size_t to = at; to > 0 && byWidth[to].first > byWidth[to - 1].first; --to)
      std::swap(byWidth[to], byWidth[to - 1]);
  keys.silentCount = static_cast<std::uint32_t>(walk.silent.size()) - keys.firstSilent;
  keys.firstZone = static_cast<std::uint32_t>(walk.zones.size());
  keys.zoneCount = static_cast<std::uint32_t>(byWidth.size());
  for (const auto& [width, z] : byWidth) walk.zones.push_back(z);
  // The held keys inside the first zone's own range at the preset level.
  Sf2Generator range = read.presetRange;
  const Sf2ZoneQuestion asked{.zone = first.number, .level = 'P', .preset = preset, .instrument = -1, .apply = 1};
  if (!read.presetRangeRead && !CollectSf2ZoneGenerator(ctx, pass, range, kSf2OpKeyRange, asked, 'I').ok())
    return false;
  keys.count = keys.held.CountIn(range.amount, range.amount2);
  return true;
}

// The preset's local zones in file order and its instruments in the order
// of the walk: first met in key order, then by most keys held inside their
// first zone's range (ties in that order). False for a bank the walk over
// every key is left to.
bool MakeWalkPreset(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& preset, KeyWalk& walk) {
  const Sf2Bank& bank = pass.bank;
  if (preset.status != kSf2Valid || bank.header.presetZoneCount == 0 || bank.header.instrumentZoneCount == 0 ||
      bank.header.instrumentCount == 0)
    return false;
  std::span<const Sf2Zone> zones;
  if (Sf2OwnerZones(bank, 'P', preset.number, zones) != 0) return false;
  std::vector<WalkPresetZone>& local = walk.local;
  std::vector<WalkInstrument>& instruments = walk.instruments; // first by their first zones
  local.reserve(zones.size());
  bool global = false;
  ResultRecord r = InitResultRecord();
  for (const Sf2Zone& z : zones) {
    if (z.status != kSf2Valid) continue;
    if (z.isGlobal == 1) {
      if (global) return false; // a second global zone takes a key of its own
      global = true;
      continue;
    }
    WalkPresetZone k;
    k.number = z.number;
    const Sf2Instrument* inst = FindSf2ZoneInstrument(bank, z.number, r);
    if (inst == nullptr || inst->status != kSf2Valid) return false;
    k.instrument = inst->number;
    const auto known = std::find_if(instruments.begin(), instruments.end(),
                                    [&](const WalkInstrument& i) { return i.number == k.instrument; });
    k.place = static_cast<std::uint32_t>(known - instruments.begin());
    if (known != instruments.end()) {
      if (!GetSf2ZoneKeyRange(ctx, &k.low, &k.high, pass, z.number, 'P', preset.number, -1, -1).ok())
        return false;
    } else {
      instruments.emplace_back().number = k.instrument;
      if (!MakeWalkInstrument(ctx, pass, preset.number, z, walk, instruments.back(), k)) return false;
    }
    local.push_back(k);
  }
  // By lowest key, equal keys in file order (as a stable sort orders them).
  std::vector<std::uint32_t> byKey(local.size());
  std::iota(byKey.begin(), byKey.end(), 0u);
  for (std::size_t at = 1; at < byKey.size(); ++at)
    for (std::size_t to = at; to > 0 && local[byKey[to]].low < local[byKey[to - 1]].low; --to)
      std::swap(byKey[to], byKey[to - 1]);
  // The instruments in the order they are first met in key order, each
  // with the count of its preset zones that hold keys.
  constexpr std::uint32_t kNotMet = ~std::uint32_t{0};
  std::vector<std::uint32_t> met(instruments.size(), kNotMet);
  std::uint32_t next = 0;
  for (const std::uint32_t at : byKey) {
    std::uint32_t& place = met[local[at].place];
    if (place == kNotMet) place = next++;
    if (local[at].low >= 0) ++instruments[local[at].place].presetZoneCount;
  }
  std::vector<WalkInstrument> ordered(instruments.size());
  for (std::size_t at = 0; at < instruments.size(); ++at) ordered[met[at]] = instruments[at];
  instruments.swap(ordered);
  for (WalkPresetZone& k : local) k.place = met[k.place];
  // Each instrument's holding preset zones in key order, as one list.
  next = 0;
  for (WalkInstrument& inst : instruments) {
    inst.firstPresetZone = next;
    next += inst.presetZoneCount;
    inst.presetZoneCount = 0;
  }
  walk.presetZones.resize(next);
  for (const std::uint32_t at : byKey) {
    if (local[at].low < 0) continue;
    WalkInstrument& inst = instruments[local[at].place];
    walk.presetZones[inst.firstPresetZone + inst.presetZoneCount++] = at;
  }
  // A preset has a few instruments: an insertion sort keeps equal counts in
  // order as the stable sort does, without its buffer.
  for (std::size_t at = 1; at < instruments.size(); ++at)
    for (std::size_t to = at; to > 0 && instruments[to].count > instruments[to - 1].count; --to)
      std::swap(instruments[to], instruments[to - 1]);
  return true;
}

// Gives a key its two layers from the zones that play it, met in the
// walk's order: the first two as they come (a zone whose matched stereo
// half holds the first layer plays in it), unless a zone that carries the
// note further is left out (a looped one where neither of the two loops, or
// a longer one-shot). Then the layers go to the zones that carry the note:
// a looped sample first, then the longest at the key, each sample once
// where another is left. The samples left out are listed for the key.
class KeyLayerChooser {
public:
  KeyLayerChooser(const Sf2Bank& bank, std::int32_t preset, StereoPairs& pairs)
      : bank_(bank), preset_(preset), pairs_(pairs) {}
  // Room for the facts and reaches of `zones` zones met, made at once.
  void Expect(std::size_t zones) {
    knownAt_.Reserve(zones);
    reachAt_.Reserve(zones);
  }

  ResultRecord Fill(CallContext& ctx, std::size_t key, std::span<const Layer> met, Sf2KeyLayerMaps& m) {
    std::array<std::size_t, 2> chosen{};
    int count = 0;
    std::size_t looked = 0;
    ResultRecord r = InitResultRecord();
    metFacts_.assign(met.size(), nullptr);
    metReaches_.assign(met.size(), nullptr);
    for (; looked < met.size() && count < 2; ++looked) {
      int answer = 0;
      if (count == 1 && !(r = Pair(ctx, met[chosen[0]], met[looked], &answer)).ok()) return r;
      // A zone the first layer plays at its velocities is no layer of its own.
      bool apart = false;
      if (count == 1 && answer != 2 && !(r = PlaysApart(ctx, met, looked, chosen[0], &apart)).ok()) return r;
      if (answer != 2 && !apart) chosen[static_cast<std::size_t>(count++)] = looked;
    }
    std::vector<std::int32_t>& lost = m.leftOut[key];
    lost.clear();
    if (looked < met.size()) {
      if (!(r = LeftOut(ctx, met, chosen, count, lost)).ok()) return r;
      bool shorter = false;
      if (!lost.empty() && !(r = NoteCut(ctx, static_cast<int>(key), met, chosen, count, lost, &shorter)).ok()) return r;
      if (shorter) {
        if (!(r = ChooseByNote(ctx, static_cast<int>(key), met, chosen, &count)).ok()) return r;
        lost.clear();
        if (!(r = LeftOut(ctx, met, chosen, count, lost)).ok()) return r;
      }
    }
    if (!(r = FoldedZones(ctx, static_cast<int>(key), met, chosen, count, lost, m.folded[key])).ok()) return r;
    for (int slot = 0; slot < count; ++slot) {
      const Layer& l = met[chosen[static_cast<std::size_t>(slot)]];
      m.instrument[key][static_cast<std::size_t>(slot)] = l.instrument;
      m.zone[key][static_cast<std::size_t>(slot)] = l.zone;
      m.presetZone[key][static_cast<std::size_t>(slot)] = l.presetZone;
    }
    return r;
  }

private:
  // What a zone's choice reads of it: its sample, the other half of that
  // sample's stereo pair where they link each other (a stereo voice plays
  // both), whether it loops while the key is held, and its length and root.
  struct Facts {
    std::int32_t instrument = -1, zone = -1;
    std::int32_t sample = -1, partner = -1;
    bool weighed = false, looped = false;
    double seconds = 0;
    std::int32_t root = 60;
  };

  ResultRecord Pair(CallContext& ctx, const Layer& a, const Layer& b, int* answer) {
    return pairs_.Check(ctx, a.instrument, a.zone, b.instrument, b.zone, answer);
  }

  ResultRecord FactsOf(CallContext& ctx, const Layer& l, bool weigh, const Facts** out) {
    // A preset's crowded keys meet many zones, each asked for again and again.
    const auto [place, added] = knownAt_.Find(ZoneKey(l), known_.size());
    if (added) known_.push_back({.instrument = l.instrument, .zone = l.zone});
    Facts& f = known_[place];
    ResultRecord r = InitResultRecord();
    if (f.sample == -1) {
      const Sf2Sample* s = FindSf2ZoneSample(pairs_.Pass(), l.zone, r);
      if (s == nullptr) return r;
      f.sample = s->number;
      const bool side = s->sampleType == 2 || s->sampleType == 3;
      const Sf2Sample* other = side ? FindSf2RecordByNumber(bank_.samples, s->link) : nullptr;
      if (other != nullptr && other->link == s->number && other->sampleType + s->sampleType == 5) {
        // A zone that plays its side alone leaves its partner to another.
        bool lone = false;
        if (!(r = pairs_.Lone(ctx, l, &lone)).ok()) return r;
        if (!lone) f.partner = other->number;
      }
    }
    if (weigh && !f.weighed) {
      Sf2ZoneTableReader table;
      if (!(r = table.Open(ctx, pairs_.Pass(),
                           {.zone = l.zone,
                            .level = 'I',
                            .preset = preset_,
                            .instrument = l.instrument,
                            .apply = 1,
                            .presetZone = l.presetZone}))
               .ok())
        return r;
      const Sf2Sample* s = FindSf2RecordByNumber(bank_.samples, f.sample);
      static constexpr std::array<int, 2> kOps{kSf2OpSampleModes, kSf2OpOverridingRootKey};
      std::array<Sf2Generator, kOps.size()> e;
      table.Entries(ctx, kOps, e);
      const std::int32_t modes = e[0].amount;
      const std::int32_t root = e[1].amount;
      f.looped = (modes & 1) != 0 && s != nullptr && s->loopEnd > s->loopStart;
      f.seconds = s != nullptr && s->rate > 0 ? static_cast<double>(s->end - s->start) / s->rate : 0;
      f.root = root != -1 ? root : s != nullptr && s->rootKey != 255 ? s->rootKey : 60;
      f.weighed = true;
    }
    *out = &f;
    return r;
  }

  // The velocities a zone plays at through its preset zone and its
  // attenuation there, asked once.
  struct Reach {
    Layer layer;
    int low = 0, high = 127, attenuation = 0;
    // The volume envelope's timecents, its keynum scalings of hold and
    // decay, and its sustain in cB.
    std::int32_t delay = -12000, attack = -12000, hold = -12000, decay = -12000, keyToHold = 0, keyToDecay = 0,
                 sustain = 0;
    // Its tuning: coarse (semitones), fine (cents), scale (cents a key).
    std::int32_t coarse = 0, fine = 0, scale = 100;
  };
  ResultRecord ReachOf(CallContext& ctx, const Layer& l, const Reach** out) {
    if (const std::uint32_t* place = reachAt_.Seek(LayerKey(l)); place != nullptr) {
      *out = &reaches_[*place];
      return InitResultRecord();
    }
    Sf2ZoneTableReader table;
    ResultRecord r = table.Open(ctx, pairs_.Pass(),
                                {.zone = l.zone, .level = 'I', .preset = preset_, .instrument = l.instrument, .apply = 1,
                                 .presetZone = l.presetZone});
    if (!r.ok()) return r;
    (void)reachAt_.Find(LayerKey(l), reaches_.size());
    Reach& made = reaches_.push_back(Reach{.layer = l});
    // The entries in one pass: a reach is read for thousands of zones.
    static constexpr std::array<int, 12> kOps{kSf2OpVelRange,     kSf2OpInitialAttenuation, kSf2OpDelayVolEnv,
                                              kSf2OpAttackVolEnv, kSf2OpHoldVolEnv,         kSf2OpDecayVolEnv,
                                              kSf2OpKeynumToVolEnvHold, kSf2OpKeynumToVolEnvDecay,
                                              kSf2OpSustainVolEnv, kSf2OpCoarseTune, kSf2OpFineTune,
                                              kSf2OpScaleTuning};
    std::array<Sf2Generator, kOps.size()> e;
    table.Entries(ctx, kOps, e);
    if (e[0].status == kSf2Valid) made.low = e[0].amount, made.high = e[0].amount2;
    made.attenuation = e[1].amount;
    made.delay = e[2].amount;
    made.attack = e[3].amount;
    made.hold = e[4].amount;
    made.decay = e[5].amount;
    made.keyToHold = e[6].amount;
    made.keyToDecay = e[7].amount;
    made.sustain = e[8].amount;
    made.coarse = e[9].amount;
    made.fine = e[10].amount;
    made.scale = e[11].amount;
    *out = &made;
    return r;
  }

  // FactsOf and ReachOf for the zone at `at` of the key being filled,
  // found once per key: its choice asks for each zone's again and again.
  ResultRecord FactsAt(CallContext& ctx, std::span<const Layer> met, std::size_t at, bool weigh, const Facts** out) {
    const Facts*& kept = metFacts_[at];
    if (kept != nullptr && (!weigh || kept->weighed)) {
      *out = kept;
      return InitResultRecord();
    }
    ResultRecord r = FactsOf(ctx, met[at], weigh, out);
    if (r.ok()) kept = *out;
    return r;
  }
  ResultRecord ReachAt(CallContext& ctx, std::span<const Layer> met, std::size_t at, const Reach** out) {
    const Reach*& kept = metReaches_[at];
    if (kept != nullptr) {
      *out = kept;
      return InitResultRecord();
    }
    ResultRecord r = ReachOf(ctx, met[at], out);
    if (r.ok()) kept = *out;
    return r;
  }

  // Where the decay of the envelope of `e` begins at the key and how long
  // it takes to fall 100 dB, in seconds.
  static std::pair<double, double> DecayOf(const Reach& e, int key) {
    const auto time = [](double timecents) { return timecents <= -12000 ? 0.0 : std::exp2(timecents / 1200.0); };
    return {time(e.delay) + time(e.attack) + time(e.hold + static_cast<double>(e.keyToHold) * (60 - key)),
            time(e.decay + static_cast<double>(e.keyToDecay) * (60 - key))};
  }
  // How far the envelope of `e`, of DecayOf's `decayAt`, lies below its peak
  // at `seconds` into the note, in dB: nothing before its decay, down to its
  // sustain.
  static double EnvelopeDb(const Reach& e, std::pair<double, double> decayAt, double seconds) {
    const auto [from, decay] = decayAt;
    const double sustainDb = std::clamp(e.sustain, 0, 1440) / 10.0;
    if (seconds <= from) return 0;
    return decay <= 0 ? sustainDb : std::min(sustainDb, 100 * (seconds - from) / decay);
  }
  // How long the envelope of `e` sounds while the key is held: for ever where
  // its sustain lies less than 60 dB down.
  static double HeldSeconds(const Reach& e, std::pair<double, double> decayAt) {
    if (std::clamp(e.sustain, 0, 1440) < 600) return std::numeric_limits<double>::infinity();
    const auto [from, decay] = decayAt;
    return from + 0.6 * decay;
  }

  // The zones of `met` that the chosen layers play at their velocities,
  // their sample being a chosen zone's (or its stereo half's), under another
  // envelope: at the end of the note (halfway through it too) the two lie
  // more than 3 dB apart, so that the key plays their velocities shorter or
  // longer than the source. So too a zone of another note: at another
  // pitch at the key (by more than the 20 cents a report names), or looped
  // where the layer plays once or the other way. Their samples and
  // velocities.
  ResultRecord FoldedZones(CallContext& ctx, int key, std::span<const Layer> met, const std::array<std::size_t, 2>& chosen,
                           int count, const std::vector<std::int32_t>& lost, std::vector<Sf2KeyLayerMaps::Folded>& folded) {
    folded.clear();
    ResultRecord r = InitResultRecord();
    std::array<const Reach*, 2> keptReach{}; // the chosen zones', found once
    std::array<std::optional<std::pair<double, double>>, 2> keptDecay; // and their decays at the key
    for (std::size_t at = 0; at < met.size(); ++at) {
      if (std::find(chosen.begin(), chosen.begin() + count, at) != chosen.begin() + count) continue;
      const Facts* f = nullptr;
      if (ResultRecord q = FactsAt(ctx, met, at, true, &f); !q.ok()) return q;
      if (std::binary_search(lost.begin(), lost.end(), f->sample)) continue;
      for (int slot = 0; slot < count; ++slot) {
        const std::size_t c = chosen[static_cast<std::size_t>(slot)];
        const Facts* k = nullptr;
        if (ResultRecord q = FactsAt(ctx, met, c, true, &k); !q.ok()) return q;
        if (f->sample != k->sample && f->sample != k->partner) continue;
        const Reach* mine = nullptr;
        const Reach*& theirs = keptReach[static_cast<std::size_t>(slot)];
        if (!(r = ReachAt(ctx, met, at, &mine)).ok() || (theirs == nullptr && !(r = ReachAt(ctx, met, c, &theirs)).ok()))
          return r;
        if (mine->low >= theirs->low && mine->high <= theirs->high) break; // its own velocities
        std::optional<std::pair<double, double>>& known = keptDecay[static_cast<std::size_t>(slot)];
        if (!known) known = DecayOf(*theirs, key);
        const std::pair<double, double> mineDecay = DecayOf(*mine, key), theirDecay = *known;
        double end = std::min(Played(*f, key), Played(*k, key));
        if (f->looped || k->looped) end = std::min({HeldSeconds(*mine, mineDecay), HeldSeconds(*theirs, theirDecay), 30.0});
        double apart = 0;
        for (const double t : {end / 2, end})
          apart = std::max(apart, std::abs(EnvelopeDb(*mine, mineDecay, t) - EnvelopeDb(*theirs, theirDecay, t)));
        const auto cents = [key](const Reach& e, const Facts& x) {
          return std::int64_t{e.scale} * (key - x.root) + 100 * std::int64_t{e.coarse} + e.fine;
        };
        constexpr std::int64_t kNamedCents = 20;
        const bool otherNote = f->looped != k->looped || std::abs(cents(*mine, *f) - cents(*theirs, *k)) > kNamedCents;
        if (apart > 3 || otherNote) folded.push_back({f->sample, mine->low, mine->high});
        break;
      }
    }
    return r;
  }

  // Whether zone `l` plays what the chosen zone `c` plays, at other
  // velocities only and at its level (within 1.5 dB): its sample or the
  // other half of the stereo sample `c` plays, through a preset zone of
  // other velocities. The layer of `c` then plays it where it sounds.
  ResultRecord PlaysApart(CallContext& ctx, std::span<const Layer> met, std::size_t l, std::size_t c, bool* apart) {
    *apart = false;
    const Facts* f = nullptr;
    const Facts* k = nullptr;
    ResultRecord r = FactsAt(ctx, met, l, false, &f);
    if (r.ok()) r = FactsAt(ctx, met, c, false, &k);
    if (!r.ok()) return r;
    const Reach* theirs = nullptr;
    return PlaysApart(ctx, met, l, c, *f, *k, theirs, apart);
  }
  // The same with both zones' facts at hand, and the reach of `c` where
  // `theirs` holds it (else found into it): a chosen zone is weighed
  // against every other zone of the key.
  ResultRecord PlaysApart(CallContext& ctx, std::span<const Layer> met, std::size_t l, std::size_t c, const Facts& f,
                          const Facts& k, const Reach*& theirs, bool* apart) {
    *apart = false;
    ResultRecord r = InitResultRecord();
    if (f.sample != k.sample && f.sample != k.partner) return r;
    const Reach* mine = nullptr;
    if (!(r = ReachAt(ctx, met, l, &mine)).ok() || (theirs == nullptr && !(r = ReachAt(ctx, met, c, &theirs)).ok()))
      return r;
    *apart = (mine->high < theirs->low || theirs->high < mine->low) && std::abs(mine->attenuation - theirs->attenuation) < 15;
    return r;
  }

  // The samples of the zones of `met` that sound with the chosen ones and
  // are not played by them, ascending: a zone the chosen ones play is one of
  // them, the other half of the stereo sample one plays through the same
  // preset zone, or one that plays a chosen one's sample at other
  // velocities only. A zone that doubles a chosen one's sample at the same
  // velocities is a layer of its own.
  ResultRecord LeftOut(CallContext& ctx, std::span<const Layer> met, const std::array<std::size_t, 2>& chosen, int count,
                       std::vector<std::int32_t>& lost) {
    ResultRecord r = InitResultRecord();
    // The chosen zones' facts are known already (their choice read them).
    std::array<const Facts*, 2> kept{};
    std::array<const Reach*, 2> keptReach{};
    for (int slot = 0; slot < count; ++slot)
      if (!(r = FactsAt(ctx, met, chosen[static_cast<std::size_t>(slot)], false, &kept[static_cast<std::size_t>(slot)]))
               .ok())
        return r;
    for (std::size_t at = 0; at < met.size(); ++at) {
      if (std::find(chosen.begin(), chosen.begin() + count, at) != chosen.begin() + count) continue;
      const Layer& l = met[at];
      const Facts* f = nullptr;
      if (ResultRecord q = FactsAt(ctx, met, at, false, &f); !q.ok()) return q;
      const std::int32_t sample = f->sample;
      bool played = false;
      for (int slot = 0; slot < count && !played; ++slot) {
        const std::size_t c = chosen[static_cast<std::size_t>(slot)];
        const Facts& k = *kept[static_cast<std::size_t>(slot)];
        if (sample == k.partner && met[c].presetZone == l.presetZone) {
          played = true;
          continue;
        }
        if (ResultRecord q = PlaysApart(ctx, met, at, c, *f, k, keptReach[static_cast<std::size_t>(slot)], &played);
            !q.ok())
          return q;
      }
      if (!played) lost.push_back(sample);
    }
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    return r;
  }

  // How long a zone's sample plays at the key (its root's length moved by
  // the pitch), for a looped one as long as the key is held.
  static double Played(const Facts& f, int key) { return f.seconds * PitchRatio(f.root - key); }
  // 2 to the semitones over 12, the same as worked out each time: the
  // crowded keys of a large bank weigh their zones tens of thousands of times.
  static double PitchRatio(int semitones) {
    constexpr int kLowest = -128, kHighest = 255;
    static const std::array<double, kHighest - kLowest + 1> kRatios = [] {
      std::array<double, kHighest - kLowest + 1> ratios{};
      // Through the library at run time, as each was worked out before (the
      // compiler's folding could round another way).
      for (int n = kLowest; n <= kHighest; ++n) {
        volatile int kept = n;
        const int at = kept;
        ratios[static_cast<std::size_t>(at - kLowest)] = std::exp2(at / 12.0);
      }
      return ratios;
    }();
    if (semitones < kLowest || semitones > kHighest) return std::exp2(semitones / 12.0);
    return kRatios[static_cast<std::size_t>(semitones - kLowest)];
  }

  // Whether a zone left out would carry the note further than the chosen
  // ones: a looped one where none of them loops, or a longer one-shot.
  ResultRecord NoteCut(CallContext& ctx, int key, std::span<const Layer> met, const std::array<std::size_t, 2>& chosen,
                       int count, const std::vector<std::int32_t>& lost, bool* shorter) {
    *shorter = false;
    bool looped = false;
    double longest = 0;
    ResultRecord r = InitResultRecord();
    for (int slot = 0; slot < count; ++slot) {
      const Facts* f = nullptr;
      if (ResultRecord q = FactsAt(ctx, met, chosen[static_cast<std::size_t>(slot)], true, &f); !q.ok()) return q;
      looped = looped || f->looped;
      longest = std::max(longest, Played(*f, key));
    }
    if (looped) return r;
    for (std::size_t at = 0; at < met.size(); ++at) {
      const Facts* f = nullptr;
      if (ResultRecord q = FactsAt(ctx, met, at, false, &f); !q.ok()) return q;
      if (!std::binary_search(lost.begin(), lost.end(), f->sample)) continue;
      if (ResultRecord q = FactsAt(ctx, met, at, true, &f); !q.ok()) return q;
      if (f->looped || Played(*f, key) > longest) {
        *shorter = true;
        return r;
      }
    }
    return r;
  }

  // The two layers by the note they carry.
  ResultRecord ChooseByNote(CallContext& ctx, int key, std::span<const Layer> met, std::array<std::size_t, 2>& chosen,
                            int* count) {
    std::vector<std::pair<const Facts*, std::size_t>> order;
    order.reserve(met.size());
    ResultRecord r = InitResultRecord();
    for (std::size_t at = 0; at < met.size(); ++at) {
      const Facts* f = nullptr;
      if (ResultRecord q = FactsAt(ctx, met, at, true, &f); !q.ok()) return q;
      order.push_back({f, at});
    }
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      if (a.first->looped != b.first->looped) return a.first->looped;
      return Played(*a.first, key) > Played(*b.first, key);
    });
    *count = 0;
    std::array<std::int32_t, 4> taken{-1, -1, -1, -1};
    // A zone whose sample a chosen one plays already waits for the others.
    for (int pass = 0; pass < 2 && *count < 2; ++pass)
      for (const auto& [f, at] : order) {
        if (*count == 2) break;
        if (*count == 1 && chosen[0] == at) continue;
        const bool repeated = std::find(taken.begin(), taken.end(), f->sample) != taken.end();
        if (pass == 0 && repeated) continue;
        if (pass == 1 && !repeated) continue;
        int answer = 0;
        if (*count == 1 && !(r = Pair(ctx, met[chosen[0]], met[at], &answer)).ok()) return r;
        if (answer == 2) continue;
        chosen[static_cast<std::size_t>(*count)] = at;
        taken[static_cast<std::size_t>(2 * *count)] = f->sample;
        taken[static_cast<std::size_t>(2 * *count + 1)] = f->partner;
        ++*count;
      }
    return r;
  }

  // A zone's facts are known by its instrument and zone, its reach by its layer.
  static Layer ZoneKey(const Layer& l) { return {l.instrument, l.zone, -1}; }
  static const Layer& LayerKey(const Layer& l) { return l; }

  // Places by layer in open addressing over a power-of-two room kept at most
  // half full: a node per key costs more than the look-up it saves.
  class Places {
  public:
    // Room for `count` keys without growing.
    void Reserve(std::size_t count) {
      if (2 * count > slots_.size()) Grow(std::bit_ceil(std::max<std::size_t>(64, 2 * count)));
    }
    // The place of `key`, nullptr where it has none.
    const std::uint32_t* Seek(const Layer& key) const {
      if (slots_.empty()) return nullptr;
      for (std::size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[at];
        if (s.place == kFree) return nullptr;
        if (s.key == key) return &s.place;
      }
    }
    // The place of `key`, and whether it was added (then `next` is its place).
    std::pair<std::size_t, bool> Find(const Layer& key, std::size_t next) {
      if (2 * (count_ + 1) > slots_.size()) Grow(std::max<std::size_t>(64, 2 * slots_.size()));
      for (std::size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[at];
        if (s.place == kFree) {
          s = {key, static_cast<std::uint32_t>(next)};
          ++count_;
          return {next, true};
        }
        if (s.key == key) return {s.place, false};
      }
    }

  private:
    static constexpr std::uint32_t kFree = ~std::uint32_t{0};
    struct Slot {
      Layer key;
      std::uint32_t place = kFree;
    };
    std::size_t SlotOf(const Layer& key) const {
      std::uint64_t h = 0;
      for (const std::int32_t part : {key.instrument, key.zone, key.presetZone})
        h = (h ^ static_cast<std::uint32_t>(part)) * 0x9E3779B97F4A7C15u;
      return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
    }
    void Grow(std::size_t room) {
      std::vector<Slot> old = std::move(slots_);
      slots_.assign(room, Slot{});
      count_ = 0;
      for (const Slot& s : old)
        if (s.place != kFree) (void)Find(s.key, s.place);
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
  };

  // Items kept in blocks that never move, so that one found holds its place
  // while more are added; found by place with a shift and a mask (a deque's
  // look-up costs more, and it makes two blocks before its first item).
  template <class T> class Blocks {
  public:
    std::size_t size() const { return size_; }
    T& operator[](std::size_t at) { return (*blocks_[at >> kShift])[at & kMask]; }
    T& push_back(const T& item) {
      if ((size_ >> kShift) == blocks_.size()) blocks_.push_back(std::make_unique<std::array<T, kBlock>>());
      T& put = (*blocks_[size_ >> kShift])[size_ & kMask];
      put = item;
      ++size_;
      return put;
    }

  private:
    static constexpr std::size_t kShift = 6, kBlock = std::size_t{1} << kShift, kMask = kBlock - 1;
    std::vector<std::unique_ptr<std::array<T, kBlock>>> blocks_;
    std::size_t size_ = 0;
  };

  const Sf2Bank& bank_;
  std::int32_t preset_;
  StereoPairs& pairs_;
  Blocks<Facts> known_; // of the zones met
  Places knownAt_; // places in known_ by instrument and zone
  Blocks<Reach> reaches_;
  Places reachAt_; // places in reaches_ by layer
  // By place in the zones of the key being filled: its facts and reach as
  // found (nullptr: not yet).
  std::vector<const Facts*> metFacts_;
  std::vector<const Reach*> metReaches_;
};

// What the key layers of one preset after another are made in, kept for
// its room: made anew for each preset, its lists were allocated again.
struct PresetWork {
  Sf2KeyLayerMaps maps;
  KeyWalk walk;
  std::vector<std::pair<std::uint8_t, Layer>> met; // the zones of the crowded keys, by key
  std::vector<Layer> byKey;
};

// The keys after the start of each run as its start key: true.
bool FillRuns(const KeySet& starts, Sf2KeyLayerMaps& m) {
  for (std::size_t key = 1; key < 128; ++key)
    if (!starts.Has(key)) {
      m.instrument[key] = m.instrument[key - 1];
      m.zone[key] = m.zone[key - 1];
      m.presetZone[key] = m.presetZone[key - 1];
      m.leftOut[key] = m.leftOut[key - 1];
      m.folded[key] = m.folded[key - 1];
    }
  return true;
}

// The samples of the zones that sound nothing, left out on the keys their
// zones hold under the preset's: true.
bool LeaveOutSilentZones(CallContext& ctx, Sf2BankPass pass, const KeyWalk& walk, Sf2KeyLayerMaps& m) {
  for (const WalkInstrument& inst : walk.instruments)
    for (std::uint32_t p = 0; p < inst.presetZoneCount && inst.silentCount != 0; ++p) {
      const WalkPresetZone& pz = walk.local[walk.presetZones[inst.firstPresetZone + p]];
      for (std::uint32_t z = inst.firstSilent; z < inst.firstSilent + inst.silentCount; ++z) {
        const SilentWalkZone& silent = walk.silent[z];
        const int from = std::max(silent.low, pz.low), to = std::min({silent.high, pz.high, 127});
        if (from > to) continue;
        const std::pair<int, int> velocities =
            SilentZoneVelocities(ctx, pass, m.preset, inst.number, silent.zone, pz.number);
        for (int key = from; key <= to; ++key)
          LeaveOutSilent(m.leftOut[static_cast<std::size_t>(key)], m.folded[static_cast<std::size_t>(key)],
                         silent.sample, velocities);
      }
    }
  return true;
}

// The key layers from those ranges, made for the first key of each run of
// keys where no range starts or ends and copied to the rest of the run:
// every key of `m` set.
// False, with `m` partly made, where the walk over every key is to make
// them (an odd bank, a failure, which that walk then reports).
bool KeyLayersByRanges(CallContext& ctx, const Sf2Bank& bank, const Sf2Preset& preset, StereoPairs& pairs,
                       PresetWork& work) {
  if (pairs.Memo() == nullptr) return false;
  Sf2KeyLayerMaps& m = work.maps;
  KeyWalk& walk = work.walk;
  walk.local.clear();
  walk.instruments.clear();
  walk.zones.clear();
  walk.silent.clear();
  walk.presetZones.clear();
  if (!MakeWalkPreset(ctx, pairs.Pass(), preset, walk)) return false;
  const std::vector<WalkPresetZone>& local = walk.local;
  KeySet starts;
  const auto mark = [&](int low, int high) {
    if (low < 0) return;
    for (const int key : {low, high + 1})
      if (key >= 0 && key < 128) starts.Add(key, key);
  };
  starts.Add(0, 0);
  for (const WalkPresetZone& z : local) mark(z.low, z.high);
  for (const WalkZone& z : walk.zones) mark(z.low, z.high);
  for (std::size_t key = 0; key < 128; ++key)
    if (starts.Has(key)) m.instrument[key] = m.zone[key] = m.presetZone[key] = {-1, -1};
  // Each zone's start keys in the order a walk over each of them meets the
  // zones (instruments, their preset zones, their zones), a key's layers
  // filled in that order: a zone is met at its own keys alone. A full key
  // that meets a zone other than its two (or one of them through another
  // preset zone) is crowded: its layers are chosen again below from all the
  // zones it meets.
  std::array<std::uint8_t, 128> slots{};
  KeySet crowded;
  const auto walkZones = [&](const auto& meet) {
    for (const WalkInstrument& inst : walk.instruments) {
      const std::span<const WalkZone> zones(walk.zones.data() + inst.firstZone, inst.zoneCount);
      for (std::uint32_t p = 0; p < inst.presetZoneCount; ++p) {
        const WalkPresetZone& pz = local[walk.presetZones[inst.firstPresetZone + p]];
        for (const WalkZone& z : zones) {
          const int from = std::max(z.low, pz.low), to = std::min({z.high, pz.high, 127});
          if (from > to) continue;
          KeySet held;
          held.Add(from, to);
          if (!meet(held, Layer{inst.number, z.number, pz.number})) return false;
        }
      }
    }
    return true;
  };
  const bool filled = walkZones([&](const KeySet& held, const Layer& l) {
    for (std::size_t w = 0; w < 2; ++w)
      for (std::uint64_t bits = held.words[w] & starts.words[w]; bits != 0; bits &= bits - 1) {
        const std::size_t key = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
        std::uint8_t& slot = slots[key];
        if (slot == 2) {
          const auto mine = [&](std::size_t s) {
            return m.instrument[key][s] == l.instrument && m.zone[key][s] == l.zone && m.presetZone[key][s] == l.presetZone;
          };
          if (!mine(0) && !mine(1)) crowded.Add(static_cast<int>(key), static_cast<int>(key));
          continue;
        }
        if (slot == 1) {
          int answer = 0;
          if (!pairs.Check(ctx, m.instrument[key][0], m.zone[key][0], l.instrument, l.zone, &answer).ok()) return false;
          if (answer == 2) continue; // one stereo voice in slot 0 plays both
          // The first zone again through another preset zone: the choice
          // below weighs their velocities.
          if (m.instrument[key][0] == l.instrument && m.zone[key][0] == l.zone) {
            crowded.Add(static_cast<int>(key), static_cast<int>(key));
            continue;
          }
        }
        m.instrument[key][slot] = l.instrument;
        m.zone[key][slot] = l.zone;
        m.presetZone[key][slot] = l.presetZone;
        ++slot;
      }
    return true;
  });
  if (!filled) return false;
  if ((crowded.words[0] | crowded.words[1]) == 0) return FillRuns(starts, m) && LeaveOutSilentZones(ctx, pairs.Pass(), walk, m);
  // The zones of each crowded key, together in the walk's order.
  std::vector<std::pair<std::uint8_t, Layer>>& met = work.met;
  met.clear();
  std::array<std::uint32_t, 129> firstAt{}; // of each key's zones, counted first
  (void)walkZones([&](const KeySet& held, const Layer& l) {
    for (std::size_t w = 0; w < 2; ++w)
      for (std::uint64_t bits = held.words[w] & crowded.words[w]; bits != 0; bits &= bits - 1) {
        const std::size_t key = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
        met.push_back({static_cast<std::uint8_t>(key), l});
        ++firstAt[key + 1];
      }
    return true;
  });
  for (std::size_t key = 0; key < 128; ++key) firstAt[key + 1] += firstAt[key];
  std::vector<Layer>& byKey = work.byKey;
  byKey.assign(met.size(), Layer{});
  std::array<std::uint32_t, 128> next{};
  std::copy(firstAt.begin(), firstAt.begin() + 128, next.begin());
  for (const auto& [key, layer] : met) byKey[next[key]++] = layer;
  KeyLayerChooser chooser(bank, preset.number, pairs);
  chooser.Expect(met.size());
  for (std::size_t key = 0; key < 128; ++key) {
    if (!crowded.Has(key)) continue;
    m.instrument[key] = m.zone[key] = m.presetZone[key] = {-1, -1};
    const std::span<const Layer> atKey(byKey.data() + firstAt[key], firstAt[key + 1] - firstAt[key]);
    if (!chooser.Fill(ctx, key, atKey, m).ok()) return false;
  }
  return FillRuns(starts, m) && LeaveOutSilentZones(ctx, pairs.Pass(), walk, m);
}

// The key layers with the stereo tests of the preset's translation, which
// asks the same pairs again when it makes the voices.
// The maps are made in `work`'s, which start as new ones do.
ResultRecord BuildKeyLayerMaps(CallContext& ctx, const Sf2Bank& bank, const Sf2Preset& preset, StereoPairs& pairs,
                               PresetWork& work) {
  Sf2KeyLayerMaps& m = work.maps;
  m.preset = preset.number;
  for (auto& key : m.leftOut) key.clear();
  for (auto& key : m.folded) key.clear();
  if (KeyLayersByRanges(ctx, bank, preset, pairs, work)) return InitResultRecord(); // every key set
  for (auto* map : {&m.instrument, &m.zone, &m.presetZone})
    for (auto& key : *map) key = {-1, -1};
  for (auto& key : m.leftOut) key.clear();
  for (auto& key : m.folded) key.clear();
  Sf2GeneratorMemo* memo = pairs.Memo();
  // The translation's memo keeps the two maps' room for the next preset.
  Sf2KeyMapList ownInstruments, ownPresetZones;
  Sf2KeyMapList& instruments = memo != nullptr ? memo->presetKeyMaps[0] : ownInstruments;
  Sf2KeyMapList& presetZones = memo != nullptr ? memo->presetKeyMaps[1] : ownPresetZones;
  ResultRecord r = BuildSf2PresetKeyMaps(ctx, pairs.Pass(), preset.number, instruments, presetZones);
  if (!r.ok()) return r;
  Sf2InstrumentList ordered;
  if (!(r = GetSf2InstrumentList(ctx, ordered, nullptr, pairs.Pass(), preset.number, 'P', -1)).ok()) return r;
  if (!(r = SortSf2InstrumentsByKeyCount(ctx, pairs.Pass(), ordered, preset.number)).ok()) return r;
  // Each instrument's zone key map and ordered zones, made once, by the
  // instrument's place in `ordered` (never moved: a key map may be its own).
  struct InstrumentZones {
    bool made = false;
    Sf2KeyMapList own; // the key map without a memo
    const Sf2KeyMapList* keys = nullptr;
    Sf2ZoneList zones;
    std::vector<std::int32_t> silent; // by position: SilentZoneSample
    // (zone number, position in zones), by number: the zones of a key are
    // found from the key's values instead of a walk of every zone.
    std::vector<std::pair<std::int32_t, std::size_t>> byNumber;
    // The same by number less `lowest` (-1: no zone), where the numbers are
    // unique and close together, as an instrument's zones mostly are.
    std::int32_t lowest = 0;
    std::vector<std::int32_t> positionOf;
  };
  std::vector<InstrumentZones> cache(ordered.size());
  const auto zonesOf = [&](std::size_t place, std::int32_t instrument, const InstrumentZones** out) {
    InstrumentZones& z = cache[place];
    if (!z.made) {
      ResultRecord q = InitResultRecord();
      z.keys = ViewSf2KeyMap(ctx, pairs.Pass(), z.own, instrument, 'I', 'B', q);
      if (q.ok()) q = GetSf2ZoneList(ctx, z.zones, nullptr, instrument, pairs.Pass(), 'I', -1);
      if (q.ok()) q = SortSf2ZonesByKeyWidth(ctx, pairs.Pass(), z.zones, preset.number, instrument);
      if (!q.ok()) return q;
      z.made = true;
      for (std::size_t at = 0; at < z.zones.size(); ++at) {
        z.byNumber.push_back({z.zones[at].number, at});
        z.silent.push_back(SilentZoneSample(ctx, pairs.Pass(), preset.number, instrument, z.zones[at].number));
      }
      std::sort(z.byNumber.begin(), z.byNumber.end());
      const auto sameNumber = [](const auto& a, const auto& b) { return a.first == b.first; };
      if (!z.byNumber.empty() &&
          std::adjacent_find(z.byNumber.begin(), z.byNumber.end(), sameNumber) == z.byNumber.end()) {
        const std::int64_t span = std::int64_t{z.byNumber.back().first} - z.byNumber.front().first + 1;
        if (span <= 4 * static_cast<std::int64_t>(z.byNumber.size()) + 16) {
          z.lowest = z.byNumber.front().first;
          z.positionOf.assign(static_cast<std::size_t>(span), -1);
          for (const auto& [number, at] : z.byNumber)
            z.positionOf[static_cast<std::size_t>(number - z.lowest)] = static_cast<std::int32_t>(at);
        }
      }
    }
    *out = &z;
    return InitResultRecord();
  };
  std::vector<std::size_t> holding; // positions of the zones that hold a key
  KeyLayerChooser chooser(bank, preset.number, pairs);
  std::vector<Layer> atKey; // the zones that play the key, in the walk's order
  std::vector<std::pair<std::int32_t, Layer>> silentAtKey; // those that sound nothing, with their samples
  for (std::size_t key = 0; key < 128 && key < instruments.size() && key < presetZones.size(); ++key) {
    atKey.clear();
    silentAtKey.clear();
    for (std::size_t place = 0; place < ordered.size(); ++place) {
      const Sf2Instrument& inst = ordered[place];
      const Sf2KeyMapEntry& at = instruments[key];
      for (std::size_t pos = 0; pos < at.values.size(); ++pos) {
        if (at.values[pos] != inst.number || pos >= presetZones[key].values.size()) continue;
        const std::int32_t pz = presetZones[key].values[pos];
        const InstrumentZones* iz = nullptr;
        if (!(r = zonesOf(place, inst.number, &iz)).ok()) return r;
        if (key >= iz->keys->size()) continue;
        holding.clear();
        for (const std::int32_t value : (*iz->keys)[key].values) {
          if (!iz->positionOf.empty()) {
            const std::int64_t offset = std::int64_t{value} - iz->lowest;
            if (offset >= 0 && offset < static_cast<std::int64_t>(iz->positionOf.size()))
              if (const std::int32_t found = iz->positionOf[static_cast<std::size_t>(offset)]; found >= 0)
                holding.push_back(static_cast<std::size_t>(found));
            continue;
          }
          auto at = std::lower_bound(iz->byNumber.begin(), iz->byNumber.end(), std::pair{value, std::size_t{0}});
          for (; at != iz->byNumber.end() && at->first == value; ++at) holding.push_back(at->second);
        }
        std::sort(holding.begin(), holding.end());
        holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
        for (const std::size_t at : holding) {
          if (iz->silent[at] != -1) silentAtKey.push_back({iz->silent[at], {inst.number, iz->zones[at].number, pz}});
          else atKey.push_back({inst.number, iz->zones[at].number, pz});
        }
      }
    }
    if (!atKey.empty() && !(r = chooser.Fill(ctx, key, atKey, m)).ok()) return r;
    for (const auto& [sample, l] : silentAtKey)
      LeaveOutSilent(m.leftOut[key], m.folded[key], sample,
                     SilentZoneVelocities(ctx, pairs.Pass(), preset.number, l.instrument, l.zone, l.presetZone));
  }
  return r;
}

} // namespace

ResultRecord BuildSf2KeyLayerMaps(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& preset, Sf2KeyLayerMaps* maps) {
  StereoPairs pairs(pass, preset.number);
  const auto work = std::make_unique<PresetWork>();
  ResultRecord r = BuildKeyLayerMaps(ctx, pass.bank, preset, pairs, *work);
  if (maps != nullptr) *maps = std::move(work->maps);
  return r;
}

namespace {

ResultRecord CompleteVoicegroups(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset,
                                 std::span<const InternalVoice> voices, InternalPreset* preset,
                                 const Sf2LayerPairs* known);

// The samples the key layers left out on the 88 keys, by the references
// the preset's samples are known by.
ResultRecord NoteLeftOutLayers(CallContext& ctx, const Sf2KeyLayerMaps& maps, InternalPreset* preset) {
  preset->leftOutLayers.clear();
  for (int key = kFirstKey; key <= kLastKey; ++key)
    for (const std::int32_t sample : maps.leftOut[static_cast<std::size_t>(key)]) {
      LeftOutLayer l{.key = key - kFirstKey};
      ResultRecord r = EncodeItemRef(ctx, sample, -1, &l.sampleSource);
      if (!r.ok()) return r;
      preset->leftOutLayers.push_back(l);
    }
  for (int key = kFirstKey; key <= kLastKey; ++key)
    for (const Sf2KeyLayerMaps::Folded& f : maps.folded[static_cast<std::size_t>(key)]) {
      LeftOutLayer l{.key = key - kFirstKey, .velocityLow = f.velocityLow, .velocityHigh = f.velocityHigh};
      ResultRecord r = EncodeItemRef(ctx, f.sample, -1, &l.sampleSource);
      if (!r.ok()) return r;
      preset->leftOutLayers.push_back(l);
    }
  return InitResultRecord();
}

// The preset's translation with its voices put after those already in
// `voices`: the bank's translation makes them in their place.
// `work`: the room of the presets' translation before (nullptr: none).
ResultRecord TranslatePresetBehind(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset, int position,
                                   std::int32_t firstVoice, InternalPreset* preset, std::vector<InternalVoice>& voices,
                                   int* voiceCount, Sf2VoiceModulatorMemo* counted, PresetWork* work) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const outer = pass.memo;
  if (voiceCount != nullptr) *voiceCount = 0;
  const std::size_t base = voices.size();
  preset->number = position;
  preset->sourceNumber = sf2Preset.number;
  preset->name.assign(sf2Preset.name, 0, 16);
  preset->voicegroups.clear();
  preset->leftOutLayers.clear();
  if (sf2Preset.status != kSf2Valid) {
    preset->status = kItemEmpty;
    return InitResultRecord();
  }
  // The key walks below ask for the same zones' tables again and again (the
  // translation of the whole bank keeps them longer).
  std::optional<Sf2GeneratorMemo> own;
  if (outer == nullptr)
    own.emplace(bank);
  else
    outer->DropPresetParts();
  Sf2GeneratorMemo* memo = outer != nullptr ? outer : &*own;
  std::unique_ptr<PresetWork> ownWork;
  if (work == nullptr) work = (ownWork = std::make_unique<PresetWork>()).get();
  const Sf2KeyLayerMaps& maps = work->maps;
  const std::int32_t p = sf2Preset.number;
  StereoPairs pairs({bank, memo}, p);
  ResultRecord r = BuildKeyLayerMaps(ctx, bank, sf2Preset, pairs, *work);
  if (r.ok()) r = NoteLeftOutLayers(ctx, maps, preset);
  if (!r.ok()) return r;
  // Each new voice starts as a copy of one made once: making one formats
  // its name.
  const InternalVoice blank = NewInternalVoice(ctx);
  LayerVoices voiceKeys; // of the preset's voices, in their order
  // The position of the voice of each layer of the key that starts a run of
  // keys playing alike (-1: none), for the run's voicegroup.
  std::array<std::array<std::ptrdiff_t, 2>, kLastKey - kFirstKey + 1> runVoice;
  for (auto& both : runVoice) both = {-1, -1};
  // The two layers of each key (and of the one above the last), read out of
  // the maps once; and the keys that start a run of keys playing alike.
  std::array<std::array<Layer, 2>, kLastKey - kFirstKey + 2> layersAt;
  std::bitset<kLastKey - kFirstKey + 2> startsRun;
  // (A key's two layers are compared with the key's below as a word per map.)
  const auto same = [](const std::array<std::array<std::int32_t, 2>, 128>& map, std::size_t key) {
    return std::bit_cast<std::uint64_t>(map[key]) == std::bit_cast<std::uint64_t>(map[key - 1]);
  };
  for (int key = kFirstKey; key <= kLastKey + 1; ++key) {
    const auto at = static_cast<std::size_t>(key - kFirstKey);
    const auto k = static_cast<std::size_t>(key);
    layersAt[at] = {LayerAt(maps, key, 0), LayerAt(maps, key, 1)};
    startsRun[at] = key == kFirstKey || !same(maps.instrument, k) || !same(maps.zone, k) || !same(maps.presetZone, k);
  }
  for (int layer = 0; layer < 2; ++layer) {
    for (int key = kFirstKey; key <= kLastKey; ++key) {
      const auto at = static_cast<std::size_t>(key - kFirstKey);
      const Layer& mine = layersAt[at][static_cast<std::size_t>(layer)];
      if (!mine.set()) continue;
      // A key that plays what the key below it plays has its voice already:
      // most keys do.
      if (!startsRun[at]) continue;
      VoiceKey k;
      if (!(r = KeyOf(ctx, bank, p, pairs, mine, layersAt[at][0], layersAt[at][1], &k)).ok()) return r;
      std::ptrdiff_t& position = runVoice[static_cast<std::size_t>(key - kFirstKey)][static_cast<std::size_t>(layer)];
      if ((position = voiceKeys.Find(k)) != -1) continue;
      const Sf2Sample* sample = FindSf2ZoneSample(pairs.Pass(), mine.zone, r);
      if (sample == nullptr) return r;
      InternalVoice& v = voices.emplace_back(blank);
      v.number = firstVoice + static_cast<std::int32_t>(voices.size() - 1 - base);
      v.sourcePresetNumber = k.first;
      v.sourceVoiceNumber = k.second;
      v.status = k.status;
      v.parameters[kVoiceSampleNumber] = sample->number;
      position = static_cast<std::ptrdiff_t>(voices.size() - 1 - base);
      voiceKeys.Add(k);
    }
  }
  std::array<Layer, 2> previous{};
  std::int32_t groups = 0;
  // Each voicegroup starts as a copy of one made once, as the voices do.
  const InternalVoicegroup blankGroup = NewInternalVoicegroup(ctx);
  int runStart = kFirstKey;
  preset->voicegroups.reserve(startsRun.count());
  for (int key = kFirstKey; key <= kLastKey + 1; ++key) {
    const std::array<Layer, 2>& now = layersAt[static_cast<std::size_t>(key - kFirstKey)];
    if ((key != kFirstKey && startsRun[static_cast<std::size_t>(key - kFirstKey)]) || key == kLastKey + 1) {
      InternalVoicegroup g = blankGroup;
      g.number = groups;
      for (int slot = 0; slot < 2; ++slot) {
        std::int32_t& voice = slot == 0 ? g.priVoice : g.secVoice;
        voice = -1;
        const Layer& mine = previous[static_cast<std::size_t>(slot)];
        if (mine.zone == -1) continue;
        std::ptrdiff_t at =
            runVoice[static_cast<std::size_t>(runStart - kFirstKey)][static_cast<std::size_t>(slot)];
        if (at == -1) { // a layer without a voice of its own
          VoiceKey k;
          if (!(r = KeyOf(ctx, bank, p, pairs, mine, previous[0], previous[1], &k)).ok()) return r;
          at = voiceKeys.Find(k);
        }
        const InternalVoice* found = at == -1 ? nullptr : &voices[base + static_cast<std::size_t>(at)];
        if (found == nullptr)
          return MakeResult(kSf2VoicegroupVoiceNotFound,
                            Format(kSf2VoicegroupVoiceNotFoundText,
                                   -1));
        voice = found->number;
      }
      preset->voicegroups.push_back(std::move(g));
      ++groups;
      runStart = key;
    }
    previous = now;
    if (key <= kLastKey) preset->keyMap[static_cast<std::size_t>(key - kFirstKey)] = groups;
  }
  Sf2LayerPairs layerPairs;
  if (!(r = SetSf2PresetParameters(ctx, {bank, memo}, sf2Preset, position, maps, preset, &layerPairs, counted)).ok())
    return r;
  if (groups > 0 &&
      !(r = CompleteVoicegroups(ctx, {bank, memo}, sf2Preset, std::span<const InternalVoice>(voices).subspan(base), preset,
                                &layerPairs))
           .ok())
    return r;
  if (voiceCount != nullptr) *voiceCount = static_cast<int>(voices.size() - base);
  return r;
}

} // namespace

ResultRecord TranslateSf2Preset(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset, int position,
                                std::int32_t firstVoice, InternalPreset* preset, std::vector<InternalVoice>& voices,
                                int* voiceCount, Sf2VoiceModulatorMemo* counted) {
  voices.clear();
  return TranslatePresetBehind(ctx, pass, sf2Preset, position, firstVoice, preset, voices, voiceCount, counted, nullptr);
}

namespace {

// One preset translated by a worker, its voices numbered from 0.
struct TranslatedPreset {
  PresetNode node;
  std::vector<InternalVoice> voices;
  ResultRecord result;
  int voiceCount = 0;
  std::atomic<bool> finished{false};
};

// The instrument zones a preset reaches through its zones: about what its
// translation costs.
std::size_t PresetWeight(CallContext&, const Sf2Bank& bank, const Sf2Preset& preset) {
  std::span<const Sf2Zone> zones;
  if (Sf2OwnerZones(bank, 'P', preset.number, zones) != 0) return 0;
  std::size_t weight = zones.size();
  for (const Sf2Zone& z : zones) {
    ResultRecord r = InitResultRecord();
    const Sf2Instrument* inst =
        z.status != kSf2Valid || z.isGlobal == 1 ? nullptr : FindSf2ZoneInstrument(bank, z.number, r);
    if (inst == nullptr) continue;
    weight += static_cast<std::size_t>(std::max(inst->zoneCount, 0));
  }
  return weight;
}

// Moves a preset's voices, numbered from 0, behind the `first` before them.
void NumberVoicesFrom(std::int32_t first, InternalPreset& preset, std::vector<InternalVoice>& voices) {
  for (InternalVoice& v : voices) v.number += first;
  for (InternalVoicegroup& g : preset.voicegroups)
    for (std::int32_t* voice : {&g.priVoice, &g.secVoice})
      if (*voice != -1) *voice += first;
}

// A preset's translation does not depend on the ones before it but for the
// number of its first voice: the presets of a large bank are translated by
// several workers, each with its own tables, and joined in order. Progress
// is told in order from the caller's thread, as the presets before are done.
ResultRecord TranslatePresetsOnWorkers(CallContext& ctx, Sf2BankPass pass, int workers,
                                       std::vector<PresetNode>& presets, std::vector<InternalVoice>& voices,
                                       const ProgressPart& progress, Sf2VoiceModulatorMemo* counted) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const shared = pass.memo;
  const std::size_t count = bank.presets.size();
  std::vector<TranslatedPreset> done(count);
  std::size_t told = 0; // presets whose progress is told
  const auto tell = [&] {
    for (; told < count && done[told].finished.load() && done[told].result.ok(); ++told)
      if (progress.progressOn != 0)
        AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, static_cast<double>(told + 1));
  };
  // The presets that play the most zones first: a large one left to the end
  // would keep one worker busy while the others wait.
  std::vector<std::pair<std::size_t, std::size_t>> order; // (zones reached, position)
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) order.push_back({PresetWeight(ctx, bank, bank.presets[i]), i});
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  plat::WorkQueue queue(count);
  plat::RunOnWorkers(workers, [&](int worker) {
    // Each worker keeps the tables it asks for in a memo of its own, reading
    // the zones' parts the caller's memo made (nothing changes it meanwhile),
    // and the voices' modulators in one of its own, handed to the caller's
    // at the end.
    CallContext here = ctx;
    Sf2GeneratorMemo own(bank, shared);
    std::optional<Sf2VoiceModulatorMemo> countedHere;
    if (counted != nullptr) countedHere.emplace(own.Pass());
    std::size_t begin = 0, end = 0;
    while (queue.Next(begin, end))
      for (std::size_t at = begin; at < end; ++at) {
        const std::size_t i = order[at].second;
        TranslatedPreset& t = done[i];
        t.node = NewPresetNode(here);
        t.node.preset = NewInternalPreset(here);
        t.result = TranslateSf2Preset(here, own.Pass(), bank.presets[i], static_cast<int>(i), 0, &*t.node.preset, t.voices,
                                      &t.voiceCount, countedHere ? &*countedHere : nullptr);
        t.finished.store(true);
        if (worker == 0) tell();
      }
    if (countedHere) counted->Adopt(*countedHere);
  });
  tell();
  for (std::size_t i = 0; i < count; ++i) {
    TranslatedPreset& t = done[i];
    const auto first = static_cast<std::int32_t>(voices.size());
    if (!t.result.ok()) {
      // Made again in its place, so that a report names the voices as the
      // translation in order does.
      t.node = NewPresetNode(ctx);
      t.node.preset = NewInternalPreset(ctx);
      const ResultRecord r = TranslateSf2Preset(ctx, pass, bank.presets[i], static_cast<int>(i), first, &*t.node.preset,
                                                t.voices, &t.voiceCount, counted);
      presets.push_back(std::move(t.node));
      return r;
    }
    NumberVoicesFrom(first, *t.node.preset, t.voices);
    presets.push_back(std::move(t.node));
    voices.insert(voices.end(), std::make_move_iterator(t.voices.begin()), std::make_move_iterator(t.voices.end()));
  }
  return InitResultRecord();
}

} // namespace

ResultRecord TranslateSf2Presets(CallContext& ctx, Sf2BankPass pass, std::vector<PresetNode>& presets,
                                 std::vector<InternalVoice>& voices, int* presetCount, int* voiceCount,
                                 const ProgressPart& progress, Sf2VoiceModulatorMemo* counted) {
  const Sf2Bank& bank = pass.bank;
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  presets.clear();
  voices.clear();
  if (presetCount != nullptr) *presetCount = static_cast<int>(bank.presets.size());
  if (voiceCount != nullptr) *voiceCount = 0;
  if (bank.presets.empty()) return InitResultRecord();
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(bank.presets.size()), progressShare);
  presets.reserve(bank.presets.size());
  ResultRecord r = InitResultRecord();
  if (const int workers = plat::WorkersFor(bank.presets.size(), kSf2PresetsPerWorker); workers > 1) {
    r = TranslatePresetsOnWorkers(ctx, pass, workers, presets, voices, progress, counted);
    if (r.ok() && voiceCount != nullptr) *voiceCount = static_cast<int>(voices.size());
    return r;
  }
  int position = 0;
  // A stereo zone makes two voices, a zone reached through several preset
  // zones more (a preset at most two per key): room for about that many, so
  // that each preset's voices are made in their place without the list
  // moving again and again.
  constexpr std::size_t kMostPresetVoices = 2 * (kLastKey - kFirstKey + 1);
  voices.reserve(std::min(2 * (bank.instrumentZones.size() + bank.presetZones.size()),
                          kMostPresetVoices * bank.presets.size()));
  // One room for the key layers of every preset in turn.
  const auto work = std::make_unique<PresetWork>();
  for (const Sf2Preset& p : bank.presets) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    int count = 0;
    const std::size_t before = voices.size();
    r = TranslatePresetBehind(ctx, pass, p, position, static_cast<std::int32_t>(before), &*node.preset, voices, &count,
                              counted, work.get());
    presets.push_back(std::move(node));
    if (!r.ok()) {
      voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(before), voices.end()); // only whole presets'
      return r;
    }
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, position + 1);
    ++position;
  }
  if (voiceCount != nullptr) *voiceCount = static_cast<int>(voices.size());
  return r;
}

std::int32_t Sf2RootOnKeyboard(std::int32_t midiRoot, std::int32_t* octaveCents) {
  std::int32_t root = (midiRoot == 255 ? 60 : midiRoot) - kFirstKey;
  std::int32_t cents = 0;
  while (root < 0) root += 12, cents += 1200;
  while (root >= 89) root -= 12, cents -= 1200;
  if (octaveCents != nullptr) *octaveCents = cents;
  return root;
}

ResultRecord CompleteSf2Voicegroups(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset,
                                    const std::vector<InternalVoice>* voices, const Sf2KeyLayerMaps&,
                                    InternalPreset* preset, const Sf2LayerPairs* known) {
  return CompleteVoicegroups(ctx, pass, sf2Preset,
                             voices != nullptr ? std::span<const InternalVoice>(*voices)
                                               : std::span<const InternalVoice>{},
                             preset, known);
}

namespace {

// What a voicegroup slot reads from its layer's table. A layer plays in
// many of a preset's voicegroups: its table is read once.
struct LayerFacts {
  std::int32_t fixedPitch = 0;
  std::int32_t root = 0; // on the keyboard
  std::int32_t exclusiveClass = 0;

  ResultRecord Read(CallContext& ctx, Sf2BankPass pass, std::int32_t preset,
                    const Layer& l) {
  const Sf2Bank& bank = pass.bank;
    Sf2ZoneTableReader table;
    ResultRecord r = table.Open(ctx, pass,
                                {.zone = l.zone,
                                 .level = 'I',
                                 .preset = preset,
                                 .instrument = l.instrument,
                                 .apply = 1,
                                 .presetZone = l.presetZone});
    if (!r.ok()) return r;
    // The five entries in one pass: every voice's layer is read.
    static constexpr std::array<int, 5> kOps{56, kSf2OpOverridingRootKey, kSf2OpSampleId, kSf2OpExclusiveClass,
                                             kSf2OpKeynum};
    std::array<Sf2Generator, kOps.size()> e;
    table.Entries(ctx, kOps, e);
    // A fixed key plays one pitch too, its own (the voice's tuning holds it).
    fixedPitch = e[0].amount < 50 || (e[4].amount >= 0 && e[4].amount <= 127) ? 1 : 0;
    if (const Sf2Generator& rootKey = e[1]; rootKey.amount != -1) {
      root = rootKey.amount;
    } else {
      const Sf2Generator& id = e[2];
      const Sf2Sample* s = FindSf2RecordByNumber(bank.samples, id.amount);
      if (s == nullptr)
        return MakeResult(893, 'F',
                          Format("Inconsistency error. SF2 Sample %d (%d) not found in SF2 sample list.", id.amount,
                                 id.number));
      root = s->rootKey;
    }
    root = Sf2RootOnKeyboard(root, nullptr);
    exclusiveClass = e[3].amount;
    return r;
  }
};

// The layer pairs the preset parameters found, by their zones, the first
// of each as Sf2LayerPairs::Find gives it: a drum kit's voicegroups each ask
// for theirs, and a walk of them all for each grew with the square.
class KnownPairs {
public:
  using Id = std::array<std::int32_t, 4>;
  explicit KnownPairs(const Sf2LayerPairs* known) : known_(known) {
    if (known == nullptr || known->entries.size() <= kWalked) return;
    order_.reserve(known->entries.size());
    for (std::size_t at = 0; at < known->entries.size(); ++at)
      order_.push_back({known->entries[at].id, static_cast<std::uint32_t>(at)});
    std::sort(order_.begin(), order_.end()); // the first of an id first
  }
  const Sf2ZoneInfoList* Find(const Id& id) const {
    if (known_ == nullptr) return nullptr;
    if (order_.empty()) return known_->Find(id);
    const auto at = std::lower_bound(order_.begin(), order_.end(), Placed{id, 0});
    if (at == order_.end() || at->id != id) return nullptr;
    return &known_->entries[at->at].list;
  }

private:
  static constexpr std::size_t kWalked = 8; // fewer are walked
  struct Placed {
    Id id;
    std::uint32_t at;
    auto operator<=>(const Placed&) const = default;
  };
  const Sf2LayerPairs* known_;
  std::vector<Placed> order_;
};

ResultRecord CompleteVoicegroups(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset,
                                 std::span<const InternalVoice> voices, InternalPreset* preset,
                                 const Sf2LayerPairs* known) {
  const Sf2Bank& bank = pass.bank;
  // By the voice of the slot: its layer's facts.
  std::vector<std::optional<LayerFacts>> factsOf(voices.size());
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t channels = std::max(info.TargetPolyphony, 1);
  const auto& par = preset->parameters;
  // A preset's voices are numbered one after another, as its translation
  // makes them: a voicegroup's voice is then found by its number at once.
  bool consecutive = !voices.empty();
  for (std::size_t at = 1; consecutive && at < voices.size(); ++at)
    consecutive = std::int64_t{voices[at].number} == std::int64_t{voices[at - 1].number} + 1;
  // Crossfade sources: (index, MIDI flag) of the controllers routed to "Crossfade".
  std::vector<std::pair<std::int32_t, std::int32_t>> crossfadeSources;
  const std::array<std::pair<std::int32_t, std::int32_t>, 7> slotSources{
      std::pair{14, 0}, {1, 1}, {13, 0}, {4, 1}, {par[25], 1}, {par[26], 1}, {par[27], 1}};
  for (std::size_t s = 0; s < slotSources.size(); ++s)
    if (par[s] == 9) crossfadeSources.push_back(slotSources[s]);
  for (int f = 0; f < 2; ++f)
    if (par[static_cast<std::size_t>(7 + f)] == 10) crossfadeSources.push_back({par[static_cast<std::size_t>(28 + f)], 1});
  const int classPref = Prefs().ExclusiveClassToTarget;
  std::map<std::int32_t, int> classes;
  const KnownPairs knownPairs(known);
  for (InternalVoicegroup& g : preset->voicegroups) {
    g.voiceMode = 0;
    g.priSubmix = g.secSubmix = 0;
    g.status = kItemValid;
    // For every key area: no format, and no string made to be copied.
    char name[16] = {'V', 'G', ' '};
    const char* const nameEnd = std::to_chars(name + 3, name + sizeof name, g.number).ptr;
    g.name.assign(name, static_cast<std::size_t>(nameEnd - name));
    std::array<Layer, 2> layer{};
    std::array<std::size_t, 2> voiceAt{}; // of the slots' voices in `voices`
    for (int slot = 0; slot < 2; ++slot) {
      auto& words = slot == 0 ? g.priSlot : g.secSlot;
      words[4] = 0;
      ConvertRangeScale(ctx, 0, channels, channels, 1, channels, &words[2], &words[3]);
      const std::int32_t number = slot == 0 ? g.priVoice : g.secVoice;
      if (number == -1) continue;
      const InternalVoice* v = nullptr;
      if (consecutive) {
        const std::int64_t at = std::int64_t{number} - voices.front().number;
        if (at >= 0 && at < static_cast<std::int64_t>(voices.size())) v = &voices[static_cast<std::size_t>(at)];
      } else {
        for (const InternalVoice& c : voices)
          if (c.number == number) {
            v = &c;
            break;
          }
      }
      if (v == nullptr)
        return MakeResult(kSf2VoicegroupVoiceNotFound,
                          Format(kSf2VoicegroupVoiceNotFoundText,
                                 number));
      voiceAt[static_cast<std::size_t>(slot)] = static_cast<std::size_t>(v - voices.data());
      Sf2ScaledRef ref;
      Layer& l = layer[static_cast<std::size_t>(slot)];
      if (!(r = DecodeScaledRef(ctx, bank, ref, v->sourcePresetNumber, v->sourceVoiceNumber)).ok()) return r;
      l.presetZone = ref.presetZone;
      l.instrument = ref.instrument;
      l.zone = ref.instrumentZone;
    }
    g.crossfadeDirection = 0;
    g.crossfadeType = 0;
    if (layer[0].zone != -1 && layer[1].zone != -1) {
      Sf2ZoneInfoList own;
      const Sf2ZoneInfoList* found =
          knownPairs.Find({layer[0].instrument, layer[0].zone, layer[1].instrument, layer[1].zone});
      if (found == nullptr &&
          !(r = FindSf2VelocityLayerPairs(ctx, pass, sf2Preset.number, layer[0].instrument, layer[0].zone,
                                          layer[1].instrument, layer[1].zone, own, nullptr))
               .ok())
        return r;
      const Sf2ZoneInfoList& pairs = found != nullptr ? *found : own;
      const Sf2ZoneInfoRecord* chosen = nullptr;
      bool velocity = false;
      for (const Sf2ZoneInfoRecord& pr : pairs)
        if (pr.words[2] == 2 && pr.words[3] == 0) {
          chosen = &pr;
          velocity = true;
          break;
        }
      if (chosen == nullptr)
        for (const Sf2ZoneInfoRecord& pr : pairs)
          if (std::find(crossfadeSources.begin(), crossfadeSources.end(), std::pair{pr.words[2], pr.words[3]}) !=
              crossfadeSources.end()) {
            chosen = &pr;
            break;
          }
      if (chosen != nullptr) {
        const bool fade = chosen->words[0] == 1;
        g.crossfadeType = velocity ? (fade ? 1 : 2) : (fade ? 4 : 5);
        g.crossfadeDirection = chosen->words[1] == 1 ? 0 : 1;
      }
    }
    for (int slot = 0; slot < 2; ++slot) {
      auto& words = slot == 0 ? g.priSlot : g.secSlot;
      const Layer& l = layer[static_cast<std::size_t>(slot)];
      words[0] = 0;
      words[1] = 0;
      if (l.zone == -1) continue;
      std::optional<LayerFacts>& known = factsOf[voiceAt[static_cast<std::size_t>(slot)]];
      if (!known) {
        LayerFacts read;
        if (!(r = read.Read(ctx, pass, sf2Preset.number, l)).ok()) return r;
        known = read;
      }
      const LayerFacts& facts = *known;
      words[0] = facts.fixedPitch;
      std::int32_t root = facts.root;
      // A layer at one pitch plays on every key what its run's first key
      // plays: the root on that key plays the sample's own pitch however the
      // target reads a fixed pitch.
      if (words[0] == 1) {
        const auto first = std::find(preset->keyMap.begin(), preset->keyMap.end(), g.number);
        if (first != preset->keyMap.end()) root = static_cast<std::int32_t>(first - preset->keyMap.begin());
      }
      words[1] = root;
      const std::int32_t cls = facts.exclusiveClass;
      if ((classPref == 1 || classPref == 3) && cls >= 1 && cls <= 127) {
        ConvertRangeScale(ctx, 0, channels, channels, cls, cls, &words[2], &words[3]);
        classes[cls] = 0;
      }
    }
  }
  if ((classPref == 1 || classPref == 3) && !classes.empty()) {
    std::int32_t power = 1;
    while (power < static_cast<std::int32_t>(classes.size())) power *= 2;
    const std::int32_t step = channels / power;
    int n = 0;
    for (auto& [cls, channel] : classes) channel = 1 + step * n++;
    for (InternalVoicegroup& g : preset->voicegroups)
      for (auto* words : {&g.priSlot, &g.secSlot}) {
        if ((*words)[2] != (*words)[3]) continue;
        const auto it = classes.find((*words)[2]);
        if (it == classes.end()) continue;
        ConvertRangeScale(ctx, 0, channels, channels, it->second, it->second, &(*words)[2], &(*words)[3]);
      }
  }
  return r;
}

} // namespace

} // namespace qorv
