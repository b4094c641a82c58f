// What the listing of a generated bank and the translation report ask of a
// SoundFont 2 bank: key maps of a preset's first instruments, key segments,
// and loops shorter than SoundFont 2 allows.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

ResultRecord GetSf2PresetKeyMaps(CallContext& ctx, Sf2KeyMapList& map1, Sf2KeyMapList& map2, int* zones,
                                 const Sf2Bank& bank, int preset, char content);
// The segment number of the key; the values at positions a and b of the
// two maps' entries of that key, or -1.
int GetSf2KeySegment(CallContext& ctx, const Sf2KeyMapList& mapA, const Sf2KeyMapList& mapB, int key, int a, int b,
                     int* valueA, int* valueB);
ResultRecord Sf2SampleHasShortLoop(CallContext& ctx, const Sf2Bank& bank, Sf2Sample sample, int* flag);
ResultRecord Sf2InstrumentHasShortLoop(CallContext& ctx, const Sf2Bank& bank, int instrument, int* flag);
ResultRecord Sf2PresetHasShortLoop(CallContext& ctx, const Sf2Bank& bank, int preset, int* flag);

} // namespace qorv
