// Whether Emulator III hard disks and images formatted or created for the
// ESI will be used on the other compatible samplers as well.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Mode 1 a hard disk is formatted, 2 a hard-disk image is created. With the
// question switched off the stored answer is used without a screen.
// *proceed 1 go on with *value, 0 back, 2 stop (a failure shown); *shown 1
// when a screen was shown. Any pointer may be null.
EventObject* AskMultiSamplerCompatibility(CallContext& ctx, int mode, int imageType, int samplerType,
                                          EventObject* parent, int* depth, int* value, int* shown, int* proceed);

// The question itself; stores the answer and whether it is asked again.
EventObject* ChooseMultiSamplerCompatibility(CallContext& ctx, int mode, EventObject* parent, int* depth, int* value,
                                             int* proceed);

} // namespace qorv
