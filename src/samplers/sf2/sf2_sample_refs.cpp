/*
 * Follows a bank's presets through their instruments and zones to the samples these name, and
 * derives from the zones how samples are looped. GatherSf2SampleRefs builds the reference list, on
 * one thread or on several workers, with the same order and numbering either way; the valid
 * instruments that no preset reached are added at the end. A blank entry, whose running number is
 * -1, stands in a list that has no reference yet. Usage counting and the loop checks read the
 * bank's instrument zones directly and do not need that list.
 */
#include "samplers/sf2/sf2_sample_refs.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>
#include <unordered_map>

#include "base/format.h"
#include "platform/work_spread.h"
#include "catalogue/sampler_types.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_units.h"

namespace qorv {
namespace {

// Appends one entry per valid local zone of the instrument that names a
// sample, numbering on from the list's last entry.
ResultRecord GatherInstrumentRefs(CallContext& ctx, Sf2BankPass pass, int preset, int instrument,
                                  Sf2SampleRefList& refs) {
  const Sf2Bank& bank = pass.bank;
  // A blank entry gives refs.back() something to read below; the first reference found overwrites
  // it.
  if (refs.empty()) refs.push_back(Sf2SampleRefEntry{});
  // The instrument's zones in place, failing as a copy of them fails.
  std::span<const Sf2Zone> zones;
  ResultRecord r = InitResultRecord();
  // A bank without instrument zones skips the lookup, which leaves `zones` empty and the result
  // ok.
  if (bank.header.instrumentZoneCount != 0 && !(r = FindSf2OwnerZones(bank, 'I', instrument, 887, 888, zones)).ok())
    return r;
  // The preset's part is the same for every zone.
  Sf2PresetPartReader reader;
  reader.Open(ctx, pass, preset, instrument, -1);
  for (const Sf2Zone& z : zones) {
    if (z.status != kSf2Valid || z.isGlobal == 1) continue;
    Sf2Generator id;
    if (!(r = reader.Entry(ctx, z.number, kSf2OpSampleId, id)).ok()) return r;
    (void)ConvertSf2GeneratorToUnits(ctx, id, 'I'); // never fails
    // A zone that names no valid sample gets no entry and uses up no running number.
    if (id.number == -1 || id.status != kSf2Valid) continue;
    const int running = refs.back().running;
    // Starting from the blank, the first reference sees -1, reuses that entry and becomes 0; the
    // second sees 0, appends an entry and becomes 1.
    if (running >= 0) refs.push_back(Sf2SampleRefEntry{});
    Sf2SampleRefEntry& e = refs.back();
    e.running = running + 1;
    e.preset = preset;
    e.instrument = instrument;
    e.zone = z.number;
    e.sample = id.amount;
  }
  return r;
}

} // namespace

void InitSf2Sample(CallContext&, Sf2Sample* s) {
  if (s == nullptr) return;
  *s = Sf2Sample{};
  // The blank sample spans one point, 0 to 1, and has its root key at 60, MIDI middle C.
  s->number = -1;
  s->sourceRefs = {0, 0, 0};
  s->status = kSf2Valid;
  s->start = 0;
  s->end = 1;
  s->loopStart = 0;
  s->loopEnd = 1;
  s->small = 1;
  s->rate = 0;
  s->rootKey = 60;
  s->correction = 0;
  s->sampleType = -1;
  s->romFlag = -1;
  s->link = -1;
  s->zoneRefs = {-1, -1, -1};
}

void FreeSf2SampleRefList(CallContext&, Sf2SampleRefList& list) { list.clear(); }
Sf2SampleRefList CopySf2SampleRefList(CallContext&, const Sf2SampleRefList& list) { return list; }

int CompareSf2SampleRefsBySample(const Sf2SampleRefEntry& a, const Sf2SampleRefEntry& b) { return a.sample - b.sample; }

ResultRecord GetSortedSf2SampleRefs(CallContext& ctx, const Sf2Bank* bank, int mode, Sf2SampleRefList& list,
                                    Sf2SampleRefList* sorted, int* count) {
  // Mode 0 appends to `list` without clearing it, so entries already there are counted too. The
  // other modes use neither `bank` nor `count`, and leave `list` as it is.
  if (mode == 0) {
    if (bank == nullptr) return MissingSf2BankResult(ctx);
    ResultRecord r = GatherSf2SampleRefs(ctx, *bank, &list);
    if (!r.ok()) return r;
    if (count != nullptr)
      *count = static_cast<int>(
          std::count_if(list.begin(), list.end(), [](const Sf2SampleRefEntry& e) { return e.running != -1; }));
    return r;
  }
  if (sorted != nullptr) {
    *sorted = list;
    SortSf2SampleRefsInPlace(ctx, *sorted);
  }
  return InitResultRecord();
}

void SortSf2SampleRefsInPlace(CallContext&, Sf2SampleRefList& list) {
  // Blanks are dropped first, so a list without references becomes empty. The sort is not stable:
  // entries with the same sample may come out in another order than their running numbers.
  std::erase_if(list, [](const Sf2SampleRefEntry& e) { return e.running == -1; });
  std::sort(list.begin(), list.end(), [](const Sf2SampleRefEntry& a, const Sf2SampleRefEntry& b) {
    return CompareSf2SampleRefsBySample(a, b) < 0;
  });
}

void InitSf2SampleZoneUsage(CallContext&, int sample, Sf2SampleZoneUsage* usage) {
  if (usage != nullptr) *usage = Sf2SampleZoneUsage{sample, 0, 0, 0};
}

ResultRecord CollectSf2SampleZoneUsage(CallContext& ctx, const Sf2Bank* bank, int mode, int sample,
                                       Sf2SampleZoneUsageList* out) {
  if (bank == nullptr)
    return MakeResult(2105, 'F', Format("Internal error. No input bank detected. Reasoncode is %d. QORV can not continue.", 1));
  // A bank without samples is a success that leaves `out` as it was, so the caller cannot count on
  // it being emptied.
  if (bank->header.sampleCount == 0 || bank->samples.empty()) return InitResultRecord();
  int highest = 0;
  for (const Sf2Sample& s : bank->samples) highest = std::max(highest, s.number);
  const std::size_t n = mode == 0 ? static_cast<std::size_t>(std::max(bank->header.sampleCount, 0)) : 1;
  Sf2SampleZoneUsageList usage(n);
  // Entries first get numbers above the highest in use, so one that no sample record fills cannot
  // match a real sample. With a sampleCount of 5 but three records numbered 0 to 2, the last two
  // entries keep 6 and 7.
  for (std::size_t i = 0; i < n; ++i) InitSf2SampleZoneUsage(ctx, highest + 1 + static_cast<int>(i), &usage[i]);
  if (mode == 0) {
    for (std::size_t i = 0; i < n && i < bank->samples.size(); ++i) usage[i].sample = bank->samples[i].number;
  } else {
    usage[0].sample = sample;
  }
  // The first entry of each sample number: by number where the numbers are
  // close to 0 and to the count (a bank's are 0 on), else in a map.
  int lowest = 0, numbered = -1;
  for (const Sf2SampleZoneUsage& u : usage) {
    lowest = std::min(lowest, u.sample);
    numbered = std::max(numbered, u.sample);
  }
  // 100 entries numbered 0 to 99 stay under the limit of 416 and use the flat table; a single
  // entry for sample 500 exceeds its limit of 20 and uses the map, as does any negative number.
  const bool flat = lowest >= 0 && static_cast<std::size_t>(numbered) < 4 * usage.size() + 16;
  std::vector<std::int32_t> flatIndex(flat ? static_cast<std::size_t>(numbered) + 1 : 0, -1);
  std::unordered_map<int, std::size_t> index;
  // Going backwards lets the lowest position win where numbers repeat: for 4, 7, 4 the number 4
  // ends up at position 0.
  for (std::size_t i = usage.size(); i-- > 0;)
    if (flat)
      flatIndex[static_cast<std::size_t>(usage[i].sample)] = static_cast<std::int32_t>(i);
    else
      index[usage[i].sample] = i;
  // The pointers lead into `usage`, which must not be resized while zones are counted. Null means
  // that no entry has the number, and the zone is then not counted.
  const auto entryOf = [&](int id) -> Sf2SampleZoneUsage* {
    if (flat) {
      if (id < 0 || static_cast<std::size_t>(id) >= flatIndex.size() || flatIndex[static_cast<std::size_t>(id)] < 0)
        return nullptr;
      return &usage[static_cast<std::size_t>(flatIndex[static_cast<std::size_t>(id)])];
    }
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &usage[found->second];
  };
  // Two entries of each zone's table, without the table.
  const std::array<int, 2> ops{kSf2OpSampleId, kSf2OpSampleModes};
  std::array<Sf2Generator, 2> entries;
  for (const Sf2Zone& z : bank->instrumentZones) {
    if (z.status != kSf2Valid || z.isGlobal == 1) continue;
    if (ResultRecord r = GetSf2ZoneGeneratorEntries(ctx, *bank, z.number, 'I', 1, ops, entries); !r.ok()) return r;
    const Sf2Generator& sampleId = entries[0];
    const Sf2Generator& sampleModes = entries[1];
    const int id = sampleId.amount;
    if (mode == 1 && id != sample) continue;
    Sf2SampleZoneUsage* const found = entryOf(id);
    if (found == nullptr) continue;
    Sf2SampleZoneUsage& u = *found;
    // Only the two low bits select the loop mode. Three zones of one sample with modes 1, 3 and 0
    // give looped 2, continuous 1 and zones 3.
    const int k = sampleModes.amount & 3;
    if (k == 1 || k == 3) ++u.looped;
    if (k == 1) ++u.continuous;
    ++u.zones;
  }
  // The result is handed over only once all zones are read, so a failure leaves `out` unchanged.
  if (out != nullptr) *out = std::move(usage);
  return InitResultRecord();
}

const Sf2Preset* FindSf2PresetByNumber(CallContext&, const Sf2PresetList& presets, int number, int* found) {
  const Sf2Preset* p = FindSf2RecordByNumber(presets, number);
  if (found != nullptr) *found = p != nullptr ? 1 : 0;
  return p;
}

namespace {
// With a null `sample` any valid local zone counts, otherwise only those that name it. The search
// ends at the first looped zone, and a failed table read returns without setting `flag`.
ResultRecord FindLoopedZone(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample* sample, int* flag) {
  Sf2GeneratorList table;
  int looped = 0;
  for (const Sf2Zone& z : bank.instrumentZones) {
    if (z.status != kSf2Valid || z.isGlobal == 1) continue;
    ResultRecord r = GetSf2ZoneGenerators(ctx, table, bank, z.number, 'I', 'I', 0);
    if (!r.ok()) return r;
    if (sample != nullptr) {
      const Sf2Generator& id = table[kSf2OpSampleId];
      if (id.status != kSf2Valid || id.amount != sample->number) continue;
    }
    const Sf2Generator& modes = table[kSf2OpSampleModes];
    if (modes.status == kSf2Valid && (modes.amount == 1 || modes.amount == 3)) {
      looped = 1;
      break;
    }
  }
  if (flag != nullptr) *flag = looped;
  return InitResultRecord();
}
} // namespace

ResultRecord Sf2BankHasLoopedZones(CallContext& ctx, const Sf2Bank* bank, int* flag) {
  // Here a missing bank simply has no loops; it is not an error as it is in
  // GetSortedSf2SampleRefs.
  if (bank == nullptr) {
    if (flag != nullptr) *flag = 0;
    return InitResultRecord();
  }
  return FindLoopedZone(ctx, *bank, nullptr, flag);
}

ResultRecord Sf2SampleHasLoopedZone(CallContext& ctx, const Sf2Bank& bank, Sf2Sample sample, int* flag) {
  return FindLoopedZone(ctx, bank, &sample, flag);
}

ResultRecord MissingSf2BankResult(CallContext& ctx) {
  std::string name;
  (void)GetSamplerTypeName(ctx, kSamplerSoundFont,
                           {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr, &name,
                           nullptr); // the name only
  return MakeResult(1739, 'F',
                    Format("The input bank for checking instrument zone samples is not a valid %s bank. QORV can "
                           "not continue.",
                           name.c_str()));
}

namespace {

// One preset's references, numbered from 0, and the positions of the
// instruments it uses.
struct PresetRefs {
  Sf2SampleRefList refs;
  // Positions in bank.instruments, negative where the number was not found. The merge also takes a
  // non-empty list as the sign that gathering began.
  std::vector<std::ptrdiff_t> used;
  // The default has to read as ok, because presets skipped as invalid keep it.
  ResultRecord result;
};

void GatherPresetRefs(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& p,
                      PresetRefs& out) {
  const Sf2Bank& bank = pass.bank;
  if (p.status != kSf2Valid) return;
  Sf2InstrumentList used;
  if (!(out.result = CollectSf2PresetInstruments(ctx, used, nullptr, pass, p.number, 'P')).ok()) return;
  for (const Sf2Instrument& i : used) {
    if (i.status != kSf2Valid) continue;
    // Noted before the gathering, so that the merge still sees the instrument as used when its
    // zones fail.
    out.used.push_back(FindSf2RecordIndex(bank.instruments, i.number));
    if (!(out.result = GatherInstrumentRefs(ctx, pass, p.number, i.number, out.refs)).ok()) return;
  }
}

// Presets per worker below which more workers cost more than they save.
constexpr std::size_t kPresetsPerWorker = 8;

// The references of the valid instruments no preset uses (not `marked`).
ResultRecord GatherUnusedInstrumentRefs(CallContext& ctx, Sf2BankPass pass, const std::vector<char>& marked,
                                        Sf2SampleRefList& list) {
  const Sf2Bank& bank = pass.bank;
  ResultRecord r = InitResultRecord();
  // `marked` runs parallel to bank.instruments, one flag for each position.
  for (std::size_t k = 0; k < bank.instruments.size(); ++k) {
    const Sf2Instrument& i = bank.instruments[k];
    if (i.status != kSf2Valid || marked[k] != 0) continue;
    // Preset -1 marks a reference that no preset leads to.
    if (!(r = GatherInstrumentRefs(ctx, pass, -1, i.number, list)).ok()) return r;
  }
  return r;
}

} // namespace

ResultRecord GatherSf2SampleRefs(CallContext& ctx, Sf2BankPass pass, Sf2SampleRefList* refs) {
  const Sf2Bank& bank = pass.bank;
  Sf2SampleRefList scratch;
  // Without a caller's list the walk still runs on a scratch one, so its failures are reported all
  // the same.
  Sf2SampleRefList& list = refs != nullptr ? *refs : scratch;
  std::vector<char> marked(bank.instruments.size(), 0);
  const int workers = plat::WorkersFor(bank.presets.size(), kPresetsPerWorker);
  ResultRecord r = InitResultRecord();
  if (workers <= 1) {
    // On one thread each preset's references go straight into the list.
    Sf2InstrumentList used;
    for (const Sf2Preset& p : bank.presets) {
      if (p.status != kSf2Valid) continue;
      if (!(r = CollectSf2PresetInstruments(ctx, used, nullptr, pass, p.number, 'P')).ok()) return r;
      for (const Sf2Instrument& i : used) {
        if (i.status != kSf2Valid) continue;
        if (const std::ptrdiff_t at = FindSf2RecordIndex(bank.instruments, i.number); at >= 0)
          marked[static_cast<std::size_t>(at)] = 1;
        if (!(r = GatherInstrumentRefs(ctx, pass, p.number, i.number, list)).ok()) return r;
      }
    }
    return GatherUnusedInstrumentRefs(ctx, pass, marked, list);
  }
  // Each preset's references are gathered on their own (a large bank's on
  // several workers, each with its own tables over the zones' parts the
  // caller's memo made), then put after one another in order.
  std::vector<PresetRefs> each(bank.presets.size());
  const Sf2GeneratorMemo* shared = pass.memo;
  // Each preset has its own slot in `each`, so workers write without a lock. `marked` and `list`
  // are left to the merge, which runs after the workers.
  plat::WorkQueue queue(bank.presets.size());
  plat::RunOnWorkers(workers, [&](int) {
    CallContext here = ctx; // a worker's own
    Sf2GeneratorMemo own(bank, shared);
    std::size_t begin = 0, end = 0;
    while (queue.Next(begin, end))
      for (std::size_t i = begin; i < end; ++i) {
        GatherPresetRefs(here, own.Pass(), bank.presets[i], each[i]);
        // The merge returns at the first failed preset in bank order, so later presets are no
        // longer needed. Earlier ones still are: one of them may fail too, and its result then is
        // the one to return.
        if (!each[i].result.ok()) queue.StopAfter(i);
      }
  });
  std::size_t gathered = 1; // the blank first entry
  for (const PresetRefs& p : each) gathered += p.refs.size();
  list.reserve(list.size() + gathered);
  for (const PresetRefs& p : each) {
    for (const std::ptrdiff_t at : p.used)
      if (at >= 0) marked[static_cast<std::size_t>(at)] = 1;
    // This also keeps list.back() valid below, since a preset has references only if it has used
    // instruments.
    if (!p.used.empty() && list.empty()) list.push_back(Sf2SampleRefEntry{}); // as a gathering starts
    for (const Sf2SampleRefEntry& e : p.refs) {
      if (e.running < 0) continue;
      // Each preset numbered its references from 0, so they are renumbered here: after one with 0,
      // 1, 2, the next one's 0, 1 become 3, 4.
      const int running = list.back().running;
      if (running >= 0) list.push_back(Sf2SampleRefEntry{});
      list.back() = e;
      list.back().running = running + 1;
    }
    // Checked after the copying, so a failure leaves the references gathered before it in the
    // list, as on one thread.
    if (!p.result.ok()) return p.result;
  }
  return GatherUnusedInstrumentRefs(ctx, pass, marked, list);
}

} // namespace qorv
