#include "platform/base.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <map>
#include <unistd.h>

#include "base/result_record.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {
thread_local DWORD g_lastError = 0;
bool g_throwOnExit = false;
void (*g_exitCleanup)() = nullptr;

struct HandleTable {
  std::map<HANDLE, std::unique_ptr<HandleObject>> objects;
};
HandleTable& Handles() {
  static HandleTable table;
  return table;
}
} // namespace

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD error) { g_lastError = error; }
unsigned LastErrorReason() { return SplitAppErrorValue(g_lastError); }

DWORD WindowsErrorFromErrno(int err, bool parentMissing) {
  switch (err) {
  case 0: return ERROR_SUCCESS;
  case ENOENT: return parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
  case ENOTDIR: return ERROR_PATH_NOT_FOUND;
  case EACCES:
  case EPERM:
  case EISDIR: return ERROR_ACCESS_DENIED;
  case EEXIST: return ERROR_FILE_EXISTS;
  case EROFS: return ERROR_WRITE_PROTECT;
  case ENOSPC: return ERROR_DISK_FULL;
  case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
  case EBUSY: return ERROR_SHARING_VIOLATION;
  case ENXIO: return ERROR_NOT_READY;
  case EINVAL: return ERROR_INVALID_PARAMETER;
  case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
  default: return ERROR_GEN_FAILURE;
  }
}

BOOL FailWithErrno(int err, bool parentMissing) {
  SetLastError(WindowsErrorFromErrno(err, parentMissing));
  return FALSE;
}

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HANDLE RegisterHandle(std::unique_ptr<HandleObject> object) {
  HandleTable& table = Handles();
  // Reuse the lowest free number, as small handles make traces readable.
  HANDLE h = 1;
  while (table.objects.count(h) != 0) ++h;
  table.objects[h] = std::move(object);
  return h;
}

HandleObject* LookupHandle(HANDLE handle) {
  HandleTable& table = Handles();
  auto it = table.objects.find(handle);
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

BOOL CloseHandle(HANDLE handle) {
  HandleTable& table = Handles();
  auto it = table.objects.find(handle);
  if (it == table.objects.end()) return FailWith(ERROR_INVALID_HANDLE);
  const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::CloseHandle, handle);
  testing::ForgetOpenedHandle(handle);
  bool ok = it->second->Close();
  table.objects.erase(it);
  // An injected failure still closes: a failed close leaves no handle behind either.
  if (hit.fires) return FailWith(hit.error);
  return ok ? TRUE : FALSE;
}

std::size_t CountOpenHandles() { return Handles().objects.size(); }

void VisitHandleObjects(const std::function<void(HandleObject&)>& visit) {
  for (auto& [handle, object] : Handles().objects) visit(*object);
}

unsigned SetErrorMode(unsigned) { return 0; }

void SetExitCleanup(void (*cleanup)()) { g_exitCleanup = cleanup; }

namespace {

// The heap's first room, taken at once and backed by 2 MB pages where the
// host has them: a conversion touches tens of MB of it, and a fault for each
// 4 KB page cost more than what was done in many of them. The room stays
// below the free top the heap keeps (64 MB), so that no trim gives it back;
// the pad is the default again after it, which the heaps of other threads
// are made with too.
void TakeHeapRoomInLargePages() {
  constexpr int kRoom = 48 << 20;
  constexpr int kDefaultPad = 128 * 1024;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  static_cast<void>(::mallopt(M_TOP_PAD, kRoom));
  const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // More than the top can hold at the start: the heap grows, by the room.
  void* volatile probe = std::malloc(std::size_t{1} << 20);
  static_cast<void>(::mallopt(M_TOP_PAD, kDefaultPad));
  std::free(probe);
  const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t from = (before + kLargePage - 1) & ~(kLargePage - 1);
  // Only advice: where the host has no such pages, nothing changes.
  if (before != ~std::uintptr_t{0} && after > from)
    static_cast<void>(::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE));
}

} // namespace

void KeepFreedMemoryForReuse() {
  static_cast<void>(::mallopt(M_MMAP_THRESHOLD, 32 << 20));
  static_cast<void>(::mallopt(M_TRIM_THRESHOLD, 64 << 20));
  TakeHeapRoomInLargePages();
}

namespace {
volatile std::sig_atomic_t g_interrupt = 0;
void (*volatile g_signalSafeCleanup)() = nullptr;
int g_wakePipe[2] = {-1, -1};

void OnInterruptSignal(int sig) {
  if (g_interrupt != 0) {
    // Asked twice: the program is not at a key read; end it now.
    if (g_signalSafeCleanup != nullptr) g_signalSafeCleanup();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_interrupt = sig;
  if (g_wakePipe[1] >= 0) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_wakePipe[1], &byte, 1);
    errno = saved;
  }
}
} // namespace

void WatchInterruptSignals(void (*signalSafeCleanup)()) {
  g_signalSafeCleanup = signalSafeCleanup;
  if (g_wakePipe[0] < 0 && pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  for (const int sig : {SIGINT, SIGTERM}) {
    struct sigaction sa {};
    sa.sa_handler = &OnInterruptSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: a waiting key read wakes up
    sigaction(sig, &sa, nullptr);
  }
  // A parent may start us with these blocked (the mask is inherited):
  // they would never arrive, and the program could not be stopped.
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &watched, nullptr);
}

int InterruptWakeDescriptor() { return g_wakePipe[0]; }

void DrainInterruptWake() {
  if (g_wakePipe[0] < 0) return;
  char bytes[16];
  while (read(g_wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

void ThrowIfInterrupted() {
  const int sig = g_interrupt;
  if (sig == 0) return;
  g_interrupt = 0;
  throw ProcessInterrupted{sig};
}

namespace testing {
void NoteInterruptSignal(int signal) { g_interrupt = signal; }
} // namespace testing

void ExitProcess(int status) {
  if (g_throwOnExit) throw ProcessExit{status};
  if (g_exitCleanup != nullptr) g_exitCleanup();
  std::exit(status);
}

namespace testing {
void ThrowOnExit(bool enable) { g_throwOnExit = enable; }
} // namespace testing

} // namespace qorv::plat
