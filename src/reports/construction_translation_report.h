// The report of banks generated from a construction of WAV files: every
// generated preset listed with the WAV file sounding in each key area.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_object.h"

namespace qorv {

// The generated banks (the first given is reported), the report file and
// the progress step the report may run.
struct ConstructionReportRequest {
  const BankPointerList* diskBanks = nullptr;
  const std::vector<EiiiBank>* eiiiBanks = nullptr;
  const Sf2Bank* sf2Bank = nullptr;
  int writeFile = 0;
  FileNameRecord reportFile{};
  int progressShare = 0;
  int progressFlag = 0; // not 0: the report advances a progress step
  int progressLevel = 0;
  int progressStep = 0; // the report uses this step + 1
};

// Appends the report's lines to the empty container `lines`; code 0 or the
// failure of a called service (sampler names, loop tests, the listing).
ResultRecord WriteFileTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const ConstructionReportRequest& request);

} // namespace qorv
