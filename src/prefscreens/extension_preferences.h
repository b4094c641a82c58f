// The file extension preferences: which generic extensions (ISO, IMG, HFE)
// a folder search of an image type looks at, whether files with them that
// are not of the type are reported, and which extension new files get.
// Status: 1 done (the lists: something changed), 0 ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

inline constexpr int kGenericExtensionInclude = 0;
inline constexpr int kGenericExtensionReport = 1;

// The list of (image type, generic extension) pairs in include or report
// mode, each marked pair opened in turn.
EventObject* DefineGenericExtensionParameters(CallContext& ctx, EventObject* current, int* depth, int mode,
                                              int* status);
// One generic extension of one type.
EventObject* DefineGenericExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int extension, int displayGroup, int mode, int* status);
// The list of the types with several extensions and their default.
EventObject* DefineDefaultExtensions(CallContext& ctx, EventObject* current, int* depth, int* status);
// The default extension of one type.
EventObject* DefineDefaultExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int displayGroup, int* status);

} // namespace qorv
