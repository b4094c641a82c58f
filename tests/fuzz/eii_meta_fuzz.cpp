// The packed meta record of Emulator II hard disks as the index data keeps
// it: any 2048-byte block decodes or is refused, and what decodes packs
// again into a block that decodes to the same record.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "filesys/emu2/emu2_meta.h"
#include "fuzz/fuzz_target.h"

QORV_FUZZ_TARGET(eii_meta) {
  using namespace qorv;
  CallContext ctx;
  std::array<std::uint8_t, kEiiSystemBlockSize> block{};
  std::copy_n(data, std::min(size, block.size()), block.begin());
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = kEiiBankEntrySlots;
  if (!DecodeEiiFileSystemMeta(ctx, &m, block).ok()) return;
  QORV_FUZZ_CHECK(m.DefectCount >= 0 && m.DefectCount <= kEiiDefectSlots);
  QORV_FUZZ_CHECK(m.BadSectorCount >= 0 && m.BadSectorCount <= kEiiDefectSlots);
  std::array<std::uint8_t, kEiiSystemBlockSize> once{}, twice{};
  QORV_FUZZ_CHECK(EncodeEiiFileSystemMeta(ctx, m, &once).ok());
  EiiFileSystemMeta again = m;
  QORV_FUZZ_CHECK(DecodeEiiFileSystemMeta(ctx, &again, once).ok());
  QORV_FUZZ_CHECK(EncodeEiiFileSystemMeta(ctx, again, &twice).ok());
  QORV_FUZZ_CHECK(once == twice);
  QORV_FUZZ_CHECK(again.BadSectors == m.BadSectors);

}
