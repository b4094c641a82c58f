// The file extension preferences: which generic extensions (ISO, IMG, HFE)
// a folder search of an image type looks at, whether files with them that
// are not of the type are reported, and which extension new files get.
// Status: Done (the lists: something changed), Cancelled after ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

inline constexpr int kGenericExtensionInclude = 0;
inline constexpr int kGenericExtensionReport = 1;

// The list of (image type, generic extension) pairs in include or report
// mode, each marked pair opened in turn.
EventObject* DefineGenericExtensionParameters(CallContext& ctx, EventObject* current, int* depth, int mode,
                                              FlowOutcome* status);
// One generic extension of one type.
EventObject* DefineGenericExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int extension, int displayGroup, int mode, FlowOutcome* status);
// The list of the types with several extensions and their default.
EventObject* DefineDefaultExtensions(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
// The default extension of one type.
EventObject* DefineDefaultExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int displayGroup, FlowOutcome* status);

} // namespace qorv
