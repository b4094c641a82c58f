// The report of an operating-system copy run: a header naming the
// operating-system file, one line per target with its outcome and the error
// of a failed one, a summary with counts, the report file in the Logs folder
// and the screen form shown as a scrolling list.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "diskmgmt/copy_report_lists.h"
#include "records/os_info.h"

namespace qorv {

// What the report names besides the counts.
struct OsCopyReportTexts {
  std::string osName;
  std::string osFileName;  // the location description's name text
  std::string osFullPath;
  std::string noun;        // the target's label, " file" added for files
  int targetKind = 0;
  int numberWidth = 1;
};

struct OsCopyReportCounts {
  int succeeded = 0;
  int failed = 0;
  int expected = 0;
  int targetReached = 0;
  std::string lastTargetPath;
};

// The eleven header lines, with the two placeholders.
void AddOsCopyReportHeader(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts);
// One target: status 1 success, 4 its location was missing; the drive
// letter names a disk target, the name text a file target.
void AddOsCopyReportEntry(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts, int status,
                          int number, const std::string& targetName, const ResultRecord& failure);
void CompleteOsCopyReport(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts,
                          const OsCopyReportCounts& counts);
// 1 when the file was written (the four lines naming it added).
int WriteOsCopyReportFile(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts);
// Completes, writes and shows the report.
void FinishOsCopyReport(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts,
                        const OsCopyReportCounts& counts);
// The base name of the report file for the time stamp.
std::string ComposeOsCopyReportBaseName(CallContext& ctx, const OsCopyReportTexts& texts, const std::string& stamp);

} // namespace qorv
