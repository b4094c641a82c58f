// Which half of an Emulator I bank file, floppy image or HxC image receives
// one sound: the two sounds of the target (its own, or two empty halves for
// a new target) listed above the caller's screen, one preselected from the
// preferences, and the user's choice remembered in them.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Which sound (0 lower, 1 upper) of an Emulator I target image receives an
// item: status 1 chosen (*chosenHalf), 0 ESC (*chosenHalf unchanged), 2
// failed (shown). heading, sourceName and target may be null. Both screens
// it pushes are popped again.
EventObject* SelectEmuITargetSound(CallContext& ctx, EventObject* current, int* depth, int rememberChoice,
                                   int emptyImageIsNew, int sourceImageType, int sourceHalf, int targetImageType,
                                   const char* heading, const char* sourceName, const FileNameRecord* target,
                                   int* chosenHalf, ResultRecord* result, int* status);

// The choice on the target's overview (`current`): pushes the sound list,
// runs it and pops it. forText and heading may be null or empty.
EventObject* SelectTargetEmuISound(CallContext& ctx, EventObject* current, int* depth, const char* heading,
                                   const char* forText, int rememberChoice, int sourceImageType, int sourceHalf,
                                   int newTarget, int* chosenHalf, ResultRecord* result, int* status);

} // namespace qorv
