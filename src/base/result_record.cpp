/*
 * Builds outcome records and packs codes into 32-bit error values. The MakeResult and SetResult
 * overloads take a table entry or plain values and all end in the four-argument SetResult, so a
 * text set through them is cut in one place.
 */
#include "base/result_record.h"

#include "base/format.h"
#include "base/stand_in_answers.h"

namespace qorv {


std::string FitResultText(std::string text) {
  if (text.size() > kResultTextMax) text.resize(kResultTextMax);
  return text;
}

ResultRecord MakeResult(std::int32_t code, char severity, std::string text) {
  ResultRecord r;
  SetResult(r, code, severity, std::move(text));
  return r;
}

void SetResult(ResultRecord& result, std::int32_t code, char severity, std::string text) {
  result.code = code;
  result.severity = severity;
  result.text = FitResultText(std::move(text));
}

ResultRecord MakeResult(const ResultCode& code, std::string text) {
  return MakeResult(code.code, code.severity, std::move(text));
}

void SetResult(ResultRecord& result, const ResultCode& code, std::string text) {
  SetResult(result, code.code, code.severity, std::move(text));
}

ResultRecord MakeResult(PlainResultCode code) { return MakeResult(*code.code, code.code->text); }

void SetResult(ResultRecord& result, PlainResultCode code) { SetResult(result, *code.code, code.code->text); }

void NotAvailableYet(ResultRecord& result, const char* function, char severity) {
  // The fallback name matches the one NoteStandInAnswer stores, and the wording has to stay equal
  // to the one StandInAnsweredSince builds, because that compares whole texts.
  NoteStandInAnswer(function);
  SetResult(result, 4991, severity,
            Format("%s is not available yet.", function != nullptr ? function : "This function"));
}

void AppendSecondaryFailure(ResultRecord& first, const ResultRecord& second) {
  if (first.code == 0) {
    first = second;
    // The second record may have been filled without SetResult, so its text is cut here as well.
    first.text = FitResultText(first.text);
    return;
  }
  first.text = FitResultText(
      Format("%s, %s (additional errorcode %d)", first.text.c_str(), second.text.c_str(), second.code));
  // A secondary 'E' leaves a first 'W' as it is; only 'F' raises the severity.
  if (second.severity == 'F') first.severity = 'F';
}

std::uint32_t MakeAppErrorValue(std::uint16_t code, std::uint8_t severity, std::uint8_t flag) {
  // Severity goes to bits 30 and 31, the flag to bit 29, the code to bits 0 to 15: code 4991,
  // severity 3 and flag 1 give 0xE000137F.
  return (static_cast<std::uint32_t>(severity & 3u) << 30) |
         (static_cast<std::uint32_t>(flag & 1u) << 29) | code;
}

std::uint16_t SplitAppErrorValue(std::uint32_t value, std::uint8_t* severity, std::uint8_t* flag) {
  if (severity != nullptr) *severity = static_cast<std::uint8_t>(value >> 30);
  if (flag != nullptr) *flag = static_cast<std::uint8_t>((value >> 29) & 1u);
  return static_cast<std::uint16_t>(value & 0xFFFFu);
}

} // namespace qorv
