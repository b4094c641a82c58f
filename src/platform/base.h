// Base of the platform layer: Windows-style scalar types, the thread's last
// error, handles and the process exit. Everything the rest of QORV asks of the
// operating system goes through qorv::plat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qorv::plat {

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using HANDLE = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

// Windows error numbers the layer sets.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_NOT_READY = 21;
inline constexpr DWORD ERROR_SECTOR_NOT_FOUND = 27;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_HANDLE_EOF = 38;
inline constexpr DWORD ERROR_BAD_NETPATH = 53;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_IO_DEVICE = 1117;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;

// The thread's last error. Any 32-bit value may be stored: QORV keeps its
// own error values there too.
DWORD GetLastError();
void SetLastError(DWORD error);

// The Windows error for an errno value. `parentMissing` turns ENOENT into 3.
DWORD WindowsErrorFromErrno(int err, bool parentMissing = false);
// Sets the last error from errno (or the given value) and returns FALSE, so
// that failing calls can end with `return FailWithErrno();`.
BOOL FailWithErrno(int err, bool parentMissing = false);
BOOL FailWith(DWORD error);

// Handles: small non-zero integers naming an object of the layer.
class HandleObject {
public:
  virtual ~HandleObject() = default;
  // Called by CloseHandle before the object is destroyed; false fails the close
  // and sets the last error itself.
  virtual bool Close() { return true; }
};

HANDLE RegisterHandle(std::unique_ptr<HandleObject> object);
// The object behind a handle, or nullptr (the last error is then 6).
HandleObject* LookupHandle(HANDLE handle);
template <class T> T* LookupHandleAs(HANDLE handle) {
  T* obj = dynamic_cast<T*>(LookupHandle(handle));
  if (obj == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return obj;
}
BOOL CloseHandle(HANDLE handle);
// Number of open handles: tests use it to see that nothing leaks.
std::size_t CountOpenHandles();

// Error mode of the process: has no meaning here.
unsigned SetErrorMode(unsigned mode);

// Ends the process with a status after restoring the terminal. In tests the
// exit hook turns it into a ProcessExit exception.
[[noreturn]] void ExitProcess(int status);

struct ProcessExit {
  int status;
};

// Called at exit before the process ends (the terminal backend restores the
// terminal through it).
void SetExitCleanup(void (*cleanup)());

namespace testing {
// From now on ExitProcess throws ProcessExit{status} instead of ending.
void ThrowOnExit(bool enable);
} // namespace testing

} // namespace qorv::plat
