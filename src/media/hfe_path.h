// The HFE image path of the medium handle: positions, counts and sizes in the
// image's decoded sector data; reads and writes decode and encode whole
// tracks. The medium handle calls these for HFE image types; each works on the
// handle it is given (the handle's working copy) and may load or drop its
// `hfeState`.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "media/medium_handle.h"
#include "platform/base.h"

namespace qorv {

plat::BOOL ReadHfeMedium(CallContext& ctx, plat::HANDLE osHandle, void* buffer, plat::DWORD count,
                         plat::DWORD* bytesRead, MediumHandle& handle);
plat::BOOL WriteHfeMedium(CallContext& ctx, plat::HANDLE osHandle, const void* buffer,
                          plat::DWORD count, plat::DWORD* bytesWritten, MediumHandle& handle);
plat::BOOL SeekHfeMedium(CallContext& ctx, plat::HANDLE osHandle, std::int64_t distance,
                         std::int64_t* newPosition, plat::DWORD moveMethod, MediumHandle& handle);
plat::BOOL GetHfeMediumSize(CallContext& ctx, plat::HANDLE osHandle, std::int64_t* size,
                            MediumHandle& handle);
// Drops the handle's HFE state (null afterwards).
void FreeHfeImageState(CallContext& ctx, MediumHandle& handle);

} // namespace qorv
