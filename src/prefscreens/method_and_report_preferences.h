// The Emax-I <--> Emax II conversion method with its stereo voice handling,
// and which copy, conversion and unload reports are written.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// show 0: nothing shown, the answers are the stored preferences (status 1).
// methodOnly 1: the method question alone. usePassed 1: the marks come from
// the answers. The answers may be null.
EventObject* DefineConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, int show,
                                               int methodOnly, int usePassed, int* stereoAnswer,
                                               int* methodAnswer, int* status);
EventObject* EditConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, int* status);

EventObject* DefineReportPreferences(CallContext& ctx, EventObject* parent, int* depth, int* status);

} // namespace qorv
