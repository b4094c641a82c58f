// The translation report of a conversion to Emulator II banks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "wav/wav_frames.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"

namespace qorv {

// Only pointed at: the origins are unpacked through the shared item refs.
struct Sf2Bank;

// What the Emulator II report reads beyond the frame's request (whose
// target type, stereo handling and verdict it does not use).
struct EiiReportExtras {
  int chorusTranslated = 1;          // 0: some chorus settings were lost
  const Sf2Bank* sourceSf2 = nullptr; // a SoundFont 2 source, to unpack voice origins
  const HeldCodesOf* writtenCodes = nullptr; // what the writer's codes of whole files hold
};

// Appends the report's lines to the empty container `lines` and, with the
// request's write flag, writes them to the report file; code 0 or the
// failure of a called service.
ResultRecord WriteEiiTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                       const BankPointerList& targets, const TranslationReportRequest& request,
                                       const EiiReportExtras& extras);

} // namespace qorv
