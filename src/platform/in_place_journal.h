// A file changed where it lies (a bank written into, renamed in or deleted
// from a hard-disk image): before a write reaches the file, the bytes it
// covers are kept in an undo file beside it ("<name>.undo") and flushed
// there. The change ends with Commit (the file flushed, the undo file
// removed) or RollBack (the kept bytes put back, the last first, the file
// cut to its old size, flushed, the undo file removed). A run killed on the
// way leaves the undo file, noted in its pending-files journal; the next
// start puts the file back from it. A write the undo file can not keep is
// not made (ERROR_WRITE_FAULT).
#pragma once

#include <cstdint>
#include <string>

namespace qorv::plat {

class InPlaceChange {
public:
  InPlaceChange() = default;
  InPlaceChange(const InPlaceChange&) = delete;
  InPlaceChange& operator=(const InPlaceChange&) = delete;
  // A change neither committed nor rolled back is rolled back.
  ~InPlaceChange();

  // Starts keeping the bytes of the existing file `windowsPath`. False when
  // nothing is kept: a change of this run keeps them already, or the undo
  // file can not be made; or an earlier run's undo file stands beside it
  // (earlier() says whether the file was put back from it): then what the
  // caller read of the file may be stale, and it must not write.
  bool Begin(const std::string& windowsPath);
  // The file flushed and the undo file removed; false when the flush
  // fails: the change stays open, to be rolled back.
  bool Commit();
  // The file as it was; false when that fails: the undo file stays for the
  // next start.
  bool RollBack();

  bool active() const { return fd_ >= 0; }
  enum class EarlierChange { None, PutBack, Stays };
  EarlierChange earlier() const { return earlier_; }
  // Whether any write reached the file since Begin.
  bool written() const { return written_; }
  // The Windows path of the undo file.
  const std::string& undoPath() const { return undoWindows_; }

private:
  void Finish();

  std::string windows_, host_, undoWindows_, undoHost_;
  int fd_ = -1;
  bool written_ = false;
  EarlierChange earlier_ = EarlierChange::None;
};

// Whether any change is open (a cheap test before every write).
bool AnyChangeInPlaceOpen();
// Called by the file calls: keeps the `length` bytes at `at` of the open
// file `fd` when a change of that file is open. False when they could not
// be kept.
bool KeepBytesBeforeChange(int fd, std::uint64_t at, std::uint64_t length);

} // namespace qorv::plat
