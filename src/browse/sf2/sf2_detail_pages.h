// The SoundFont 2 detail pages: the bank of the file selected on the file
// overview, and the sample, preset or instrument selected on its list. Each
// returns the screen it was called on with its key cleared (status 1), or
// what a shown failure leaves current (status 2).
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

struct EventObject;
class DetailLines;

EventObject* ShowSf2BankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowSf2SampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowSf2PresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowSf2InstrumentDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The lines of the pages.
void BuildSf2BankDetailLines(CallContext& ctx, DetailLines& l, const Sf2InfoHeader& header);
void BuildSf2SampleDetailLines(CallContext& ctx, DetailLines& l, const Sf2Sample& sample,
                               const Sf2InfoHeader& header, const std::string& partner);
// "Sample %03d" of a stereo or linked sample's partner, marked when the two
// are no proper pair; empty for mono.
ResultRecord DescribeSf2SamplePartner(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& sample,
                                      std::string& out);

} // namespace qorv
