// Sending the banks and files selected on an overview to a connected
// sampler, one item after another: Emax-I banks, Emulator II banks and
// SP-12 files, with their confirmations, retries and closing notice.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"
#include <string>

#include "browse/link_flow_requests.h"
#include "catalogue/sampler_types.h"
#include "process/process_records.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// *outcome Cancelled, Done, Failed. Returns the current screen with
// its key cleared.
EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth,
                                  const ItemsUploadRequest& request, FlowOutcome* outcome);

// The bank texts of an item's questions: " %s" with the name without
// trailing blanks for the Emax-I (0) and the Emulator II (2), and on a hard
// disk or its image (object kinds 4, 2) " B%s" with the bank number padded
// to the digits of the family's highest bank number; else both empty.
void ComposeUploadBankTexts(CallContext& ctx, SamplerType samplerType, int objectKind, const SamplerTypeInfo& info,
                            const BankHeader& bank, std::string* numberText, std::string* nameText);

// The file a copy into a temporary folder generated: 0 with *file set, or
// why there is none: 1 the flow did not complete, 2 it holds no step, 3 its
// first step does not hold exactly one location.
int GetGeneratedUploadFile(const ProcessFlow& flow, LocationRecord* file);

} // namespace qorv
