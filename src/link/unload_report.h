// The report of one unload of key samples to WAV files: counts, one block per
// key area with its files and failures, the loop and folder notes; filled on
// the display screen and, when asked, written to the report file.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/process_records.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

struct UnloadReportCounts {
  int selectedAreas = 0;
  int processedAreas = 0;
  int plannedSamples = 0;
  int samplesDone = 0;
};

ResultRecord WriteUnloadReport(CallContext& ctx, const RequestList& items, const UnloadReportCounts& counts, int writeFile,
                               const FileNameRecord& reportFile, EventObject* display);

} // namespace qorv
