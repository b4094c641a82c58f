// The translation report of a conversion to Emulator I banks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"

namespace qorv {

// Appends the report's lines to the empty container `lines` and, with the
// request's write flag, writes them to the report file; the request's
// target type, stereo handling and verdict are not used. Code 0 or the
// failure of a called service (the listing of an SP-12 source).
ResultRecord WriteBankTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const BankPointerList& targets, const TranslationReportRequest& request);

} // namespace qorv
