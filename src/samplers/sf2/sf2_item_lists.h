// Sample and instrument lists of a bank, a preset, an instrument or a zone,
// and their orders: samples by name, instruments by lowest key or by covered
// keys, zones by key width.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

class Sf2GeneratorMemo;

ResultRecord GetSf2SampleList(CallContext& ctx, Sf2SampleList& out, int* count, const Sf2Bank& bank, int number,
                              char scope, Sf2GeneratorMemo* memo = nullptr);
ResultRecord CollectSf2InstrumentSamples(CallContext& ctx, Sf2SampleList& out, int* count, const Sf2Bank& bank,
                                         int number, char scope, Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2SamplesByName(CallContext& ctx, const Sf2Bank& bank, Sf2SampleList& list);
ResultRecord GetSf2InstrumentList(CallContext& ctx, Sf2InstrumentList& out, int* count, const Sf2Bank& bank, int number,
                                  char scope, int order, Sf2GeneratorMemo* memo = nullptr);
ResultRecord CollectSf2PresetInstruments(CallContext& ctx, Sf2InstrumentList& out, int* count, const Sf2Bank& bank,
                                         int number, char scope, Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2InstrumentList(CallContext& ctx, const Sf2Bank& bank, Sf2InstrumentList& list, int preset,
                                   int order, Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2InstrumentsByLowKey(CallContext& ctx, const Sf2Bank& bank, Sf2InstrumentList& list, int preset,
                                        Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2InstrumentsByKeyCount(CallContext& ctx, const Sf2Bank& bank, Sf2InstrumentList& list, int preset,
                                          Sf2GeneratorMemo* memo = nullptr);
ResultRecord CountSf2InstrumentKeys(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2InstrumentList& list,
                                    const Sf2Bank& bank, int preset, Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2ZoneList(CallContext& ctx, const Sf2Bank& bank, Sf2ZoneList& list, int preset, int instrument,
                             int mode, Sf2GeneratorMemo* memo = nullptr);
ResultRecord SortSf2ZonesByKeyWidth(CallContext& ctx, const Sf2Bank& bank, Sf2ZoneList& list, int preset,
                                    int instrument, Sf2GeneratorMemo* memo = nullptr);
ResultRecord MeasureSf2ZoneKeyRanges(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2ZoneList& list,
                                     const Sf2Bank& bank, int preset, int instrument, Sf2GeneratorMemo* memo = nullptr);

} // namespace qorv
