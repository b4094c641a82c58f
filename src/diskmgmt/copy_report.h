// The report of a medium copy run: a summary of what was copied, one entry
// per item with its outcome, source and target, the report file in the Logs
// folder when the full-report preference asks for it, and the screen form
// shown as a scrolling list.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "diskmgmt/copy_item_identification.h"
#include "diskmgmt/copy_report_lists.h"

namespace qorv {

// The texts of the run that the report names.
struct CopyReportTexts {
  std::string sourceNoun;
  std::string sourceLabel;
  std::string sourceSamplerName;
  std::string sourceSamplerFilePart;
  std::string targetKindName;
  std::string targetLabelPlain;
  int sourceKind = 0;
  int targetKind = 0;
  int numberWidth = 1;
};

// One item's outcome.
struct CopyReportEntry {
  int status = 1;
  int itemCount = 1;
  CopyItemIdentity identity;
  std::string sourceFullName;
  int writeAttempted = 0;
  std::string targetFullName;
  ResultRecord failure;
};

// The counts and names of the whole run.
struct CopyReportSummary {
  int successes = 0;
  int failures = 0;
  int expected = 0;
  int itemsCounted = 0;
  int sourceFound = 0;
  std::string lastSourcePath;
  CopySamplerTracking tracking;
  std::string itemSamplerName; // of the identified items, when all alike
};

// The six header lines, with the two placeholders.
void AddCopyReportHeader(CopyReportLists& lists);
void AddCopyReportEntry(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                        const CopyReportEntry& entry);
// Completes the report, writes the file when the preference asks for it and
// shows the screen report.
void FinishCopyReport(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                      const CopyReportSummary& summary);

// The parts of FinishCopyReport, for the callers that show nothing.
void CompleteCopyReport(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                        const CopyReportSummary& summary);
std::string ComposeCopyReportTitle(CallContext& ctx, const CopyReportTexts& texts, const CopyReportSummary& summary);
// 1 when the report file was written.
int WriteCopyReportFile(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts);

} // namespace qorv
