#include "screen/prompts.h"

#include <cctype>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "platform/keyboard.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace prompt_detail {

void DrawPromptScreen(CallContext& ctx, EventObject* temporary, const EventObject* question,
                      const PromptScreen& screen, int cursorVisible) {
  PrintTitledLines(screen.title != nullptr ? screen.title->c_str() : nullptr, question, 'C', 1, screen.verticalCentre,
                   temporary);
  PrintRuledText(screen.legend, nullptr, temporary);
  if (screen.promptLine != nullptr) PrintPromptLine(screen.promptLine, screen.promptAlign, temporary);
  FlushScreen(ctx, cursorVisible, temporary);
}

} // namespace prompt_detail

namespace {

using prompt_detail::DrawPromptScreen;
using prompt_detail::PromptScreen;

// Draws the prompt once and answers with the key read, upper-cased. An
// extended key answers with its prefix byte.
int AskOnce(CallContext& ctx, EventObject* question, const std::string& title, const char* legend,
            const char* promptLine, int verticalCentre) {
  int depth = 1;
  TemporaryScreen tmp(ctx, &depth);
  DrawPromptScreen(ctx, tmp.get(), question, PromptScreen{&title, legend, promptLine, verticalCentre}, 0);
  return std::toupper(ReadAnswerKey());
}

void Answer(EventObject* question, char key) {
  if (question != nullptr) question->key = key;
}

constexpr int kCtrlCKey = 0x03;
constexpr const char* kYesNoLegend = "[Y]: Yes                                [Any other key]: No ";
constexpr const char* kYesNoPrompt = "Choose [Y]es or [N]o";
constexpr const char* kSkipLegend = "[Any key]: Continue                           [ESC]: Skip warnings ";
constexpr const char* kKeyOrEscPrompt = "Press a key (or ESC)...";

} // namespace

void AskYesNo(CallContext& ctx, EventObject* question, const std::string& title) {
  const int key = AskOnce(ctx, question, title, kYesNoLegend, kYesNoPrompt, 1);
  Answer(question, key == 'Y' ? 'D' : 'Z');
}

void ConfirmYesNo(CallContext& ctx, EventObject* question) { AskYesNo(ctx, question, "PLEASE CONFIRM"); }

void AskYesNoCancel(CallContext& ctx, EventObject* question, const std::string& title) {
  for (;;) {
    const int key = AskOnce(ctx, question, title, "[Y]: Yes          [ESC]: Cancel           [N]: No ",
                            "Choose [Y]es, [N]o or [ESC]ape", 1);
    if (key == 'Y') return Answer(question, 'D');
    if (key == 'N') return Answer(question, 'N');
    if (key == 27) return Answer(question, 'Z');
  }
}

void ConfirmYesNoAny(CallContext& ctx, EventObject* question) {
  const int key = AskOnce(ctx, question, "PLEASE CONFIRM",
                          "[Y]: Yes          [ESC]: Cancel           [Any other key]: No ",
                          "Choose [Y]es, [ESC]ape or [N]o", 1);
  Answer(question, key == 'Y' ? 'D' : key == 27 ? 'Z' : 'N');
}

void ConfirmContinue(CallContext& ctx, EventObject* question) {
  const int key = AskOnce(ctx, question, "PLEASE CONFIRM",
                          "[ESC]: Cancel                       [Any other key]: Continue ",
                          "Choose [ESC]ape or any other key", 1);
  Answer(question, key == 27 ? 'Z' : 'D');
}

void ConfirmWithAlwaysTitled(CallContext& ctx, EventObject* question, const std::string& title, int escFlag,
                             int wordingFlag) {
  (void)wordingFlag; // every caller asks about "this time"
  const bool esc = escFlag == 1;
  const std::string legend =
      esc ? Format("[Y]:Yes, this %s only  [A]:Yes, always  [ESC]:Cancel  [Any other key]:No ", "time")
          : Format("[Y]:Yes, this %s only        [A]:Yes, always         [Any other key]:No ", "time");
  const int key = AskOnce(ctx, question, title, legend.c_str(),
                          esc ? "Choose [Y]es, [A]lways, [N]o or [ESC]ape" : "Choose [Y]es, [A]lways or [N]o", 1);
  if (key == 'Y') Answer(question, 'D');
  else if (key == 'A') Answer(question, 'A');
  else if (esc && key == 27) Answer(question, 'Z');
  else Answer(question, 'N');
}

void ConfirmWithAlways(CallContext& ctx, EventObject* question, int escFlag, int wordingFlag) {
  ConfirmWithAlwaysTitled(ctx, question, "PLEASE CONFIRM", escFlag, wordingFlag);
}

void ShowCancellablePrompt(CallContext& ctx, EventObject* question, const std::string& escLabel,
                           const std::string& title) {
  const std::string legend = Format("[Any key]: Continue                           [ESC]: %s", escLabel.c_str());
  const int key = AskOnce(ctx, question, title, legend.c_str(), kKeyOrEscPrompt, 1);
  Answer(question, key == 27 ? 'Z' : 'D');
}

