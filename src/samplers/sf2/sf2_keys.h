// Which keys a zone, an instrument or a preset covers, an owner's zones in
// key order, and key maps: per key what sounds on it.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {


// -1 and -1 when nothing is covered. presetZone: see CollectSf2ZoneGenerators.
ResultRecord GetSf2ZoneKeyRange(CallContext& ctx, int* low, int* high, Sf2BankPass pass, int zone, char level,
                                int preset, int instrument, int presetZone = -1);
// GetSf2ZoneKeyRange of each of an instrument's `zones` under `preset`
// (level 'I', preset zone -1), in their order; -1 and -1 for an invalid
// zone. Fails at the first zone that fails.
ResultRecord GetSf2InstrumentZoneKeyRanges(CallContext& ctx, Sf2BankPass pass, std::span<const Sf2Zone> zones,
                                           int preset, int instrument, std::vector<std::pair<int, int>>& ranges);
// What a preset's key walk reads of one instrument it plays, read at once
// from the parts of the instrument's zones.
struct Sf2WalkKeyRanges {
  // GetSf2InstrumentZoneKeyRanges of its zones without the preset (-1) and
  // under it, by position (room reused from one instrument to the next).
  std::vector<std::pair<int, int>> mine, under;
  // GetSf2ZoneKeyRange of the preset zone asked for (level 'P').
  int low = -1, high = -1;
  // Sf2PresetPartReader::PresetKeyRange of that zone, where it answers.
  bool presetRangeRead = false;
  Sf2Generator presetRange;
};
// Those of `instrument`, whose zones are `own` (as Sf2OwnerZones gives
// them), reached through `presetZone`, a valid local zone of `preset`:
// from a memo; false without one or where they are to be asked one by one.
bool ReadSf2WalkKeyRanges(CallContext& ctx, Sf2BankPass pass, int preset, const Sf2Zone& presetZone, int instrument,
                          std::span<const Sf2Zone> own, Sf2WalkKeyRanges& out);
ResultRecord GetSf2InstrumentKeyRange(CallContext& ctx, Sf2BankPass pass, int instrument, int preset, int* low,
                                      int* high);
ResultRecord GetSf2PresetKeyRange(CallContext& ctx, Sf2BankPass pass, int preset, int* low, int* high);
// The global zone first, the valid zones by their lowest key (equal keys in
// file order), the invalid zones last.
ResultRecord CollectSf2ZonesByKey(CallContext& ctx, Sf2ZoneList& out, int* count, int owner, Sf2BankPass pass,
                                  char level);
// Copies of an owner's zones: order -1 in file order, else in key order.
ResultRecord GetSf2ZoneList(CallContext& ctx, Sf2ZoneList& out, int* count, int owner, Sf2BankPass pass, char level,
                            int order);
// 128 entries, one per key; content 'B' zone numbers, else instruments
// (preset level) or samples (instrument level).
ResultRecord BuildSf2KeyMap(CallContext& ctx, Sf2KeyMapList& map, Sf2BankPass pass, int owner, char level,
                            char content);
// A preset's two maps at once, as BuildSf2KeyMap makes them: by instrument
// (content 'I') and by preset zone ('B'), in one walk of its zones.
ResultRecord BuildSf2PresetKeyMaps(CallContext& ctx, Sf2BankPass pass, int preset, Sf2KeyMapList& instruments,
                                   Sf2KeyMapList& zones);
// The same map in place: for an instrument the memo's own (valid as long
// as it), else made into `scratch`. nullptr with r the failure.
const Sf2KeyMapList* ViewSf2KeyMap(CallContext& ctx, Sf2BankPass pass,
                                   Sf2KeyMapList& scratch, int owner, char level, char content, ResultRecord& r);
ResultRecord AddSf2KeyMapValue(CallContext& ctx, Sf2KeyMapList& map, int value, int key);

} // namespace qorv
