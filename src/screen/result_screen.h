// Showing a result record to the user: an error screen with the severity's
// spaced title, the code and the message wrapped at 70 columns, in a message
// box; a fatal result ends the program with status 99 after a key press.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

inline constexpr int kFatalExitStatus = 99;

// The message cut into lines of at most 70 characters at blanks (a blank
// starts the following line); a run without a blank is cut after 71.
std::vector<std::string> WrapResultMessage(const std::string& message);

// Pushes the error screen on `current`, shows it, and pops it and
// extraLevels screens more (never the bottom screen of the stack). Returns
// the screen current afterwards. Does not return for severity 'F'.
EventObject* ShowResultScreen(CallContext& ctx, const ResultRecord& result, EventObject* current, int extraLevels,
                              int* depth);
// The same for the answer of a stand-in flow (4991, not available yet),
// which then answers *status 2: nothing was done. The result screen's pop
// clears the key of the screen below it, which is then drawn again.
EventObject* ShowStandInAnswer(CallContext& ctx, const ResultRecord& answer, EventObject* current, int* depth,
                               int* status);
// The same for the outcome of checking a changed setting; noteMode 0 adds
// "The attempted change has been undone by QORV.", 2 "Please correct the
// pattern." (not for warnings), 1 nothing.
EventObject* ShowValidationResult(CallContext& ctx, const ResultRecord& result, EventObject* current,
                                  int extraLevels, int noteMode, int* depth);
// Draws the object's lines in a box headed by the severity and waits for a key.
void ShowMessageBox(CallContext& ctx, const EventObject* object, char severity, int validationFlag);

// While one stands on the thread, a fatal result is kept instead of shown and
// the program goes on: a run whose items place files ends its items, reports
// what they placed and only then shows the fatal result, which ends the
// program. The innermost deferral keeps the first fatal result; its owner
// shows it (Release) once the report is written.
class FatalResultDeferral {
public:
  FatalResultDeferral();
  ~FatalResultDeferral();
  FatalResultDeferral(const FatalResultDeferral&) = delete;
  FatalResultDeferral& operator=(const FatalResultDeferral&) = delete;

  // Ends the deferral (from now on a fatal result is shown again) and hands
  // back the fatal result it kept, or an ok record.
  ResultRecord Release();
  // Keeps a fatal result: false where one is kept already.
  bool Keep(const ResultRecord& result);
  bool holds() const { return !kept_.ok(); }

private:
  FatalResultDeferral* outer_ = nullptr;
  bool active_ = true;
  ResultRecord kept_ = InitResultRecord();
};

// Whether the thread's innermost deferral keeps a fatal result: whatever the
// caller does next, the run ends.
bool FatalResultKept();

} // namespace qorv
