// How far QORV may process selected items on its own: who chooses targets
// and names, whether related partial files are assumed, and whether errors
// and conflicts are settled without asking. The menu edits the three bits of
// the stored flags; the processes ask only their questions and store the
// answers themselves.
#pragma once

#include "base/call_context.h"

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

// Answers are 0 (the user decides) or 1 (QORV decides). shown and status may
// be null.
EventObject* DefineAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth, int imageType,
                                         int targetCode, int codeGiven, int askTargets, int askPartialFiles,
                                         int askConflicts, int* targetAnswer, int* partialAnswer,
                                         int* conflictAnswer, int* shown, int* status);

// The menu's form: the three bits of the stored flags.
EventObject* EditAutomationPreferences(CallContext& ctx, EventObject* parent, int* depth, int* status);

} // namespace qorv
