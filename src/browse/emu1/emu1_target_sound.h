// Which half of an Emulator I bank file, floppy image or HxC image receives
// one sound: the two sounds of the target (its own, or two empty halves for
// a new target) listed above the caller's screen, one preselected from the
// preferences, and the user's choice remembered in them.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// The item and the target that SelectEmuITargetSound chooses a sound for.
// heading, sourceName and target may be null.
struct EmuITargetSoundRequest {
  int rememberChoice = 0;
  int emptyImageIsNew = 0;
  ImageType sourceImageType = kImageTypeNone;
  int sourceHalf = 0;
  ImageType targetImageType = kImageTypeNone;
  const char* heading = nullptr;
  const char* sourceName = nullptr;
  const FileNameRecord* target = nullptr;
};

// Which sound (0 lower, 1 upper) of an Emulator I target image receives an
// item: status 1 chosen (*chosenHalf), 0 ESC (*chosenHalf unchanged), 2
// failed (shown). Both screens it pushes are popped again.
EventObject* SelectEmuITargetSound(CallContext& ctx, EventObject* current, int* depth,
                                   const EmuITargetSoundRequest& request, int* chosenHalf, ResultRecord* result,
                                   int* status);

// The sound list SelectTargetEmuISound shows. forText and heading may be
// null or empty; newTarget 1 lists the two empty halves of a new target.
struct EmuISoundListRequest {
  const char* heading = nullptr;
  const char* forText = nullptr;
  int rememberChoice = 0;
  ImageType sourceImageType = kImageTypeNone;
  int sourceHalf = 0;
  int newTarget = 0;
};

// The choice on the target's overview (`current`): pushes the sound list,
// runs it and pops it.
EventObject* SelectTargetEmuISound(CallContext& ctx, EventObject* current, int* depth,
                                   const EmuISoundListRequest& request, int* chosenHalf, ResultRecord* result,
                                   int* status);

} // namespace qorv
