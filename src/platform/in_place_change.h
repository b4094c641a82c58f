// A file changed where it lies (a bank written into, renamed in or deleted
// from a hard-disk image): before a write reaches the file, the bytes it
// covers are kept in an undo file beside it (platform/undo_file.h) and flushed
// there, with a check of the bytes the write puts there. The change ends
// with Commit (the file flushed, the undo file removed) or RollBack (the
// kept bytes put back, the last first, the file cut to its old size,
// flushed, the undo file removed). A run killed on the way leaves the undo
// file, noted in its pending-files journal; the next start, or the next
// change or open of the file (WorkOffUndoFileBeside), puts the file back
// from it when it is still the file the undo file was made for
// (platform/undo_file.h). While a change is open the file and its undo file
// are locked: another program neither puts back nor changes the file. The
// change rides on the file's handles of this run (platform/file_changes.h):
// a write through any of them keeps what it covers first, and one the undo
// file can not keep is not made (ERROR_WRITE_FAULT).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/undo_file.h"
#include "platform/win_types.h"

namespace qorv::plat {

class UndoKeeper;

class InPlaceChange {
public:
  InPlaceChange() = default;
  InPlaceChange(const InPlaceChange&) = delete;
  InPlaceChange& operator=(const InPlaceChange&) = delete;
  // A change neither committed nor rolled back is rolled back.
  ~InPlaceChange();

  // Why Begin kept nothing.
  enum class Refused {
    None,        // started; or nothing to keep (a file held in memory, or not a file)
    Nested,      // a change of this run keeps the file's bytes already
    PutBack,     // an earlier change that did not finish was put back: what the caller read may be stale
    Stays,       // an earlier change's undo file stands, and the file could not be put back from it yet
    NotThatFile, // an undo file stands that was not made for this file as it is, or can not be used
    InUse,       // another program is changing the file
    NoUndoFile,  // the undo file could not be made (error())
    NoJournal,   // the change could not be noted in the run's journal (error())
  };
  // Starts keeping the bytes of the existing file `windowsPath`. False when
  // nothing is kept; refused() says why, and for all but None and Nested
  // the caller must not write.
  bool Begin(const std::string& windowsPath);
  // The file flushed and the undo file removed; false when the flush
  // fails: the change stays open, to be rolled back.
  bool Commit();
  // The file as it was; false when that fails: the undo file stays for the
  // next start.
  bool RollBack();

  bool active() const { return fd_ >= 0; }
  Refused refused() const { return refused_; }
  // The Windows error of NoUndoFile and NoJournal.
  DWORD error() const { return error_; }
  // Whether any write reached the file since Begin.
  bool written() const;
  // The Windows error of the first write that was not made because the undo
  // file could not keep what it covers (a full disk), 0 when none was.
  DWORD keepError() const;
  // The Windows path of the undo file (its host path where no drive holds it).
  const std::string& undoPath() const { return undoWindows_; }

private:
  bool Refuse(Refused why, DWORD error = 0);
  bool MakeUndoFile();
  void Finish();
  void CloseFile();

  std::string windows_, host_, undoWindows_, undoHost_;
  int fd_ = -1;     // the undo file, locked
  int fileFd_ = -1; // the file, locked
  // The change as the file's handles carry it (platform/file_changes.h),
  // and the handle of the change's own that they find it on.
  std::shared_ptr<UndoKeeper> keeper_;
  HANDLE fileHandle_ = INVALID_HANDLE_VALUE;
  Refused refused_ = Refused::None;
  DWORD error_ = 0;
  DWORD keepError_ = 0; // of the change that ended
};

// A file held by this run for several changes in place one after another
// (banks removed or renamed one by one, each its own change): locked from
// Begin until it is released, so that another program neither changes the
// file nor puts it back between them, nor between the reading of the file
// (its bank index) and the first of them. An earlier change that did not
// finish is worked off first, as InPlaceChange::Begin does, and refused the
// same way; the changes of the file begun while it is held keep its lock.
class InPlaceHold {
public:
  InPlaceHold() = default;
  InPlaceHold(const InPlaceHold&) = delete;
  InPlaceHold& operator=(const InPlaceHold&) = delete;
  ~InPlaceHold();

  // False when nothing is held: for all but None the caller must not write.
  // A file this run holds or changes already is not held again (None).
  bool Begin(const std::string& windowsPath);
  void Release();
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  InPlaceChange::Refused refused() const { return refused_; }
  // The Windows path of the file's undo file.
  const std::string& undoPath() const { return undoWindows_; }

private:
  HANDLE handle_ = INVALID_HANDLE_VALUE; // the file, locked: a handle of its own that the changes find
  InPlaceChange::Refused refused_ = InPlaceChange::Refused::None;
  std::string undoWindows_;
};

// What an open of the existing file `windowsPath` found beside it: the undo
// file of a change of the file that did not finish (the file's own, links
// resolved, as Begin keeps it), worked off with the checks of the next
// start whatever the journal says. A change still going, this run's own or
// another program's, is left to it (InUse); Gone when no undo file stands
// there, or the path names no file of a drive.
struct UndoBeside {
  UndoOutcome outcome = UndoOutcome::Gone;
  std::string undoPath; // Windows path (its host path where no drive holds it)
};
UndoBeside WorkOffUndoFileBeside(const std::string& windowsPath);

// Whether another program holds the existing file `windowsPath` for a
// change of its own (an InPlaceChange or InPlaceHold of its run): a file
// that must then not be replaced whole under it. A change or hold of this
// run is no bar.
bool ChangedByAnotherProgram(const std::string& windowsPath);


} // namespace qorv::plat
