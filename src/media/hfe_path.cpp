// Until the HFE codec is in place the HFE path refuses every transfer: the
// caller sees a failed call with "not supported" and nothing is touched.
#include "media/hfe_path.h"

namespace qorv {

namespace {

plat::BOOL Unsupported() {
  plat::SetLastError(plat::ERROR_NOT_SUPPORTED);
  return plat::FALSE;
}

} // namespace

plat::BOOL ReadHfeMedium(CallContext&, plat::HANDLE, void*, plat::DWORD, plat::DWORD* bytesRead,
                         MediumHandle&) {
  if (bytesRead != nullptr) *bytesRead = 0;
  return Unsupported();
}

plat::BOOL WriteHfeMedium(CallContext&, plat::HANDLE, const void*, plat::DWORD,
                          plat::DWORD* bytesWritten, MediumHandle&) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  return Unsupported();
}

plat::BOOL SeekHfeMedium(CallContext&, plat::HANDLE, std::int64_t, std::int64_t*, plat::DWORD,
                         MediumHandle&) {
  return Unsupported();
}

plat::BOOL GetHfeMediumSize(CallContext&, plat::HANDLE, std::int64_t* size, MediumHandle&) {
  if (size != nullptr) *size = 0;
  return Unsupported();
}

void FreeHfeImageState(CallContext&, MediumHandle& handle) { handle.hfeState.reset(); }

} // namespace qorv
