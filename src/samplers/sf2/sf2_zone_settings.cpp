/*
 * Gathers the settings a sample takes on in the zones that play it and picks one set of them. The
 * selection calls the collector for the whole bank, which calls the one for a single instrument,
 * which adds one candidate per matching zone. Each candidate carries its zone coded in two of its
 * number fields until the selection decodes it. Mode 1 gathers sample references instead of
 * candidates, mode 2 reads a list of references that must be sorted by sample number, and other
 * modes walk the zones themselves.
 */
#include "samplers/sf2/sf2_zone_settings.h"

#include "bank/sample_choice.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Adds the sample's own settings as this zone changes them; `own` stays untouched, so one copy
// serves all zones.
ResultRecord AddCandidate(CallContext& ctx, Sf2BankPass pass, const SampleInfo& own, int preset, int instrument,
                          int zone, std::vector<InternalSample>& out) {
  const Sf2Bank& bank = pass.bank;
  SampleInfo moved;
  ResultRecord r = GetZoneSampleBounds(ctx, pass, own, preset, instrument, zone, &moved, nullptr);
  if (!r.ok()) return r;
  std::int32_t first = 0, second = 0;
  if (!(r = EncodeScaledRef(ctx, bank, preset, 0, instrument, zone, &first, &second)).ok()) return r;
  // The two number fields are borrowed for the coded zone reference, second half in `number` and
  // first half in `sourceNumber`. SelectSf2SampleZoneSettings decodes them in that arrangement, so
  // both places must change together.
  moved.number = second;
  moved.sourceNumber = first;
  out.push_back(moved);
  return r;
}

// Bounds a caller's count by the real list: a count of 10 for 4 entries gives 4, and a null list
// or a negative count gives 0.
std::size_t Clamped(const Sf2SampleRefList* list, int count) {
  if (list == nullptr || count <= 0) return 0;
  return std::min(list->size(), static_cast<std::size_t>(count));
}

} // namespace

ResultRecord CollectInstrumentZoneCandidates(CallContext& ctx, int mode, Sf2BankPass pass, Sf2Sample sample,
                                             const Sf2InstrumentZoneRef& where, const Sf2ZoneLookups& lookups,
                                             std::vector<InternalSample>* candidates, int* count,
                                             Sf2SampleRefList* refs) {
  const Sf2Bank& bank = pass.bank;
  const int preset = where.preset, instrument = where.instrument, zone = where.zone;
  if (count != nullptr) *count = 0;
  ResultRecord r = InitResultRecord();
  // This mode touches only `refs`; the count stays 0 and no candidates are made.
  if (mode == 1) {
    if (refs == nullptr) return r;
    // The reference gatherer's walk for one preset and instrument.
    if (refs->empty()) refs->push_back(Sf2SampleRefEntry{});
    Sf2ZoneList zones;
    if (!(r = GetSf2ZoneList(ctx, zones, nullptr, instrument, bank, 'I', -1)).ok()) return r;
    Sf2GeneratorList table;
    for (const Sf2Zone& z : zones) {
      if (z.status != kSf2Valid || z.isGlobal == 1) continue;
      if (!(r = CollectSf2ZoneGenerators(ctx, pass, table,
                                         {.zone = z.number, .preset = preset, .instrument = instrument}, 'E'))
               .ok())
        return r;
      const Sf2Generator& id = table[kSf2OpSampleId];
      if (id.number == -1 || id.status != kSf2Valid) continue;
      const int running = refs->back().running;
      // A last entry with a negative running number is a free slot and is overwritten; otherwise a
      // new one follows, numbered one higher, so 5 comes after 4.
      if (running >= 0) refs->push_back(Sf2SampleRefEntry{});
      refs->back() = Sf2SampleRefEntry{running + 1, preset, instrument, z.number, id.amount};
    }
    return r;
  }
  SampleInfo own;
  int made = 0;
  // The sample's own settings are built once, before any zone is looked at, and are the starting
  // point of each candidate.
  if (!(r = BuildInternalSampleFromSf2(ctx, 1, bank, sample, 0, 1, lookups.usage, lookups.usageCount, &own, &made))
           .ok())
    return r;
  own.wavPath = "DUMMYWAV"; // no file stands behind these settings
  // Candidates collect here first, so a failure halfway adds nothing to the caller's list.
  std::vector<InternalSample> work;
  if (mode == 2) {
    for (std::size_t k = 0; k < Clamped(lookups.sortedRefs, lookups.sortedCount); ++k) {
      const Sf2SampleRefEntry& e = (*lookups.sortedRefs)[k];
      // Stopping early relies on ascending sample numbers; in an unsorted list later references
      // would be missed.
      if (e.sample > sample.number) break;
      // The zone has to match exactly here, while the walk below takes a zone of -1 as every zone.
      if (e.sample != sample.number || e.preset != preset || e.instrument != instrument || e.zone != zone) continue;
      if (!(r = AddCandidate(ctx, pass, own, preset, instrument, e.zone, work)).ok()) return r;
    }
  } else {
    Sf2ZoneList zones;
    if (!(r = GetSf2ZoneList(ctx, zones, nullptr, instrument, bank, 'I', -1)).ok()) return r;
    Sf2GeneratorList table;
    for (const Sf2Zone& z : zones) {
      if (z.status != kSf2Valid || z.isGlobal == 1 || (zone != -1 && z.number != zone)) continue;
      if (!(r = CollectSf2ZoneGenerators(ctx, pass, table,
                                         {.zone = z.number, .preset = preset, .instrument = instrument}, 'E'))
               .ok())
        return r;
      const Sf2Generator& id = table[kSf2OpSampleId];
      // A number of -1 means the zone has no sample generator; otherwise its amount is the
      // sample's number.
      if (id.number == -1 || id.amount != sample.number) continue;
      if (!(r = AddCandidate(ctx, pass, own, preset, instrument, z.number, work)).ok()) return r;
    }
  }
  if (count != nullptr) *count = static_cast<int>(work.size());
  // Appended, not assigned, because the bank-wide collector gathers many instruments into one
  // list. The count above covers this call alone.
  if (candidates != nullptr) candidates->insert(candidates->end(), work.begin(), work.end());
  return r;
}