void ShowCancellableWarning(CallContext& ctx, EventObject* question, const std::string& escLabel) {
  ShowCancellablePrompt(ctx, question, escLabel, "WARNING");
}

void ShowLabelledWarningPromptTitled(CallContext& ctx, EventObject* question, const std::string& escLabel,
                                     const std::string& title) {
  ShowCancellablePrompt(ctx, question, escLabel, title);
}

void ShowLabelledWarningPrompt(CallContext& ctx, EventObject* question, const std::string& escLabel) {
  ShowCancellablePrompt(ctx, question, escLabel, "WARNING");
}

void ShowSkippablePrompt(CallContext& ctx, EventObject* question, const std::string& title) {
  const int key = AskOnce(ctx, question, title, kSkipLegend, kKeyOrEscPrompt, 1);
  Answer(question, key == 27 ? 'Z' : 'D');
}

void ShowWarningPrompt(CallContext& ctx, EventObject* question) { ShowSkippablePrompt(ctx, question, "WARNING"); }

void ShowContinuePrompt(CallContext& ctx, EventObject* question, const std::string& title) {
  AskOnce(ctx, question, title, "[Any key]: Continue", "Press a key...", 0);
  Answer(question, 'D');
}

void ShowProcessCompleted(CallContext& ctx, EventObject* question) {
  // Only a key pressed once it shows answers it: one pressed while the job
  // ran (ESC during a clone, which runs to its end) would pass it unread.
  plat::DiscardTypedAheadKeys();
  ShowContinuePrompt(ctx, question, "PROCESS COMPLETED");
}

void PromptActionKey(CallContext& ctx, EventObject* question, const PromptActionChoice& first,
                     const PromptActionChoice& second, const char* otherLabel, int followUpOther,
                     const std::string& title) {
  const char key1 = first.key, key2 = second.key;
  const char* label1 = first.label;
  const char* label2 = second.label;
  const int followUp1 = first.followUp, followUp2 = second.followUp;
  const std::string l1 = FitTextToWidth(ctx, label1 != nullptr ? label1 : "Action 1", 12, 0, 0);
  const std::string l2 = FitTextToWidth(ctx, label2 != nullptr ? label2 : "Action 2", 12, 0, 0);
  const std::string lo = FitTextToWidth(ctx, otherLabel != nullptr ? otherLabel : "Disk Ready", 12, 0, 0);
  const int k1 = key1 != 0 ? std::toupper(static_cast<unsigned char>(key1)) : 0;
  const int k2 = key2 != 0 ? std::toupper(static_cast<unsigned char>(key2)) : 0;
  auto follow = [](int state) { return state == 1 || state == 2 ? state : 2; };

  std::string legend;
  if (k1 == 0) {
    legend = Format("[Any character]: %s                                [ESC]: Go back", lo.c_str());
  } else if (k2 != 0) {
    legend = Format("[%c]: %s   [%c]: %s   [Other]: %s   [ESC]: Go back", k1, l1.c_str(), k2, l2.c_str(), lo.c_str());
  } else {
    legend = Format("[%c]: %s    [Any other character]: %s     [ESC]: Go back", k1, l1.c_str(), lo.c_str());
  }

  int state = 0;
  while (state == 0 || state == 1) {
    int depth = 1;
    TemporaryScreen tmp(ctx, &depth);
    if (state == 0) {
      DrawPromptScreen(ctx, tmp.get(), question, PromptScreen{&title, legend.c_str(), "Press a key", 0}, 0);
      const int key = ReadAnswerKey();
      const int upper = std::toupper(key);
      // Ctrl-C is no character: it answers nothing, least of all "ready".
      if (key == kCtrlCKey) continue;
      if (key == 27) {
        Answer(question, 'Z');
        state = 2;
      } else if (k1 != 0 && upper == k1) {
        Answer(question, 'X');
        state = follow(followUp1);
      } else if (k2 != 0 && upper == k2) {
        Answer(question, 'Y');
        state = follow(followUp2);
      } else {
        Answer(question, 'D');
        state = follow(followUpOther);
      }
    } else {
      DrawPromptScreen(ctx, tmp.get(), question, PromptScreen{&title, "PLEASE WAIT", nullptr, 0}, 0);
      state = 2;
    }
  }
}

char AskOnTemporaryScreen(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                          const std::string& titlePrefix, bool yesNo) {
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 1;
  for (const std::string& line : lines) SetScreenLine(*note, n++, line);
  if (yesNo) {
    if (titlePrefix.empty())
      ConfirmYesNo(ctx, note);
    else
      AskYesNo(ctx, note, titlePrefix + "PLEASE CONFIRM");
  } else if (titlePrefix.empty()) {
    ShowWarningPrompt(ctx, note);
  } else {
    ShowSkippablePrompt(ctx, note, titlePrefix + "WARNING");
  }
  const char key = note->key;
  PopEventObject(ctx, note, depth);
  return key;
}

} // namespace qorv
