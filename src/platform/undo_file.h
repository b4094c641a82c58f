// The undo file of a file changed in place (platform/in_place_change.h):
// what it holds, and putting the file back from it, as the change's own
// rollback and the next start after a killed run do. The next start acts
// only on the file beside the undo file (whose name is the file's with
// kUndoSuffix after it), and only when that file is the one the undo file
// was made for and holds, at every place a write of the change reached, the
// bytes it held before or the ones the write put there; otherwise both stay
// as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace qorv::plat {

// The layout (numbers little-endian): "QORVUND2", the file's size (64 bits),
// its device and inode (64 bits each), its birth time (64-bit seconds,
// 32-bit nanoseconds; both 0 where the host keeps none), the length of its
// host path and the path, the header's sum. Then one record per write or cut
// of the file, in their order: "KEP2", the kind (1 a write, 2 a cut of the
// file at the offset), the offset, the file's size before, the write's
// length (64 bits each; 0 for a cut), the length of the kept bytes (32 bits)
// and the bytes the file held there, the sum of the bytes the write put in
// each of its pieces (see UndoPieces), and the record's sum. A kill leaves at
// worst the last record cut; a cut record was never acted on, since the write
// waits for its record to be flushed.
//
// The undo files of earlier versions, "QORVUNDO" with "KEPT" records of the
// offset, length and kept bytes, are read too, but name no file and keep no
// checks: the next start does not put anything back from them.
inline constexpr char kUndoMagic[] = "QORVUND2";
inline constexpr char kUndoRangeMagic[] = "KEP2";
inline constexpr char kUndoMagicBefore[] = "QORVUNDO";
inline constexpr char kUndoRangeMagicBefore[] = "KEPT";
inline constexpr std::size_t kUndoHead = 48;      // the header up to the path
inline constexpr std::size_t kUndoRangeHead = 36; // a record up to its kept bytes
inline constexpr std::uint64_t kUndoBlock = 512;  // a write is checked piece by piece
// The sum (FNV-1a) that closes the header and each record, and checks a piece.
std::uint32_t UndoSum(std::span<const std::uint8_t> bytes);

enum class UndoKind : std::uint32_t { Write = 1, Cut = 2 };

// The pieces of a write of `length` bytes at `at` to a file of `before`
// bytes: cut at every multiple of kUndoBlock and at the file's old end, so
// that a write torn by a kill or a power cut leaves each piece old or new.
std::uint64_t CountUndoPieces(std::uint64_t at, std::uint64_t length, std::uint64_t before);
struct UndoPiece {
  std::uint64_t from = 0, to = 0;
};
std::vector<UndoPiece> UndoPieces(std::uint64_t at, std::uint64_t length, std::uint64_t before);

// What an undo file holds: the file it was made for, that file's size at the
// start, and the records in the order they were kept (a record cut by a kill
// ends the list).
struct UndoContents {
  bool checked = false; // the present layout: with the file's identity and the checks of the writes
  std::string hostPath; // where the file was when the change began
  std::uint64_t size = 0;
  FileIdentity file;    // device, inode and birth time
  struct Range {
    UndoKind kind = UndoKind::Write;
    std::uint64_t at = 0;
    std::uint64_t before = 0; // the file's size before
    std::uint64_t length = 0; // of the write
    std::vector<std::uint8_t> bytes; // what the file held there
    std::vector<std::uint32_t> sums; // of the write's pieces
  };
  std::vector<Range> ranges;
};
bool ParseUndoFile(std::span<const std::uint8_t> bytes, UndoContents* out);
// The header of a new undo file of the open file `fd` found at `hostPath`.
std::vector<std::uint8_t> UndoFileHead(int fd, const std::string& hostPath);
// The record of a write of `written` at `at` (of a cut at `at` when null),
// with the bytes the open file `fd` holds there; false when they can not be read.
bool UndoRecord(int fd, std::uint64_t at, const std::span<const std::uint8_t>* written,
                std::vector<std::uint8_t>* out);

// Whether the open file holds, at every place a record covers, the bytes of
// the change (old ones, or those a write put there) and a size the change
// gives it: with `onlyOld`, whether it holds the old ones everywhere.
bool HoldsChange(int fd, const UndoContents& undo, bool onlyOld = false);
// The kept bytes back into the open file, the last first, its old size and
// a flush; false when a call fails.
bool PutBack(int fd, const UndoContents& undo);
// The undo file open as `undoFd` marked as younger than every write of its
// change so far (its times set to now): called after each of them.
void TouchUndoFile(int undoFd);
// The mode bits an undo file may have: those it is made with, less a mask.
inline constexpr unsigned kUndoFileMode = 0644;

// What the next start did with an undo file.
enum class UndoOutcome {
  Gone,          // no undo file stands there (finished after all)
  PutBack,       // the file was put back and the undo file removed
  NothingKept,   // the undo file kept no bytes (the change wrote nothing): removed
  InUse,         // another program is changing the file: both left
  Missing,       // no file beside the undo file: both left
  NotPlainFile,  // the file beside it, or the undo file, is a link, device or pipe: both left
  NotThatFile,   // the file is not the one the undo file was made for, or holds other bytes: both left
  Unreadable,    // not an undo file QORV can use (another layout, or cut before its end): both left
  NotWritten,    // the file could not be written: both left, the file perhaps part put back
  WrittenSince,  // the file was written after the change's last write (a backup copied over it): both left
  NotOwn,        // the undo file is not one QORV made for the file's owner (another user's, say): both left
};
struct UndoWorkOff {
  UndoOutcome outcome = UndoOutcome::Gone;
  std::string fileHost; // the file beside the undo file
};
// The undo file of a file is named as the file with this after it.
inline constexpr char kUndoSuffix[] = ".undo";
// The file beside an undo file (its path without kUndoSuffix), or "" when
// the path is not of that form.
std::string FileBesideUndoFile(const std::string& undoHostPath);
// Works off the undo file at a host path with every check above; the undo
// file and the file beside it are locked while it does. An undo file is
// used only where it is one QORV makes: a plain file of the file's owner
// (or of the system's) that no one else may write; and only on
// a file that nobody wrote after the change's last write, which touches the
// undo file (TouchUndoFile): a file changed later than its undo file was
// written by someone else. A caller that holds
// the file beside it open for writing, and locked, passes it as `fileFd`.
UndoWorkOff WorkOffUndoFile(const std::string& undoHostPath, int fileFd = -1);

} // namespace qorv::plat
