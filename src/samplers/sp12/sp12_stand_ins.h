// Services of the SP-12 family that the copy and conversion process calls
// and that the family's own work has not built yet. Each fails through
// NotAvailableYet; the family's work removes it here.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct BankRecord;

// Analyses an SP-12 bank held in memory: the number of target units its
// sounds make, from which the process estimates an SP-12 item's targets.
ResultRecord AnalyseSp12Bank(CallContext& ctx, const BankRecord* bank, int options, std::int32_t* count);

} // namespace qorv