ResultRecord CollectSf2SampleZoneCandidates(CallContext& ctx, int mode, const Sf2Bank* bank, Sf2Sample sample,
                                            const Sf2ZoneLookups& lookups, std::vector<InternalSample>* candidates,
                                            int* count, Sf2SampleRefList* refs) {
  if (count != nullptr) *count = 0;
  if (bank == nullptr) return MissingSf2BankResult(ctx);
  if (mode == 1) return GatherSf2SampleRefs(ctx, *bank, refs);
  std::vector<InternalSample> work;
  ResultRecord r = InitResultRecord();
  if (mode == 2) {
    for (std::size_t k = 0; k < Clamped(lookups.sortedRefs, lookups.sortedCount); ++k) {
      const Sf2SampleRefEntry& e = (*lookups.sortedRefs)[k];
      if (e.sample > sample.number) break;
      if (e.sample != sample.number) continue;
      // The inner call scans the sorted list again and adds every equal entry, so a reference must
      // be listed only once: the same one twice would give four candidates.
      if (!(r = CollectInstrumentZoneCandidates(ctx, 2, *bank, sample, {e.preset, e.instrument, e.zone}, lookups, &work,
                                                nullptr, nullptr))
               .ok())
        return r;
    }
  } else {
    // Marks go by position in the bank's list, not by instrument number, so the loop further down
    // can test them directly.
    std::vector<char> marked(bank->instruments.size(), 0);
    for (const Sf2Preset& p : bank->presets) {
      if (p.status != kSf2Valid) continue;
      Sf2InstrumentList used;
      if (!(r = CollectSf2PresetInstruments(ctx, used, nullptr, *bank, p.number, 'P')).ok()) return r;
      for (const Sf2Instrument& i : used) {
        if (i.status != kSf2Valid) continue;
        const std::ptrdiff_t at = FindSf2RecordIndex(bank->instruments, i.number);
        if (at >= 0) marked[static_cast<std::size_t>(at)] = 1;
        // An instrument used by two presets is visited once for each, since its zones are read in
        // the context of the preset.
        if (!(r = CollectInstrumentZoneCandidates(ctx, 0, *bank, sample, {p.number, i.number, -1}, lookups, &work,
                                                  nullptr, nullptr))
                 .ok())
          return r;
      }
    }
    // Instruments that no valid preset uses are visited last, with preset -1, so their zones still
    // yield candidates.
    for (std::size_t k = 0; k < bank->instruments.size(); ++k) {
      const Sf2Instrument& i = bank->instruments[k];
      if (i.status != kSf2Valid || marked[k] != 0) continue;
      if (!(r = CollectInstrumentZoneCandidates(ctx, 0, *bank, sample, {-1, i.number, -1}, lookups, &work, nullptr,
                                                nullptr))
               .ok())
        return r;
    }
  }
  if (count != nullptr) *count = static_cast<int>(work.size());
  // Unlike the collector for one instrument, this replaces what the caller's list held.
  if (candidates != nullptr) *candidates = std::move(work);
  return r;
}

ResultRecord SelectSf2SampleZoneSettings(CallContext& ctx, int mode, const Sf2Bank* bank, Sf2Sample sample,
                                         const Sf2ZoneLookups& lookups, Sf2ZoneSettingsChoice& out) {
  SampleInfo initial;
  (void)InitSampleInfo(ctx, sample.number, &initial);
  // The defaults are stored before anything can fail, so every early return leaves usable settings
  // with found at 0.
  out = {.settings = initial, .found = 0, .where = {}};
  if (Prefs().SampleSettingsSource == 0) return InitResultRecord();
  // Mode 1 would produce references and no candidates, so it is answered as mode 2, which needs
  // the sorted references in `lookups`.
  if (mode == 1) mode = 2;
  std::vector<InternalSample> candidates;
  int count = 0;
  ResultRecord r = CollectSf2SampleZoneCandidates(ctx, mode, bank, sample, lookups, &candidates, &count, nullptr);
  // No candidates is not an error: the defaults stay and the record is returned as it is. A null
  // bank also ends here, as it yields no candidates, so the bank can be dereferenced below.
  if (!r.ok() || candidates.empty()) return r;
  SampleInfo chosen;
  if (!(r = PickVoiceSpecificSample(ctx, &candidates, &chosen)).ok()) return r;
  Sf2ScaledRef ref;
  if (!(r = DecodeScaledRef(ctx, *bank, ref, chosen.sourceNumber, chosen.number)).ok()) return r;
  // The sample's number goes back only after decoding, because until then this field holds half of
  // the zone reference.
  chosen.number = sample.number;
  out = {.settings = chosen,
         .found = 1,
         .where = {.preset = ref.preset, .instrument = ref.instrument, .zone = ref.instrumentZone}};
  return r;
}

} // namespace qorv
