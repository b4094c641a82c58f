// The report of a run of the process engine: header lines with the counts,
// one subreport per item with its source and target lines, the translation
// reports of the items, and where the report file lies. Every line goes to
// the report screen (two blanks and 77 characters) and to the report file
// (two blanks and 391 characters, CR LF) at once.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/process_records.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// The two line lists of a report and the numbers of their next lines.
struct ReportLineLists {
  EventObject* screen = nullptr;
  EventObject* file = nullptr;
  int screenLine = 1;
  int fileLine = 1;
};

// What FormatReportItemLines describes: side 0 the item (the flow's main
// step), 1 a target step.
struct ReportItemRequest {
  int extraction = 0;
  int side = 0;
  int conversion = 0;
  const ProcessStep* step = nullptr;
};

// Adds the lines of one step to both lists; *screenLines and *fileLines
// (may be null) receive the lines added, also after a naming failure.
ResultRecord FormatReportItemLines(CallContext& ctx, const ReportItemRequest& request, ReportLineLists& lists,
                                   int* screenLines, int* fileLines);

// The counts of the run and where the report goes.
struct ProcessReportCounts {
  int selected = 0;
  int processed = 0;
  int processedWithRelated = 0;
  int selectedSamples = 0;
  int processedSamples = 0;
  int processedSamplesWithLinked = 0;
};

// Writes the report of the request list onto the screen and, with
// writeFile 1, into the report file. A flow's translation report is its
// report screen; its file is the run state's report name, named when the
// run state's trailing word is 1. A report file that cannot be created is
// not named: the report then ends as without a file and the result is a
// warning.
ResultRecord WriteProcessReport(CallContext& ctx, int extraction, const RequestList& requests,
                                const ProcessReportCounts& counts, int writeFile, FileNameRecord reportFile,
                                EventObject* reportScreen);

} // namespace qorv
