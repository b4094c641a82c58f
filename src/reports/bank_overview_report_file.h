// The entries of a bank overview report and their text: one line per bank
// and one per item, in the TEXT or the CSV form; the report file and the
// report's view on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

// Item kinds.
inline constexpr int kReportItemPreset = 0;
inline constexpr int kReportItemSound = 1;
inline constexpr int kReportItemSegment = 2;
inline constexpr int kReportItemSong = 3;

// Medium classes of the banks of a report.
inline constexpr int kReportMediumFile = 0;
inline constexpr int kReportMediumHardDisk = 1;
inline constexpr int kReportMediumFloppy = 2;
inline constexpr int kReportMediumHardDiskImage = 3;

// Report forms.
inline constexpr int kReportFormText = 0;
inline constexpr int kReportFormCsv = 1;

// One item under a bank. A SoundFont 2 preset keeps its bank number apart
// from its preset number, so that bank 1 preset 0 and bank 0 preset 1000
// stay two presets; other items have bank -1.
struct ReportItemEntry {
  std::string name; // fitted to the item-name width
  std::int32_t kind = kReportItemPreset;
  std::int32_t romFlag = 0;
  std::string label; // presets: the name; SP-12 items: the standard name
  std::int32_t number = 0;
  std::int32_t bank = -1;
  std::int32_t state = 99;
};

// One bank, SoundFont 2 file or SP-12 file with its items in ascending order.
struct ReportBankEntry {
  std::string location; // empty for an unreadable bank
  std::string name;     // fitted to the bank-name width
  std::int32_t number = 0;
  std::int32_t model = 0; // the bank's sampler code
  std::int32_t mediumClass = kReportMediumFile;
  std::int32_t state = 99;
  std::vector<ReportItemEntry> items;
};

ReportItemEntry NewReportItemEntry(CallContext& ctx);
ReportBankEntry NewReportBankEntry(CallContext& ctx);

// Sorts the items by bank and then number; among equal ones the later in
// the list comes first.
void SortReportItems(CallContext& ctx, std::vector<ReportItemEntry>* items);

// The columns and widths the lines are made with.
struct OverviewReportLayout {
  int form = kReportFormText;
  int locationColumn = 0;
  int modelColumn = 0;
  int bankNumberColumn = 0;
  int bankNameColumn = 1;
  int bankNumberWidth = 2;
  int itemNumberWidth = 2;
  int sf2Numbering = 0; // items numbered "B000-P00005"
};

// The model name of a sampler code: "EMAX-II", "SAMPLER" for an unknown one.
const char* ReportModelName(std::int32_t code);

ResultRecord FormatReportBankLine(CallContext& ctx, const OverviewReportLayout& layout, const ReportBankEntry& entry,
                                  std::string* out);
ResultRecord FormatReportItemLine(CallContext& ctx, const OverviewReportLayout& layout, const ReportItemEntry& entry,
                                  std::string* out);

// Writes the report file in place of what the path held, CR LF line ends.
// A failure (1130 create, 1131..1133 write, 2033 close) leaves the earlier
// file as it was.
ResultRecord WriteBankOverviewReport(CallContext& ctx, const OverviewReportLayout& layout, const std::string& fullPath,
                                     const std::string& header, const std::string& label,
                                     const std::vector<ReportBankEntry>& entries);

// What the view shows above the banks.
struct OverviewReportView {
  std::string family;   // FAMILY of the title
  std::string itemWord; // upper item word; empty: "PRESET"
  std::string header1;
  std::string header2; // may be empty
  std::string label;
};

// Shows the report in the TEXT layout over `current` until the user leaves
// it; returns the screen current afterwards.
EventObject* ShowBankOverviewReport(CallContext& ctx, EventObject* current, int* depth,
                                    const OverviewReportLayout& layout, const OverviewReportView& view,
                                    const std::vector<ReportBankEntry>& entries);

} // namespace qorv
