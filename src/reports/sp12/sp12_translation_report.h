// The translation report of a conversion to SP-12 sound banks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"

namespace qorv {

// Only pointed at: the origins are unpacked through the shared item refs.
struct Sf2Bank;

// What the SP-12 report reads beyond the frame's request (whose target
// type, stereo handling and verdict it does not use).
struct Sp12ReportExtras {
  int sampleMode = 0;                 // 1: the sounds were made from the samples
  const Sf2Bank* sourceSf2 = nullptr; // a SoundFont 2 source, to unpack origins
};

// Appends the report's lines to the empty container `lines` and, with the
// request's write flag, writes them to the report file; code 0 or the
// failure of the sampler names passed up.
ResultRecord ShowSp12TranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                       const BankPointerList& targets, const TranslationReportRequest& request,
                                       const Sp12ReportExtras& extras);

} // namespace qorv
