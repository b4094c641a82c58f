// The outcome of an operation, returned by value; and the system's own error
// codes as operating-system last-error values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_codes.h"

namespace qorv {

// A message text holds at most this many characters (the terminator of the
// original field not counted).
inline constexpr std::size_t kResultTextMax = 802;

struct [[nodiscard]] ResultRecord {
  std::int32_t code = 0; // 0 = success; otherwise unique to the failing site
  char severity = ' ';   // ' ' none, 'W' warning, 'E' error, 'F' fatal
  std::string text;      // the message; empty on success

  bool ok() const { return code == 0; }
};

// Inline: nearly every call makes one.
inline ResultRecord InitResultRecord() { return ResultRecord{}; }

// A failure record; the text is cut to the field's length.
ResultRecord MakeResult(std::int32_t code, char severity, std::string text);

// Sets code, severity and text of a record together (text cut to the field).
void SetResult(ResultRecord& result, std::int32_t code, char severity, std::string text);

// A failure of a named code (base/result_codes.h): its number and severity
// come from the table, its text from the code's own format, composed at the
// call as `Format(kCodeText, ...)` so that the compiler checks the arguments.
ResultRecord MakeResult(const ResultCode& code, std::string text);
void SetResult(ResultRecord& result, const ResultCode& code, std::string text);
// A named code whose text takes no arguments is its own message.
ResultRecord MakeResult(PlainResultCode code);
void SetResult(ResultRecord& result, PlainResultCode code);

// Merges a clean-up failure into an outcome that was already recorded: a
// success becomes the secondary record; a failure keeps its code and gains
// ", <text> (additional errorcode <code>)"; a fatal secondary makes it fatal.
void AppendSecondaryFailure(ResultRecord& first, const ResultRecord& second);

// The code of a function whose subsystem is not there yet.
inline constexpr std::int32_t kNotAvailableYetCode = 4991;

// The answer of a stand-in, a function whose subsystem is not there: 4991
// "<function> is not available yet." with severity 'E', or 'W' for a service
// whose absence only leaves something out of a screen. Every stand-in calls
// it with its own name, so that `grep NotAvailableYet` lists them all; the
// answer is noted for StandInAnsweredSince (base/stand_in_answers.h).
void NotAvailableYet(ResultRecord& result, const char* function, char severity = 'E');

// Cuts a message text to what the record's field holds.
std::string FitResultText(std::string text);

std::uint32_t MakeAppErrorValue(std::uint16_t code, std::uint8_t severity, std::uint8_t flag);
std::uint16_t SplitAppErrorValue(std::uint32_t value, std::uint8_t* severity = nullptr,
                                 std::uint8_t* flag = nullptr);

// A list of texts for the log.
using StringList = std::vector<std::string>;

} // namespace qorv
