// The translation report of a conversion to SoundFont 2: the one generated
// SoundFont bank with overviews of its presets, samples and instruments,
// each item with its origin and a mark where it plays a loop too short for
// SoundFont 2 players.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_object.h"

namespace qorv {

// The inputs after the line container, the internal bank and the
// SoundFont bank, in their order.
struct Sf2TranslationReportRequest {
  int sourceCode = 0;    // the source's bank sampler code
  int halvesSwapped = 0; // Emulator I source: lower and upper exchanged
  int writeFile = 0;     // 1: the lines also go to the report file
  FileNameRecord reportFile{};
};

// Appends the report's lines to the empty container `lines` (event type
// 113) and, with the request's write flag, writes them to the report file.
// Code 0, or the failure of a naming or listing service passed up; a
// failing loop check only leaves its mark empty.
ResultRecord ShowSf2TranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                      const Sf2Bank& sf2, const Sf2TranslationReportRequest& request);

} // namespace qorv
