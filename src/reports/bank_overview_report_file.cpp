/*
 * Turns collected bank entries into report lines and sends them to a file or to a screen page. The
 * same two formatters make the bank line and the item line for both outputs, steered by the
 * layout's form, so file and view agree on columns and numbering. The file writer fills a
 * temporary replacement and commits it last; the view forces the TEXT form. Both outputs print
 * entries in the order given, so any sorting has to come first.
 */
#include "reports/bank_overview_report_file.h"

#include <algorithm>

#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "platform/safe_replace.h"
#include "platform/base.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kViewWidth = 79;

// "B07", "P003": the letter, then zeros up to the width; a wider number is
// written whole.
std::string PaddedReportNumber(char letter, std::int32_t value, int width) {
  std::string digits = std::to_string(value);
  // The subtraction is reached only when the width exceeds the digit count, so the unsigned
  // difference can't wrap.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return std::string(1, letter) + digits;
}

// A CSV field that holds the delimiter or a quote would shift the columns:
// such a field is quoted, its quotes doubled.
std::string CsvField(const std::string& text, char delimiter) {
  // With ';' as delimiter, A;B "x" comes out as "A;B ""x""", and a field with neither character is
  // returned unchanged.
  if (text.find(delimiter) == std::string::npos && text.find('"') == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The leading blank makes the ROM marker as wide as the RAM one. Kinds without a marker give an
// empty string, not null, because the caller appends the result.
const char* ItemMarker(const ReportItemEntry& item) {
  switch (item.kind) {
  case kReportItemSound: return item.romFlag == 1 ? " ROM" : "*RAM";
  case kReportItemSegment: return "SEG";
  case kReportItemSong: return "SNG";
  default: return "";
  }
}

const char* FormWord(int form) { return form == kReportFormCsv ? "CSV" : "TEXT"; }

// Shared by the heading, bank and item writes, which differ only in their code. The caller reads
// the error right after the failed write, before other calls can change it.
ResultRecord OverviewWriteFailure(int code, const std::string& path, plat::DWORD error) {
  return MakeResult(code, 'E',
                    Format("Problem writing %s report. Error is %u.%s", path.c_str(),
                           static_cast<unsigned>(error & 0xFFFF), ""));
}

} // namespace

ReportItemEntry NewReportItemEntry(CallContext&) { return ReportItemEntry{}; }
ReportBankEntry NewReportBankEntry(CallContext&) { return ReportBankEntry{}; }

void SortReportItems(CallContext&, std::vector<ReportItemEntry>* items) {
  // The later of equal items comes first, as the reports have always listed
  // them: reverse, then a stable sort.
  std::reverse(items->begin(), items->end());
  std::stable_sort(items->begin(), items->end(), [](const ReportItemEntry& a, const ReportItemEntry& b) {
    // Items with no bank of their own carry -1, so the number alone orders them. For numbers 5
    // (a), 3 (c), 5 (b) the reversal gives b, c, a and the sort then c, b, a.
    return a.bank != b.bank ? a.bank < b.bank : a.number < b.number;
  });
}

const char* ReportModelName(std::int32_t code) {
  switch (code) {
  case 0: return "EMAX-I";
  case 1: return "EMAX-II";
  case 2: return "AKAI S1000";
  case 3: return "EMU-III";
  case 4: return "EMU-IIIX";
  case 5: return "EMU-II";
  case 8: return "SP-12";
  case 9: return "ESI";
  default: return "SAMPLER";
  }
}

// With number, name and model columns on, bank 7 named Strings with model code 1 gives "B07:
// Strings (EMAX-II)" as TEXT and "B07;Strings;EMAX-II;" as CSV with ';'. Each CSV column ends in
// the delimiter, because the writer appends the item columns directly after this text.
ResultRecord FormatReportBankLine(CallContext&, const OverviewReportLayout& layout, const ReportBankEntry& entry,
                                  std::string* out) {
  const bool csv = layout.form == kReportFormCsv;
  const char d = Prefs().CsvDelimiter;
  const std::string sep(1, d);
  std::string line;
  if (layout.bankNumberColumn == 1) {
    line = PaddedReportNumber('B', entry.number, layout.bankNumberWidth);
    if (layout.bankNameColumn == 1) line += csv ? sep + CsvField(entry.name, d) + sep : ": " + entry.name;
    else line += csv ? sep : ": ";
  } else if (layout.bankNameColumn == 1) {
    line = csv ? CsvField(entry.name, d) + sep : entry.name;
  }
  if (layout.modelColumn == 1)
    line += csv ? std::string(ReportModelName(entry.model)) + sep : Format(" (%s)", ReportModelName(entry.model));
  // State 99 means that there is no error to show; any other value is printed as the error number.
  if (entry.state != 99) line += csv ? Format("ERROR %d%s", entry.state, sep.c_str()) : Format(" (ERROR %d)", entry.state);
  if (layout.locationColumn == 1) {
    if (csv) line += CsvField(entry.location, d) + sep;
    else line += line.empty() ? entry.location : " " + entry.location;
  }
  *out = line;
  return InitResultRecord();
}

ResultRecord FormatReportItemLine(CallContext&, const OverviewReportLayout& layout, const ReportItemEntry& entry,
                                  std::string* out) {
  const bool csv = layout.form == kReportFormCsv;
  const char d = Prefs().CsvDelimiter;
  const std::string sep(1, d);
  const std::string colon = csv ? sep : ": ";
  const std::string after = csv ? sep : " ";
  const std::string name = csv ? CsvField(entry.name, d) : entry.name;
  std::string line;
  if (layout.sf2Numbering == 1) {
    // A negative bank means that both parts are packed in one number: 1005 splits into bank 1 and
    // preset 5, printed as B001-P00005 with widths 3 and 5.
    const std::int32_t bank = entry.bank >= 0 ? entry.bank : entry.number / 1000;
    const std::int32_t preset = entry.bank >= 0 ? entry.number : entry.number % 1000;
    line = PaddedReportNumber('B', bank, layout.bankNumberWidth) + "-" +
           PaddedReportNumber('P', preset, layout.itemNumberWidth) + colon + name + after;
  } else if (entry.kind == kReportItemPreset) {
    line = PaddedReportNumber('P', entry.number, layout.itemNumberWidth) + colon + name + after;
  } else {
    line = (csv ? CsvField(entry.label, d) : entry.label) + colon + name + after + ItemMarker(entry) + after;
  }
  if (entry.state != 99) line += csv ? Format("ERROR %d%s", entry.state, sep.c_str()) : Format("(ERROR %d)", entry.state);
  *out = line;
  return InitResultRecord();
}

ResultRecord WriteBankOverviewReport(CallContext& ctx, const OverviewReportLayout& layout, const std::string& fullPath,
                                     const std::string& header, const std::string& label,
                                     const std::vector<ReportBankEntry>& entries) {
  const char* form = FormWord(layout.form);
  // The report goes to a temporary file that replaces the old one only
  // when it is whole: a failed write leaves the earlier report.
  plat::FileReplacement file;
  if (file.Open(fullPath) == plat::FALSE)
    return MakeResult(1130, 'E',
                      Format("Could not create %s report %s. Errorcode = %u.%s", form, fullPath.c_str(),
                             static_cast<unsigned>(plat::GetLastError() & 0xFFFF), ""));
  // Names come from the disks: each line's control bytes are shown, so that
  // only the report's own line ends end lines.
  auto put = [&file](const std::string& text) { return file.Write(text.data(), text.size()) != plat::FALSE; };
  // The line end is added after the conversion, since it consists of control bytes itself.
  auto line = [](const std::string& text) { return PrintableInFile(text) + "\r\n"; };
  ResultRecord r = InitResultRecord();
  const bool csv = layout.form == kReportFormCsv;
  if (!csv) {
    std::string head = line(header);
    if (!label.empty()) head += line("Label: " + label);
    if (!put(head)) r = OverviewWriteFailure(1131, fullPath, plat::GetLastError());
  }
  for (const ReportBankEntry& bank : entries) {
    // The break in the item loop leaves only that loop; this test keeps the next bank from being
    // written after a failure.
    if (!r.ok()) break;
    std::string bankLine;
    (void)FormatReportBankLine(ctx, layout, bank, &bankLine);
    // TEXT sets each bank apart with a blank line and indents its items below it. CSV has no bank
    // row of its own and repeats the bank's columns in front of every item.
    if (!csv && !put("\r\n" + line(bankLine))) {
      r = OverviewWriteFailure(1132, fullPath, plat::GetLastError());
      break;
    }
    for (const ReportItemEntry& item : bank.items) {
      std::string itemLine;
      (void)FormatReportItemLine(ctx, layout, item, &itemLine);
      if (!put(line(csv ? bankLine + itemLine : "  " + itemLine))) {
        r = OverviewWriteFailure(1133, fullPath, plat::GetLastError());
        break;
      }
    }
  }
  if (!r.ok()) {
    (void)file.Abandon();
    return r;
  }
  plat::ReplaceStep failed = plat::ReplaceStep::Close;
  // Until this call succeeds the path keeps its earlier report, so it has to come after the last
  // write.
  if (file.Commit(&failed) == plat::FALSE)
    return MakeResult(2033, 'E',
                      Format("Problem closing %s report. Error is %u.%s", fullPath.c_str(),
                             static_cast<unsigned>(plat::GetLastError() & 0xFFFF), ""));
  return r;
}

EventObject* ShowBankOverviewReport(CallContext& ctx, EventObject* current, int* depth,
                                    const OverviewReportLayout& layout, const OverviewReportView& view,
                                    const std::vector<ReportBankEntry>& entries) {
  // Works on a copy, because the caller's layout may be set to CSV for the file.
  OverviewReportLayout text = layout;
  text.form = kReportFormText;
  // Paired with the pop at the end; a return added between them would leave the page pushed.
  EventObject* screen = PushEventObject(ctx, current, depth, kScreenPage);
  int n = 0;
  auto add = [&](const std::string& line) {
    SetScreenLineFields(*screen, ++n, {{{kViewWidth, FitTextToWidth(ctx, line, kViewWidth, 1, 0)}, {}, {}, {}, {}, {}}});
  };
  add(view.header1);
  if (!view.header2.empty()) add(view.header2);
  if (!view.label.empty()) add(Format("Label: %s", view.label.c_str()));
  for (const ReportBankEntry& bank : entries) {
    add(" ");
    std::string line;
    (void)FormatReportBankLine(ctx, text, bank, &line);
    add(line);
    for (const ReportItemEntry& item : bank.items) {
      (void)FormatReportItemLine(ctx, text, item, &line);
      add("  " + line);
    }
  }
  std::string word = view.itemWord.empty() ? "PRESET" : view.itemWord;
  // Going through unsigned char keeps bytes above 127 from reaching toupper as negative values,
  // for which its behaviour is undefined.
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  ChooseFromList(ctx, screen, Format("%s BANK-%s OVERVIEW REPORT", view.family.c_str(), word.c_str()));
  return PopEventObject(ctx, screen, depth);
}

} // namespace qorv
