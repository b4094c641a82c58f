// Opens of raw device forms: what CreateFileA hands to the device open hook
// and to the COM port opener, and the handle object they return.
#pragma once

#include <functional>

#include "platform/base.h"
#include "platform/paths.h"

namespace qorv::plat {

// Opens of raw device forms ("\\.\X:", "\\.\COMn", other "\\.\name").
struct DeviceOpenRequest {
  ResolvedPath path; // form, drive or port, mapping
  DWORD desiredAccess = 0;
  DWORD shareMode = 0;
  DWORD creationDisposition = 0;
  DWORD flagsAndAttributes = 0;
};
// What a device open hook returns a handle to: ReadFile, WriteFile,
// SetFilePointer(Ex), GetFileSize(Ex) and FlushFileBuffers hand their work to
// it. Each call sets the last error itself when it fails.
class DeviceHandleObject : public HandleObject {
public:
  virtual BOOL Read(void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL Write(const void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL Seek(LONGLONG distance, DWORD moveMethod, LONGLONG* newPosition) = 0;
  virtual BOOL GetSize(LONGLONG* size) = 0;
  virtual BOOL Flush() { return TRUE; }
};

using DeviceOpenHook = std::function<HANDLE(const DeviceOpenRequest&)>;
// Installs the code that opens raw devices; an empty hook restores the default.
void SetDeviceOpenHook(DeviceOpenHook hook);
// The default: no device exists. 2 for unmapped drives, ports and other names,
// 5 for folder drives (no raw access to a folder), 21 for mapped device drives and ports.
HANDLE OpenDeviceWithoutDriver(const DeviceOpenRequest& request);

} // namespace qorv::plat
