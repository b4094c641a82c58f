/*
 * Asks for a COM port number and takes it only once that port has opened without an error.
 * EnterComPortNumber repeats three steps: ReadComPortNumber collects the digits, OpenComPort tries
 * the number with a separate settings record, and a failure is shown before the next attempt. The
 * caller's record changes only on success, so leaving with ESC keeps the old number. ESC is passed
 * on through the key of the shared screen object, because the returned number alone can't tell it
 * from Enter.
 */
#include "link/com_port_entry.h"

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "ports/com_port.h"
#include "ports/port_record.h"
#include "prefs/port_settings.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Five typed digits give at most 99999, so DecimalOf can't overflow on typed input.
constexpr std::size_t kMaxPortDigits = 5;
constexpr int kGenericComPort = -1;
constexpr int kGenericComFamily = -2;
constexpr int kPortCheckPurpose = 4;

// Works from left to right: "12" gives 1, then 1 * 10 + 2 = 12. It expects digits only, and an
// empty string gives 0, which is why ReadComPortNumber puts the proposal in its place first.
int DecimalOf(const std::string& digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The port that did not open, its reason, and the request to choose again.
void WarnComPortUnusable(CallContext& ctx, EventObject* current, int* depth, const std::string& name,
                         const ResultRecord& failure) {
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 0;
  SetScreenLine(*warning, ++n, FitTextToWidth(ctx, Format("Port %s", name.c_str()), 79, 1, 0));
  // The message says what happened: the port could not be opened.
  SetScreenLine(*warning, ++n, "can't be used because it can not be opened. See message below.");
  SetScreenLine(*warning, ++n, " ");
  SetScreenLine(*warning, ++n, Format("ERROR %d", failure.code));
  int used = 0;
  std::string piece;
  GetWrappedTextLine(ctx, 1, 10, 79, 0, 1, failure.text, piece, &used);
  SetScreenLine(*warning, ++n, piece);
  for (int i = 2; i <= used; ++i) {
    GetWrappedTextLine(ctx, i, 10, 79, 0, 1, failure.text, piece, nullptr);
    SetScreenLine(*warning, ++n, piece);
  }
  SetScreenLine(*warning, ++n, " ");
  SetScreenLine(*warning, ++n, "Please select another COM Port.");
  SetScreenLine(*warning, ++n, "Press any key to continue...");
  ShowWarningPrompt(ctx, warning);
  PopEventObject(ctx, warning, depth);
}

} // namespace

int ReadComPortNumber(CallContext& ctx, EventObject* shown, const std::string& title, int currentNumber) {
  const std::string proposal = Format("%d", currentNumber);
  std::string digits = Prefs().PrefillResponse == 1 ? proposal : std::string();
  // Each pass draws the prompt afresh on a new temporary screen and writes the digits kept so far.
  // The inner loop ends only to redraw or to return.
  for (;;) {
    int depth = 1;
    TemporaryScreen tmp(ctx, &depth);
    prompt_detail::DrawPromptScreen(
        ctx, tmp.get(), shown,
        prompt_detail::PromptScreen{&title,
                                    "[port+RET]:Port   [blank+RET]:Accept proposal    [CTRL-BKSP]:Clear   [ESC]:Back",
                                    "Please enter a COM portnumber", 0, 'L'},
        1);
    if (!digits.empty()) plat::ConsoleWrite(digits);
    bool redraw = false;
    while (!redraw) {
      const int k = plat::ReadKeyByte();
      if (k >= '0' && k <= '9') {
        // A sixth digit is dropped without an echo, so the screen and the buffer stay equal.
        if (digits.size() < kMaxPortDigits) {
          digits.push_back(static_cast<char>(k));
          plat::ConsoleWrite(std::string(1, static_cast<char>(k)));
        }
      } else if (k == 13) {
        return DecimalOf(digits.empty() ? proposal : digits);
      } else if (k == 27) {
        if (shown != nullptr) shown->key = 'Z';
        return DecimalOf(proposal);
      } else if (k == 8) {
        if (!digits.empty()) digits.pop_back();
        redraw = true;
      } else if (k == 127) {
        // This key switches between an empty field and the proposal, so pressing it twice on typed
        // digits brings up the proposal.
        digits = digits.empty() ? proposal : std::string();
        redraw = true;
      }
    }
  }
}

EventObject* EnterComPortNumber(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                const ComPortEntry& entry, int* outcome) {
  PortRecord record;
  ClearPortRecord(ctx, record);
  PortSettings local;
  ResetPortDefaults(ctx, kGenericComPort, local);
  const char* sampler = entry.samplerName.c_str();
  EventObject* shown = PushEventObject(ctx, current, depth, kPromptScreenType);
  SetScreenLine(*shown, 1, Format("Please enter the serial COM port number towards the %s", sampler));
  SetScreenLine(*shown, 2, Format("Current COM port number is [%d]", port->portNumber));
  const std::string title = Format("ENTER COM PORT NUMBER FOR RS422 COMMUNICATION WITH %s", sampler);
  bool accepted = false;
  for (;;) {
    // Must be cleared on every round: a 'Z' left from an earlier ESC would make the next accepted
    // number look like a cancel.
    shown->key = 0;
    const int n = ReadComPortNumber(ctx, shown, title, port->portNumber);
    if (shown->key == 'Z') {
      if (entry.confirmCancel != 1) break;
      const char* cancel = entry.cancelText != nullptr ? entry.cancelText : " ";
      EventObject* question = PushEventObject(ctx, shown, depth, kPromptScreenType);
      SetScreenLine(*question, 1, Format("%s", cancel));
      SetScreenLine(*question, 2, "Press [Y]es to cancel the current process,");
      SetScreenLine(*question, 3, "or any other key to continue.");
      ConfirmYesNo(ctx, question);
      // The answer is saved before the question is popped. Only 'D' leaves; other keys go back to
      // the number entry.
      const char answer = question->key;
      PopEventObject(ctx, question, depth);
      if (answer == 'D') break;
      continue;
    }
    BeginProgressLevel(ctx, Format("CHECKING COM PORT %d", n), Format("QORV is checking COM port %d", n),
                       "This can take a few seconds...", 0, 0);
    ShowProgressLevel(ctx, 0);
    std::string name;
    int nameCode = 0, exists = 0;
    (void)GetComPortName(ctx, n, &name, &nameCode, &exists);
    local.portNumber = n;
    const ResultRecord r = OpenComPort(ctx, kGenericComFamily, kPortCheckPurpose, local, record);
    if (r.code == 0) {
      (void)CloseComPort(ctx, local, record);
      // The number and its name code are stored together, and only here, so a rejected port never
      // reaches the caller's record.
      port->portNumber = n;
      SetPortSetting(*port, 12, nameCode);
      accepted = true;
      break;
    }
    // Severity 'F' gets the general result screen; other errors get the warning that names the
    // port. Both lead back to the entry.
    if (r.severity == 'F') {
      current = ShowResultScreen(ctx, r, shown, 0, depth);
      continue;
    }
    // A port left open but not configured is closed: the check leaves nothing open.
    if (record.comState == 2) (void)CloseComPort(ctx, local, record);
    WarnComPortUnusable(ctx, shown, depth, name, r);
  }
  current = PopEventObject(ctx, shown, depth);
  *outcome = accepted ? 1 : 0;
  return current;
}

} // namespace qorv
