// The on-disk meta area of Emulator II hard disks: any bytes of any length
// parse to a validity of 0, 1 or 2, and a record comes back only when valid.
#include <cstddef>
#include <cstdint>

#include "filesys/emu2/emu2_meta_parse.h"
#include "fuzz/fuzz_target.h"

QORV_FUZZ_TARGET(eii_meta_area) {
  using namespace qorv;
  CallContext ctx;
  for (int extent = 0; extent <= 2; ++extent) {
    EiiFileSystemMeta m;
    std::int32_t validity = -1, kind = -1, stray = -1;
    QORV_FUZZ_CHECK(ParseEiiMetaArea(ctx, {.extent = extent, .generationMode = 0, .data = data, .length = size},
                                     {.meta = &m, .validity = &validity, .generationKind = &kind, .strayCount = &stray})
                        .ok());
    QORV_FUZZ_CHECK(validity == 0 || validity == 1 || validity == 2);
    QORV_FUZZ_CHECK(kind == 0 && stray >= 0);
    if (validity == 1) {
      QORV_FUZZ_CHECK(m.SlotCount == 23 || m.SlotCount == 46);
      QORV_FUZZ_CHECK(m.UsedBankCount >= 0 && m.UsedBankCount <= m.SlotCount);
      QORV_FUZZ_CHECK(m.DefectCount >= 0 && m.DefectCount <= 126);
      for (int i = 0; i < m.SlotCount; ++i)
        QORV_FUZZ_CHECK(m.BankEntries[static_cast<std::size_t>(i)].slot < 100);
    } else {
      QORV_FUZZ_CHECK(m.SlotCount == -1);
    }
  }
}
