// Sample and instrument lists of a bank, a preset, an instrument or a zone,
// and their orders: samples by name, instruments by lowest key or by covered
// keys, zones by key width.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {


// Scope 'B' gives the whole bank sorted by name and ignores number; any other scope goes to
// CollectSf2InstrumentSamples. count may be null.
ResultRecord GetSf2SampleList(CallContext& ctx, Sf2SampleList& out, int* count, Sf2BankPass pass, int number,
                              char scope);
// With scope 'Z' number is an instrument zone, otherwise an instrument. A sample linked by several
// zones appears once.
ResultRecord CollectSf2InstrumentSamples(CallContext& ctx, Sf2SampleList& out, int* count, Sf2BankPass pass,
                                         int number, char scope);
ResultRecord SortSf2SamplesByName(CallContext& ctx, const Sf2Bank& bank, Sf2SampleList& list);
// order takes effect with scope 'B' only; other scopes keep zone order.
ResultRecord GetSf2InstrumentList(CallContext& ctx, Sf2InstrumentList& out, int* count, Sf2BankPass pass, int number,
                                  char scope, int order);
// With scope 'I' number is a preset zone, otherwise a preset.
ResultRecord CollectSf2PresetInstruments(CallContext& ctx, Sf2InstrumentList& out, int* count, Sf2BankPass pass,
                                         int number, char scope);
ResultRecord SortSf2InstrumentList(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset,
                                   int order);
// A preset of -1 uses the instruments' own key ranges.
ResultRecord SortSf2InstrumentsByLowKey(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset);
ResultRecord SortSf2InstrumentsByKeyCount(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset);
// Clears out, then adds one record per instrument in list order; its zone field holds the
// instrument number.
ResultRecord CountSf2InstrumentKeys(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2InstrumentList& list,
                                    Sf2BankPass pass, int preset);
ResultRecord SortSf2ZoneList(CallContext& ctx, Sf2BankPass pass, Sf2ZoneList& list, int preset, int instrument,
                             int mode);
// Widest zones come first. A global zone spans the given instrument's local zones, so none of
// those is wider.
ResultRecord SortSf2ZonesByKeyWidth(CallContext& ctx, Sf2BankPass pass, Sf2ZoneList& list, int preset,
                                    int instrument);
ResultRecord MeasureSf2ZoneKeyRanges(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2ZoneList& list,
                                     Sf2BankPass pass, int preset, int instrument);

} // namespace qorv
