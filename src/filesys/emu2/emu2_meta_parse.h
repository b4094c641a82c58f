// The reader of the on-disk meta area of an Emulator II hard disk: the
// directory, the defect list and the configuration table, checked strictly,
// with the count of unreferenced non-zero byte groups that ranks candidates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/emu2/emu2_meta.h"

namespace qorv {

// extent 0 directory only, 1 also the defect list and configuration table,
// 2 also the defect list. generationMode 0 never builds a default, 1 where
// the area is invalid, 2 always. validity 1 valid, 0 directory invalid, 2
// defect list invalid; generationKind 0 none, 1 whole record, 2 directory.
struct EiiMetaParse {
  int extent = 1;
  int generationMode = 0;
  int bankCount = 46;
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
};
struct EiiMetaParseOutputs {
  EiiFileSystemMeta* meta = nullptr;
  std::int32_t* validity = nullptr;
  std::int32_t* generationKind = nullptr;
  std::int32_t* strayCount = nullptr;
};
// Never fails on the bytes: every structural fault is a validity.
ResultRecord ParseEiiMetaArea(CallContext& ctx, const EiiMetaParse& parse, const EiiMetaParseOutputs& outputs);

} // namespace qorv
