// The undo file of a file changed in place (platform/in_place_journal.h):
// what it holds, and putting the file back from it, as the change's own
// rollback and the next start after a killed run do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qorv::plat {

// The layout: "QORVUNDO", the file's size (two 32-bit halves), the length of
// its host path and the path, the header's sum; then per kept range "KEPT",
// its offset (two halves), its length, the bytes and the range's sum. A kill
// leaves at worst the last range cut; a cut range was never written over,
// since the write waits for its range to be flushed.
inline constexpr char kUndoMagic[] = "QORVUNDO";
inline constexpr char kUndoRangeMagic[] = "KEPT";
inline constexpr std::size_t kUndoRangeHead = 16;
// The sum (FNV-1a) that closes the header and each range.
std::uint32_t UndoSum(std::span<const std::uint8_t> bytes);

// What an undo file holds: the path of the file it belongs to, that file's
// size at the start, and the kept ranges in the order they were kept (a
// record cut by a kill ends the list).
struct UndoContents {
  std::string hostPath;
  std::uint64_t size = 0;
  struct Range {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Range> ranges;
};
bool ParseUndoFile(std::span<const std::uint8_t> bytes, UndoContents* out);
// The same, read from the undo file at a host path.
bool ReadUndoFile(const std::string& undoHostPath, UndoContents* out);

// Puts back the file an undo file belongs to and removes the undo file.
// `restored` receives that file's host path. False when the undo file is
// not one or the file can not be written: both stay as they are.
bool RestoreFromUndoFile(const std::string& undoHostPath, std::string* restored);

} // namespace qorv::plat
