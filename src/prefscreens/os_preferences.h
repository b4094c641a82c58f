// Whether and how an operating system is added to or replaced on floppy-type
// targets, and whether the source item's own operating system is reused.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// What the operating-system questions are asked for. Forms: 0 the menu, 1 a
// run for one target kind (1 floppy image, 3 floppy disk, 19 HxC image), 2 a
// run for several target types. split asks files and disks apart; fileFlag
// and diskFlag say which the request involves.
struct OsPreferenceRequest {
  int objectKind = 0;
  int form = 0;
  int split = 0;
  int sourceQuestion = 0;
  int usePassed = 0;
  int fileFlag = 0;
  int diskFlag = 0;
};

// The answers for target files, target disks and the source's own system.
// In and out: with usePassed 1 they are marked; each is set only when its
// question is answered (file also by the disk question when no file
// question is asked).
struct OsPreferenceAnswers {
  int file = 0;
  int disk = 0;
  int source = 0;
};

// answers may be null.
EventObject* DefineOsPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                 const OsPreferenceRequest& request, OsPreferenceAnswers* answers, FlowOutcome* status);

EventObject* EditOsPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
