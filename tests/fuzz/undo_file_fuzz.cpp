// The undo file of a change in place, as the next start reads it: whatever
// it holds, the parse names a file and keeps no more ranges than the bytes
// hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_target.h"
#include "platform/undo_file.h"

QORV_FUZZ_TARGET(undo_file) {
  using namespace qorv::plat;
  UndoContents undo;
  if (!ParseUndoFile(std::span<const std::uint8_t>(data, size), &undo)) return;
  QORV_FUZZ_CHECK(!undo.hostPath.empty() && undo.hostPath.size() <= 4096);
  std::size_t kept = 0;
  for (const UndoContents::Range& range : undo.ranges) kept += range.bytes.size() + 20;
  QORV_FUZZ_CHECK(kept <= size);
}
