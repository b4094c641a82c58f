// The bank overview report: started from a list screen of banks, SoundFont 2
// files or SP-12 files, it asks what to list, collects one entry per listed
// bank, writes the TEXT or CSV report file and shows it.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "reports/bank_overview_report_file.h"
#include "screen/event_object.h"

namespace qorv {

// What the items under a bank are.
inline constexpr int kOverviewPresets = 0;
inline constexpr int kOverviewSounds = 1;
inline constexpr int kOverviewSequences = 2;

// What the entries of one report are collected from.
struct OverviewEntryRequest {
  const EventObject* list = nullptr; // the list screen with its selected lines
  std::vector<int> codes;            // the chosen sampler codes, ascending
  int allDisks = 1;                  // 0: only banks with disk number 1
  int itemKind = kOverviewPresets;
  int mediumClass = kReportMediumFile;
  int firstBankNumber = 0;
  int bankNameWidth = 16;
  int itemNameWidth = 30;
};

// Whether a selected bank of a bank screen is listed: its code is chosen or
// it is unreadable, and it passes the disk filter. The count and the
// collection both ask this, so every counted bank gets its entry.
bool IsOverviewBankListed(const BankHeader& bank, const OverviewEntryRequest& request);

// The number of entries the report will have: every selected SoundFont 2
// file, or every listed bank.
int CountOverviewReportBanks(CallContext& ctx, const OverviewEntryRequest& request);

// One entry per counted bank in line order, each with its items sorted;
// advances step 0 of progress level 0 after each entry. A loader's failure
// ends the collection with its result.
ResultRecord FillOverviewReportEntries(CallContext& ctx, const OverviewEntryRequest& request,
                                       std::vector<ReportBankEntry>* entries);

// The whole report for form kReportFormText or kReportFormCsv. *status (may
// be null): Done written, Cancelled left with ESC, Failed. Returns the screen current
// afterwards.
EventObject* CreateBankOverviewReport(CallContext& ctx, EventObject* current, int* depth, int form,
                                      FlowOutcome* status);

} // namespace qorv
