#include "platform/undo_file.h"

#include <fcntl.h>

#include <cerrno>

#include "base/byte_access.h"
#include "platform/host_fs.h"

namespace qorv::plat {

namespace {

bool ReadWhole(const std::string& hostPath, std::vector<std::uint8_t>* out) {
  const int fd = host::Open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = host::Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      (void)host::Close(fd);
      return false;
    }
    if (n == 0) break;
    out->insert(out->end(), buffer, buffer + n);
  }
  return host::Close(fd) == 0;
}

// Puts the ranges back, the last first, and cuts the file to its old size.
bool PutBack(const UndoContents& undo) {
  const int fd = host::Open(undo.hostPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (auto it = undo.ranges.rbegin(); ok && it != undo.ranges.rend(); ++it)
    ok = host::Pwrite(fd, it->bytes.data(), it->bytes.size(), static_cast<off_t>(it->at)) ==
         static_cast<ssize_t>(it->bytes.size());
  ok = ok && host::Ftruncate(fd, static_cast<off_t>(undo.size)) == 0 && host::Fsync(fd) == 0;
  return host::Close(fd) == 0 && ok;
}

} // namespace

std::uint32_t UndoSum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 2166136261u;
  for (const std::uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
  return sum;
}

bool ParseUndoFile(std::span<const std::uint8_t> bytes, UndoContents* out) {
  ByteReader in(bytes);
  if (in.GetText(0, 8) != kUndoMagic) return false;
  UndoContents undo;
  undo.size = in.GetLe32(8) | static_cast<std::uint64_t>(in.GetLe32(12)) << 32;
  const std::uint32_t pathLength = in.GetLe32(16);
  if (pathLength == 0 || pathLength > 4096) return false;
  undo.hostPath = in.GetText(20, pathLength);
  const std::size_t head = 20 + std::size_t{pathLength};
  if (in.overrun() || in.GetLe32(head) != UndoSum(in.Sub(0, head))) return false;
  std::size_t at = head + 4;
  while (in.GetText(at, 4) == kUndoRangeMagic) {
    const std::uint64_t offset = in.GetLe32(at + 4) | static_cast<std::uint64_t>(in.GetLe32(at + 8)) << 32;
    const std::uint32_t length = in.GetLe32(at + 12);
    const std::span<const std::uint8_t> kept = in.Sub(at + kUndoRangeHead, length);
    if (in.overrun() || in.GetLe32(at + kUndoRangeHead + length) != UndoSum(in.Sub(at, kUndoRangeHead + length))) break;
    if (in.overrun()) break;
    undo.ranges.push_back({offset, std::vector<std::uint8_t>(kept.begin(), kept.end())});
    at += kUndoRangeHead + length + 4;
  }
  *out = std::move(undo);
  return true;
}

bool ReadUndoFile(const std::string& undoHostPath, UndoContents* out) {
  std::vector<std::uint8_t> bytes;
  return ReadWhole(undoHostPath, &bytes) && ParseUndoFile(bytes, out);
}

bool RestoreFromUndoFile(const std::string& undoHostPath, std::string* restored) {
  UndoContents undo;
  if (!ReadUndoFile(undoHostPath, &undo)) return false;
  if (restored != nullptr) *restored = undo.hostPath;
  if (!PutBack(undo)) return false;
  return host::Unlink(undoHostPath.c_str()) == 0;
}

} // namespace qorv::plat
