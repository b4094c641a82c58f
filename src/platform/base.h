// Base of the platform layer: Windows-style scalar types, the thread's last
// error, handles and the process exit. Everything the rest of QORV asks of the
// operating system goes through qorv::plat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win_types.h"

namespace qorv::plat {

// The thread's last error. Any 32-bit value may be stored: QORV keeps its
// own error values there too.
DWORD GetLastError();
void SetLastError(DWORD error);
// The reason code of the system's messages: the code part (low 16 bits) of
// the last error.
unsigned LastErrorReason();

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
// Every open handle's object, for the layer's own look at them.
void VisitHandleObjects(const std::function<void(HandleObject&)>& visit);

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

// Memory freed stays with the process for the next allocations: blocks of
// up to 32 MB come from the heap, not each from the system, and up to 64 MB
// free at its top are kept. A conversion's buffers of a few MB, made and
// freed again for each sample and bank, took fresh pages (and their faults)
// each time. The heap's first 48 MB are taken at once and backed by large
// pages where the host has them.
void KeepFreedMemoryForReuse();

// SIGINT and SIGTERM end the program as leaving does: the first one is noted
// and the next key read or key check throws ProcessInterrupted, which the
// program entry catches to save and clean up; a second one while the first
// waits ends the process at once (after `signalSafeCleanup`, which may only
// use async-signal-safe calls).
struct ProcessInterrupted {
  int signal;
};
void WatchInterruptSignals(void (*signalSafeCleanup)());
// Throws ProcessInterrupted once for a noted signal; nothing otherwise.
void ThrowIfInterrupted();
// A descriptor that turns readable when a signal is noted, so that a wait
// for input wakes even when the signal came just before it began (-1 while
// signals are not watched); DrainInterruptWake empties it.
int InterruptWakeDescriptor();
void DrainInterruptWake();
namespace testing {
// Notes a signal as its handler does.
void NoteInterruptSignal(int signal);
} // namespace testing

namespace testing {
// From now on ExitProcess throws ProcessExit{status} instead of ending.
void ThrowOnExit(bool enable);
} // namespace testing

} // namespace qorv::plat
