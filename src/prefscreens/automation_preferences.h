// How far QORV may process selected items on its own: who chooses targets
// and names, whether related partial files are assumed, and whether errors
// and conflicts are settled without asking. The menu edits the three bits of
// the stored flags; the processes ask only their questions and store the
// answers themselves.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/image_types.h"

namespace qorv {

struct EventObject;

// Target codes that stand in for an image type.
inline constexpr int kTargetDiskOrFile = -2;
inline constexpr int kTargetBankLocations = -3;
inline constexpr int kTargetBankFile = -4;
inline constexpr int kTargetAkaiFiles = -5;
inline constexpr int kTargetAkaiSamples = -6;
inline constexpr int kTargetWavFiles = -7;
inline constexpr int kTargetBankFileShort = -8;

// What the automation questions are asked about: the target image type, or
// with codeGiven 1 the target code in its place, and which of the three
// questions are asked.
struct AutomationQuestionRequest {
  ImageType imageType = kImageTypeNone;
  int targetCode = kTargetDiskOrFile;
  int codeGiven = 0;
  int askTargets = 0;
  int askPartialFiles = 0;
  int askConflicts = 0;
};

// The answers to the three questions: 0 the user decides, 1 QORV decides.
// In and out: each marks its question, and is set when that question is
// answered; targets is also set to 0 when a floppy target drops its question.
struct AutomationAnswers {
  int targets = 0;
  int partialFiles = 0;
  int conflicts = 0;
};

// answers, shown and status may be null; without answers nothing is marked.
EventObject* DefineAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                         const AutomationQuestionRequest& request, AutomationAnswers* answers,
                                         int* shown, FlowOutcome* status);

// The menu's form: the three bits of the stored flags.
EventObject* EditAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
