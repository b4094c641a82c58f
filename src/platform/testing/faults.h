// Failures on demand, for tests: the Nth call of a kind on a drive or a path
// fails with a chosen Windows error, or a transfer stops short. The calls of
// the layer ask here before they do their work; with nothing armed that is
// one empty-list test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace qorv::plat::testing {

enum class FaultCall {
  ReadFile,
  WriteFile,
  FlushFileBuffers,
  CloseHandle,
  MoveFileExA,
  DeviceIoControl,
  CreateDirectoryA,
  SetFilePointer, // SetFilePointer and SetFilePointerEx
  GetFileSize,    // GetFileSize and GetFileSizeEx
  FindFirstFileA, // matched against the search pattern's full path
  CreateFileA,    // matched against the path opened; a failing open makes, opens and cuts nothing
  SetEndOfFile    // SetEndOfFile, and an open that empties a file that stands (CREATE_ALWAYS, TRUNCATE_EXISTING)
};

struct Fault {
  FaultCall call = FaultCall::WriteFile;
  // "X:" matches every path on drive X, the raw drive "\\.\X:" included;
  // anything else is a pattern ('*', '?') matched without regard to case
  // against the full Windows path a handle was opened by (for MoveFileExA
  // either name).
  std::string where;
  int nth = 1; // the nth matching call from now on fails; earlier ones work
  DWORD error = ERROR_GEN_FAILURE; // 0: the call succeeds, short (ReadFile, WriteFile)
  // ReadFile and WriteFile: bytes that really move before the call stops
  // (whole sectors on a raw drive); more than asked moves what was asked.
  DWORD transfer = 0;
  // The process ends at once when the fault fires, before the call does
  // anything: a writer killed at that point, for tests that fork one.
  bool kill = false;
  // The process stops (SIGSTOP) when the fault fires, and the call then goes
  // on as if nothing was armed: a program paused part way, for tests that
  // run a second one meanwhile.
  bool stop = false;
};

// Arms a fault; each fires once.
void InjectFault(const Fault& fault);
// The nth matching call fails with `error`, moving nothing.
void FailNthCall(FaultCall call, const std::string& where, int nth, DWORD error);
// The next `count` matching calls fail with `error`, then calls work again.
void FailNextCalls(FaultCall call, const std::string& where, int count, DWORD error);
// The nth write writes `kept` bytes and reports success with that count: a
// disk that filled up under the writer.
void ShortenNthWrite(const std::string& where, int nth, DWORD kept);
// The process ends (SIGKILL) at the nth matching call, before the call.
void KillAtNthCall(FaultCall call, const std::string& where, int nth);
// The process stops (SIGSTOP) at the nth matching call, before the call,
// which goes on once the process is continued.
void StopAtNthCall(FaultCall call, const std::string& where, int nth);
// Every call on the host that changes a file or folder under `hostRoot` (a
// write, a cut, a sync, a time set, a make, a link, a rename, a removal) is
// first named on the descriptor `fd` in one line "<what> <inode> <host
// path>\n", and then the process stops (SIGSTOP) until it is continued: a
// test that forks the run reads the files as they stand before each call,
// and knows what each sync made lasting. A negative `fd` ends it.
void TraceHostChanges(int fd, const std::string& hostRoot);
// The calls' side: `what` about to be done to the host path, or to the file
// open as `fd`.
bool TracingHostChanges();
void TraceHostChange(const char* what, const char* hostPath);
void TraceHostChangeOf(const char* what, int fd);
// Armed faults that have not fired yet.
std::size_t PendingFaults();
// While faults are armed a link is refused and its caller copies instead,
// call by call, so that a fault table meets the copy's calls; a test of what
// is done with the link itself (a batch's flushes and renames) lets links be
// made. ResetFaults ends it.
void LetLinksThroughFaults(bool let);
bool LinksLetThroughFaults();
// The threads a call starts only to wait on the host (flushes waiting
// together): after `started` more of them, every start fails as where the
// system has no room for another thread, until ResetFaults. The calls' side
// asks ThreadStartRefused before each start.
void RefuseThreadStartsAfter(int started);
bool ThreadStartRefused();
// Disarms every fault and forgets the paths of open handles' opens.
void ResetFaults();

// A small file system of its own, for tests of a full disk: the files under
// `hostRoot` (the drive's host folder) together hold at most `bytes`; a write
// past that writes what fits and fails with 112, as a full disk does; the
// free space asked of the drive is what is left; and no file of another
// drive is linked or renamed into it, or out of it. ResetFaults lifts it.
void LimitDriveRoom(char drive, const std::string& hostRoot, std::uint64_t bytes);
// Whether the drive has such a limit.
bool DriveRoomLimited(char drive);
// The room left on a limited drive (its limit less what its files hold),
// and its limit; false for a drive without one.
bool DriveRoom(char drive, std::uint64_t* left, std::uint64_t* limit);
// The room left on the drive an open handle was opened on; false where the
// drive has no limit or the handle is not known.
bool RoomLeftForHandle(HANDLE handle, std::uint64_t* left);

// The wave output calls that a test can make fail.
enum class WaveCall {
  GetDevCaps,
  Open,
  PrepareHeader,
  Write,
  UnprepareHeader,
  Pause,
  Restart,
  Reset,
  Close,
  GetVolume,
  SetVolume
};
// The next `count` calls of that kind answer `error` and do nothing.
void FailWaveCalls(WaveCall call, int count, DWORD error);

// ---- the calls' side -----------------------------------------------------

// What a call asked about: whether it fails, how, after moving how much.
struct FaultHit {
  bool fires = false;
  DWORD error = 0;
  DWORD transfer = 0;
};

// Remembers the full path and drive a handle was opened by (INVALID_HANDLE_VALUE is ignored).
void NoteOpenedHandle(HANDLE handle, const std::string& fullPath, char drive);
// Forgets it when the handle closes.
void ForgetOpenedHandle(HANDLE handle);
// Counts a call on an open handle and says whether it fails.
FaultHit CheckHandleCall(FaultCall call, HANDLE handle);
// Counts a call on one or two resolved paths and says whether it fails.
FaultHit CheckPathCall(FaultCall call, const std::string& fullPath, char drive,
                       const std::string& otherPath = {}, char otherDrive = 0);

// Counts a wave output call: the error it answers, 0 when it works.
DWORD CheckWaveCall(WaveCall call);

} // namespace qorv::plat::testing
