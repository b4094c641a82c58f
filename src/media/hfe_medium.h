// The header side of HFE images behind the medium handle: loading an image's
// header area into the handle, writing it, and comparing and copying image
// states. The transfers themselves are in hfe_path.h.
#pragma once

#include <cstdint>
#include <memory>

#include "base/call_context.h"
#include "media/hfe_file.h"
#include "media/medium_handle.h"
#include "platform/base.h"

namespace qorv {

// Results of LoadHfeImageHeader and InitializeHfeFile.
inline constexpr std::int32_t kHfeLoaded = 1;
inline constexpr std::int32_t kHfeLoadFailed = 2;
inline constexpr std::int32_t kHfeFileEmpty = 3;  // LoadHfeImageHeader
inline constexpr std::int32_t kHfeNoUsableState = 3; // InitializeHfeFile

// A handle of no image type: its calls are the system's calls as they stand.
// The header area and the pointer moves of the HFE path go through one.
MediumHandle PlainMediumHandle(CallContext& ctx);

// Loads the header area into the handle's hfeState (nothing to do when one is
// there) and leaves the pointer at the first track: 1 loaded, 2 failed, 3 the
// file is empty. A failed load leaves no state.
std::int32_t LoadHfeImageHeader(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle);
// Writes the header area of the handle's state from the file's start: 1
// written, 2 failed, 3 no usable state.
std::int32_t InitializeHfeFile(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle);
// The first difference: 0 a state missing, 2 image type, 3 variant, 4
// revision, 5 isHfe, else 100 + CompareHfeMeta. A loaded standard image
// (revision 0) and a state made for writing (revision 1) of the same type and
// variant give 4.
std::int32_t CompareHfeImageStates(CallContext& ctx, const HfeImageState* existing, const HfeImageState* fresh);
// Deep copies; null gives null.
std::unique_ptr<HfeImageState> CopyHfeImageState(CallContext& ctx, const HfeImageState* state);
std::unique_ptr<HfeMeta> CopyHfeMeta(CallContext& ctx, const HfeMeta* meta);

} // namespace qorv
