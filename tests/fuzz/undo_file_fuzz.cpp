// The undo file of a change in place, as the next start reads it, in either
// layout: whatever it holds, the parse names a file and keeps no more
// ranges, and no more sums of a write's pieces, than the bytes hold.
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
  for (const UndoContents::Range& range : undo.ranges) {
    kept += range.bytes.size() + 4 * range.sums.size() + 20;
    // A write is checked by as many sums as it has pieces; a cut by none.
    if (undo.checked)
      QORV_FUZZ_CHECK(range.sums.size() == (range.kind == UndoKind::Write
                                                ? CountUndoPieces(range.at, range.length, range.before)
                                                : 0));
  }
  QORV_FUZZ_CHECK(kept <= size);
}
