// Whether and how an operating system is added to or replaced on floppy-type
// targets, and whether the source item's own operating system is reused.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Forms: 0 the menu, 1 a run for one target kind (1 floppy image, 3 floppy
// disk, 19 HxC image), 2 a run for several target types. split asks files
// and disks apart; fileFlag and diskFlag say which the request involves.
// Answers may be null.
EventObject* DefineOsPreferences(CallContext& ctx, EventObject* parent, int* depth, int objectKind, int form,
                                 int split, int sourceQuestion, int usePassed, int fileFlag, int diskFlag,
                                 int* fileAnswer, int* diskAnswer, int* sourceAnswer, int* status);

EventObject* EditOsPreferences(CallContext& ctx, EventObject* parent, int* depth, int* status);

} // namespace qorv
