// The detail page of a bank chosen on a bank list: its header values, counts
// and start-up choices, and by the medium that holds it its operating system
// or backup state; SP-12 banks have lines of their own.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"

namespace qorv {

struct BankHeader;
class DetailLines;
struct EventObject;

// Returns the screen current afterwards; *status Done shown, Failed nothing shown.
EventObject* ShowBankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The lines of the bank as the bank list of `listType` (an event type) shows it.
ResultRecord BuildBankDetailLines(CallContext& ctx, DetailLines& lines, const BankHeader& bank, int listType);

} // namespace qorv
