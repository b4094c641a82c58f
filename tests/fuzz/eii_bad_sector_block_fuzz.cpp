// The bad-sector block of the additional cylinder: any 512 bytes read as a
// valid list of addresses inside the geometry or as not valid; the sorted
// form holds the block's order's addresses without repeats.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "filesys/emu2/emu2_detection_rating.h"
#include "fuzz/fuzz_target.h"

QORV_FUZZ_TARGET(eii_bad_sector_block) {
  using namespace qorv;
  CallContext ctx;
  std::array<std::uint8_t, 512> block{};
  std::copy_n(data, std::min<std::size_t>(size, block.size()), block.begin());
  const PhysicalFormat geometry{612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, 4, 1};
  BadSectorBlockList sorted, kept;
  QORV_FUZZ_CHECK(ParseBadSectorBlock(ctx, 0, geometry, block.data(), &sorted).ok());
  QORV_FUZZ_CHECK(ParseBadSectorBlock(ctx, 2, geometry, block.data(), &kept).ok());
  QORV_FUZZ_CHECK(sorted.valid == kept.valid);
  if (sorted.valid != 1) return;
  QORV_FUZZ_CHECK(kept.count <= 126 && sorted.count <= kept.count);
  const std::int64_t end = 612LL * 4 * 18 * 512;
  for (int i = 0; i < sorted.count; ++i) {
    QORV_FUZZ_CHECK(sorted.addresses[static_cast<std::size_t>(i)] >= 0 && sorted.addresses[static_cast<std::size_t>(i)] < end);
    if (i > 0) QORV_FUZZ_CHECK(sorted.addresses[static_cast<std::size_t>(i - 1)] < sorted.addresses[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kept.count; ++i)
    QORV_FUZZ_CHECK(std::find(sorted.addresses.begin(), sorted.addresses.begin() + sorted.count,
                              kept.addresses[static_cast<std::size_t>(i)]) != sorted.addresses.begin() + sorted.count);
}
