#include "screen/result_screen.h"

#include "base/format.h"
#include "base/stand_in_answers.h"
#include "platform/base.h"
#include "platform/keyboard.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr std::size_t kWrapWidth = 70;

thread_local FatalResultDeferral* t_deferral = nullptr;

EventObject* ShowResult(CallContext& ctx, const ResultRecord& result, EventObject* current, int extraLevels,
                        int* depth, int validationFlag, int noteMode) {
  if (result.code == kNotAvailableYetCode) NoteStandInAnswerShown(result.text);
  int ownDepth = 0;
  int* counter = depth != nullptr ? depth : &ownDepth;
  if (result.severity == 'F' && t_deferral != nullptr) {
    // Shown, with the program's end, when the run has reported.
    (void)t_deferral->Keep(result);
    EventObject* now = current;
    for (int i = 0; i < extraLevels && now != nullptr && now->parent != nullptr; ++i)
      now = PopEventObject(ctx, now, counter);
    return now;
  }
  EventObject* screen = PushEventObject(ctx, current, counter, kErrorScreenType);
  const char sev = result.severity;
  const char* title;
  if (sev == 'F') title = "F A T A L   E R R O R   !";
  else if (sev == 'W') title = validationFlag == 1 ? "V A L I D A T I O N   W A R N I N G" : "W A R N I N G";
  else title = validationFlag == 1 ? "V A L I D A T I O N   E R R O R   !" : "E R R O R   !";
  SetScreenLine(*screen, 1, title);
  SetScreenLine(*screen, 2, sev == 'W' ? Format("Warningcode %d", result.code) : Format("Errorcode %d", result.code));
  int n = 3;
  // The message is shown as it stands: no character of it has a meaning.
  for (const std::string& line : WrapResultMessage(result.text)) SetScreenLine(*screen, n++, line);
  if (validationFlag == 1 && sev != 'W') {
    if (noteMode == 0) SetScreenLine(*screen, n++, "The attempted change has been undone by QORV.");
    else if (noteMode == 2) SetScreenLine(*screen, n++, "Please correct the pattern.");
  }
  ShowMessageBox(ctx, screen, sev, validationFlag);
  if (sev == 'F') plat::ExitProcess(kFatalExitStatus);

  EventObject* now = PopEventObject(ctx, screen, counter);
  // Unwinding stops at the bottom of the stack: it is never popped here.
  for (int i = 0; i < extraLevels && now != nullptr && now->parent != nullptr; ++i)
    now = PopEventObject(ctx, now, counter);
  return now;
}

} // namespace

std::vector<std::string> WrapResultMessage(const std::string& message) {
  std::vector<std::string> lines;
  std::string rest = message;
  while (!rest.empty()) {
    if (rest.size() <= kWrapWidth) {
      lines.push_back(rest);
      break;
    }
    std::size_t cut = 0;
    for (std::size_t p = kWrapWidth; p >= 1; --p) {
      if (rest[p] == ' ') {
        cut = p;
        break;
      }
    }
    if (cut != 0) {
      lines.push_back(rest.substr(0, cut));
      rest.erase(0, cut);
    } else {
      lines.push_back(rest.substr(0, kWrapWidth + 1));
      rest.erase(0, kWrapWidth + 1);
    }
  }
  return lines;
}

EventObject* ShowResultScreen(CallContext& ctx, const ResultRecord& result, EventObject* current, int extraLevels,
                              int* depth) {
  return ShowResult(ctx, result, current, extraLevels, depth, 0, 1);
}

EventObject* ShowStandInAnswer(CallContext& ctx, const ResultRecord& answer, EventObject* current, int* depth,
                               int* status) {
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, answer, current, 0, depth);
}

EventObject* ShowValidationResult(CallContext& ctx, const ResultRecord& result, EventObject* current,
                                  int extraLevels, int noteMode, int* depth) {
  return ShowResult(ctx, result, current, extraLevels, depth, 1, noteMode);
}

FatalResultDeferral::FatalResultDeferral() : outer_(t_deferral) { t_deferral = this; }

FatalResultDeferral::~FatalResultDeferral() { (void)Release(); }

ResultRecord FatalResultDeferral::Release() {
  if (active_) {
    active_ = false;
    // Deferrals end in the reverse order they began.
    if (t_deferral == this) t_deferral = outer_;
  }
  return kept_;
}

bool FatalResultDeferral::Keep(const ResultRecord& result) {
  if (holds()) return false;
  kept_ = result;
  return true;
}

bool FatalResultKept() { return t_deferral != nullptr && t_deferral->holds(); }

void ShowMessageBox(CallContext& ctx, const EventObject* object, char severity, int validationFlag) {
  int depth = 1;
  TemporaryScreen screen(ctx, &depth);
  EventObject* tmp = screen.get();
  const char* heading = validationFlag == 1 ? (severity == 'W' ? "VALIDATION WARNING" : "VALIDATION ERROR")
                                            : (severity == 'W' ? "WARNING" : "ERROR");
  PrintTitledLines(heading, object, 'C', 1, 1, tmp);
  PrintRuledText(" ", nullptr, tmp);
  PrintPromptLine("Press any key...", 'C', tmp);
  FlushScreen(ctx, 0, tmp);
  (void)ReadAnswerKey(); // any key goes on
}

} // namespace qorv
