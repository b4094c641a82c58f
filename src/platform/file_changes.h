// The changes in place of this run as the file handles carry them
// (platform/in_place_change.h), for the layer's own use. A change keeps its
// file open through a handle of its own, which carries the change's undo
// file, and so does every handle of the file open for writing: those open
// when the change begins, and those opened while it is open. A write or a
// cut through a handle that carries an open change keeps what it covers in
// that undo file first; no table of changes is asked on the way. A new
// handle, or a new change, finds what this run does with a file on the
// file's other handles.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/win_types.h"

namespace qorv::plat {

// The undo file of an open change, as the file's handles carry it.
class UndoKeeper {
public:
  UndoKeeper(int undoFd, std::string undoWindows) : undoFd_(undoFd), undoWindows_(std::move(undoWindows)) {}
  UndoKeeper(const UndoKeeper&) = delete;
  UndoKeeper& operator=(const UndoKeeper&) = delete;

  // Keeps what the open file `fd` holds where `written` is about to be
  // written at `at` (with a null `written`, behind its new end at `at`),
  // flushed, before the write or the cut goes on. False when it could not
  // be kept; true, keeping nothing, once the change has ended.
  bool Keep(int fd, std::uint64_t at, const std::span<const std::uint8_t>* written);
  // A write or cut that Keep let go has reached the file (or failed part
  // way): the undo file is marked younger than it, so that the next start
  // tells the change's own writes from a later one of someone else's.
  void Touch();
  // Whether anything was kept since the change began.
  bool written() const;
  // The Windows error of the first keep that failed (an undo file that could
  // not grow), 0 while none did.
  DWORD keepError() const;
  // The change ended: nothing more is kept (the undo file is the change's to close).
  void End();

private:
  mutable std::mutex lock_;
  int undoFd_ = -1;
  std::string undoWindows_; // for a test's faults of the undo file's calls
  bool written_ = false;
  DWORD keepError_ = 0;
};

// What this run does with the file of that status: nothing, changes it in
// place, or holds it for several changes (InPlaceHold).
enum class FileInRun { Nothing, Changed, Held };
FileInRun FileInThisRun(const struct stat& st);

// The handle of its own through which a change (with its keeper) or a hold
// (with none) keeps the file `fd` has open; the handle holds a duplicate of
// `fd`, which shares its lock. A change's keeper goes on every handle of the
// file open for writing at once. Closed with CloseHandle.
HANDLE OpenChangeHandle(int fd, const std::shared_ptr<UndoKeeper>& keeper);

} // namespace qorv::plat
