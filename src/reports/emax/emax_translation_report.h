// The translation report of a conversion to Emax-I or Emax II banks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"

namespace qorv {

// Appends the report's lines to the empty container `lines` (event type
// 113) and, with the request's write flag, writes them to the report file.
// Code 0, or the failure of a check of a generated bank passed up; the
// lines so far then stay for the caller to discard.
ResultRecord WriteEmaxTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const BankPointerList& targets, const TranslationReportRequest& request);

} // namespace qorv
