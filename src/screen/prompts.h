// One-answer prompts: yes/no questions, confirmations, warnings to
// acknowledge and the completion notice. Each shows the question object's
// lines under a title on a temporary screen, reads one key and leaves the
// answer in the question object's key; the caller's stack is not touched.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Y: 'D'; any other key: 'Z'.
void AskYesNo(CallContext& ctx, EventObject* question, const std::string& title);
void ConfirmYesNo(CallContext& ctx, EventObject* question);
// Y: 'D'; N: 'N'; ESC: 'Z'; any other key asks again.
void AskYesNoCancel(CallContext& ctx, EventObject* question, const std::string& title);
// Y: 'D'; ESC: 'Z'; any other key: 'N'.
void ConfirmYesNoAny(CallContext& ctx, EventObject* question);
// ESC: 'Z'; any other key: 'D'.
void ConfirmContinue(CallContext& ctx, EventObject* question);
// Y: 'D'; A: 'A'; with escFlag 1 ESC: 'Z'; any other key: 'N'.
void ConfirmWithAlwaysTitled(CallContext& ctx, EventObject* question, const std::string& title,
                             int escFlag = 0, int wordingFlag = 0);
void ConfirmWithAlways(CallContext& ctx, EventObject* question, int escFlag = 0, int wordingFlag = 0);
// ESC: 'Z'; any other key: 'D'. The ESC label names what ESC does.
void ShowCancellablePrompt(CallContext& ctx, EventObject* question, const std::string& escLabel,
                           const std::string& title);
void ShowCancellableWarning(CallContext& ctx, EventObject* question, const std::string& escLabel);
void ShowLabelledWarningPromptTitled(CallContext& ctx, EventObject* question, const std::string& escLabel,
                                     const std::string& title);
void ShowLabelledWarningPrompt(CallContext& ctx, EventObject* question, const std::string& escLabel);
// ESC ("Skip warnings"): 'Z'; any other key: 'D'.
void ShowSkippablePrompt(CallContext& ctx, EventObject* question, const std::string& title);
void ShowWarningPrompt(CallContext& ctx, EventObject* question);
// Any key: 'D'.
void ShowContinuePrompt(CallContext& ctx, EventObject* question, const std::string& title);
// The lines on a prompt screen of their own, asked as a yes/no question or
// shown as a warning (titled with the prefix when one is given, then
// skippable); the screen is popped and its key returned.
char AskOnTemporaryScreen(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                          const std::string& titlePrefix, bool yesNo);
void ShowProcessCompleted(CallContext& ctx, EventObject* question);

// One action key of PromptActionKey: the key (0 for none), its label and
// the follow-up state of its answer.
struct PromptActionChoice {
  char key = 0;
  const char* label = nullptr;
  int followUp = 2;
};

// Up to two action keys with labels (labels null for "Action 1", "Action 2"
// and "Disk Ready", cut to 12 characters): ESC 'Z', the first key 'X', the
// second 'Y', any other key 'D'. Each answer has a follow-up state: 1 leaves
// the screen shown with "PLEASE WAIT" in place of the legend, 2 (or any
// other value) returns at once.
void PromptActionKey(CallContext& ctx, EventObject* question, const PromptActionChoice& first,
                     const PromptActionChoice& second, const char* otherLabel, int followUpOther,
                     const std::string& title);

namespace prompt_detail {
// Draws the prompt screen on a temporary screen that the caller pops:
// title, the question's lines as a centred block, the legend under a ruler
// and the prompt line (none when null).
struct PromptScreen {
  const std::string* title;
  const char* legend;
  const char* promptLine;
  int verticalCentre;
  int promptAlign = 'C';
};
void DrawPromptScreen(CallContext& ctx, EventObject* temporary, const EventObject* question,
                      const PromptScreen& screen, int cursorVisible);
} // namespace prompt_detail

} // namespace qorv
