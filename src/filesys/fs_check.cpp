#include "filesys/fs_check.h"

#include "base/byte_access.h"

namespace qorv {

void CheckBlockChecksum(CallContext&, const std::uint8_t* block, std::uint8_t* computed, std::int32_t* ok) {
  std::uint32_t total = 0;
  bool match = false;
  if (block != nullptr) {
    ByteReader in(block, 512);
    for (std::size_t i = 0; i < 510; i += 2) total += in.GetLe16(i);
    match = in.GetU8(510) == (total & 0xFF) && in.GetU8(511) == ((total >> 8) & 0xFF);
  }
  if (computed != nullptr) {
    computed[0] = static_cast<std::uint8_t>(total & 0xFF);
    computed[1] = static_cast<std::uint8_t>((total >> 8) & 0xFF);
  }
  if (ok != nullptr) *ok = match ? 1 : 0;
}

} // namespace qorv
