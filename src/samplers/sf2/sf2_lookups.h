// Navigation of a SoundFont 2 bank: records by number, a zone's generator
// table, the sample or instrument a zone links to, an owner's zones, and the
// comparisons of samples, generators and modulators. Nothing here changes
// the bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// The record numbered `number`: at its own position when the list is in
// chunk order, else found by a walk. nullptr when there is none.
template <class T> const T* FindSf2RecordByNumber(const std::vector<T>& list, int number) {
  if (number >= 0 && static_cast<std::size_t>(number) < list.size() &&
      list[static_cast<std::size_t>(number)].number == number)
    return &list[static_cast<std::size_t>(number)];
  for (const T& item : list)
    if (item.number == number) return &item;
  return nullptr;
}
template <class T> T* FindSf2RecordByNumber(std::vector<T>& list, int number) {
  return const_cast<T*>(FindSf2RecordByNumber(static_cast<const std::vector<T>&>(list), number));
}
// The position of that record in its list, or -1.
template <class T> std::ptrdiff_t FindSf2RecordIndex(const std::vector<T>& list, int number) {
  const T* found = FindSf2RecordByNumber(list, number);
  return found == nullptr ? -1 : found - list.data();
}

// The lists of one side of the bank: 'P' presets, any other level instruments.
const Sf2ZoneList& Sf2ZonesOf(const Sf2Bank& bank, char level);
const Sf2GeneratorList& Sf2GeneratorsOf(const Sf2Bank& bank, char level);
const Sf2ModulatorList& Sf2ModulatorsOf(const Sf2Bank& bank, char level);
// The level word of the generator rules for a level character.
inline int Sf2RuleLevel(char level) { return level == 'P' ? 0 : 1; }

ResultRecord FindSf2Sample(CallContext& ctx, const Sf2SampleList& samples, int number, Sf2Sample& out);
// The same sample in place (a copy copies its name); nullptr with r the failure.
const Sf2Sample* Sf2SampleNumbered(CallContext& ctx, const Sf2SampleList& samples, int number, ResultRecord& r);
ResultRecord FindSf2Generator(CallContext& ctx, const Sf2GeneratorList& table, int op, Sf2Generator& out);
const Sf2Generator* FindSf2GeneratorEntry(CallContext& ctx, const Sf2GeneratorList& table, int op);

// Every operator at its default for a rule level (Sf2RuleLevel): the start
// of each zone's table, made once instead of once per zone.
const Sf2GeneratorList& Sf2DefaultGeneratorTable(CallContext& ctx, int rules);
// The 59-entry table of a zone: its own generators by operator (the later of
// two with one operator), defaults elsewhere (number -1). clamp 1 brings
// out-of-range amounts into range; form 'E' gives display units.
ResultRecord GetSf2ZoneGenerators(CallContext& ctx, Sf2GeneratorList& table, const Sf2Bank& bank, int zone,
                                  char level, char form, int clamp);
// The same table (form 'I', clamped) made in `table`, which holds the
// level's defaults (Sf2DefaultGeneratorTable), at the operators of the
// zone's own entries alone: `changed` marks the operators where it may now
// differ from the defaults. A failure leaves `table` as it was.
ResultRecord MakeSf2ZoneGeneratorsOnDefaults(CallContext& ctx, Sf2GeneratorList& table, const Sf2Bank& bank,
                                             int zone, char level, std::uint64_t& changed);
// The entries that table (form 'I') holds for `ops`, into `entries` (as
// many), without the table; failures as it fails.
ResultRecord GetSf2ZoneGeneratorEntries(CallContext& ctx, const Sf2Bank& bank, int zone, char level, int clamp,
                                        std::span<const int> ops, std::span<Sf2Generator> entries);
ResultRecord GetSf2ZoneSample(CallContext& ctx, Sf2Sample& out, const Sf2Bank& bank, int zone);
// The same in place, without a copy of the record: nullptr with `r` the failure.
const Sf2Sample* FindSf2ZoneSample(const Sf2Bank& bank, int zone, ResultRecord& r);
const Sf2Instrument* FindSf2ZoneInstrument(const Sf2Bank& bank, int zone, ResultRecord& r);
ResultRecord GetSf2ZoneInstrument(CallContext& ctx, Sf2Instrument& out, const Sf2Bank& bank, int zone);
// The zones of a preset ('P') or instrument in place, without copies: 0 and
// the span; 1 no such owner; 2 its first zone is not there.
int Sf2OwnerZones(const Sf2Bank& bank, char level, int owner, std::span<const Sf2Zone>& zones);
// The same as a result: an inconsistency 'E' with ownerCode for a missing
// owner, bagCode for a missing first zone.
ResultRecord FindSf2OwnerZones(const Sf2Bank& bank, char level, int owner, std::int32_t ownerCode,
                               std::int32_t bagCode, std::span<const Sf2Zone>& zones);

// Copies of an owner's zones in file order (GetSf2ZoneList, sf2_keys.h, also
// gives them in key order).
ResultRecord CollectSf2Zones(CallContext& ctx, Sf2ZoneList& out, int* count, int owner, const Sf2Bank& bank,
                             char level);

// 2 a stereo pair with equal parameters, 3 one with different ones, 1 the
// same sample, 4 the same with different parameters, 0 neither.
ResultRecord CheckSf2StereoPair(CallContext& ctx, const Sf2Sample& a, const Sf2Sample& b, int* result);
// 1 for equal contents, plus 1 for equal numbers.
ResultRecord CompareSf2Generators(CallContext& ctx, const Sf2Generator& a, const Sf2Generator& b, int* result);
ResultRecord CompareSf2Modulators(CallContext& ctx, const Sf2Modulator& a, const Sf2Modulator& b, int* result);

} // namespace qorv
