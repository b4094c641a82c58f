// Copies between the PC and Akai S1000 floppies and images: the length of
// Akai file names, confirmation before overwriting existing images, whether
// names are assigned automatically, and how names copied from an Akai
// volume are formed.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

EventObject* ChooseAkaiFileNameSize(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

// mode 0 Akai floppy and HxC images, 1 hard-disk image files.
EventObject* ChooseOverwriteConfirmation(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                         FlowOutcome* status);

// openedFrom 0 a menu, 1 a process; direction 0 copying from, 1 copying to
// Akai media; imageType -2 for the three Akai media types. A failure is shown
// only with showFailures 1 (or when it is fatal).
EventObject* ChooseFileNameAssignment(CallContext& ctx, EventObject* parent, int* depth, int openedFrom,
                                      int direction, ImageType imageType, int showFailures, FlowOutcome* status);

// From a process for a type other than the Akai media nothing is shown.
// With status Done and a value argument the stored format is handed back.
EventObject* ChooseCopiedFileNameFormat(CallContext& ctx, EventObject* parent, int* depth, int openedFrom,
                                        ImageType imageType, int useGiven, int* value, FlowOutcome* status);

} // namespace qorv
