// Copying whole sampler floppy disks, floppy-disk images and HxC images,
// one selected medium after the other, to other disks or image files of the
// same sampler family: each medium is read whole, told by what it holds,
// given a target (named automatically, on the file-name screen, or inserted
// disk by disk), written, and reported.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// *status: Done, Cancelled, Failed stopped. Returns the screen current
// afterwards; a copy to the type of the source overview that wrote
// something leaves that overview (its key 'Z').
EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType,
                            FlowOutcome* status);

// 1 when the source image type may be copied to the target image type.
int IsAllowedMediumCopyPair(ImageType sourceImageType, ImageType targetImageType);

} // namespace qorv
