// The translation report of a conversion to Emulator III, IIIX or ESI banks.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"

namespace qorv {

// Appends the report's lines to the empty container `lines` and, with the
// request's write flag, writes them to the report file. Code 0, or the
// failure of the transposition check of an Emulator III bank passed up.
ResultRecord WriteEiiiTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const std::vector<EiiiBank>& targets, const TranslationReportRequest& request);

} // namespace qorv
