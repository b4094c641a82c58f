#include "filesys/fs_generation.h"

namespace qorv {

ResultRecord GenerateFileSystem(CallContext&, int, int, int, ImageType, LocationRecord, int, std::uint64_t,
                                const char*, const PhysicalConfiguration*, const std::uint64_t*, std::int32_t*,
                                SizeModelGroupArray*, SizeModelGroupArray*, SizeModelGroupArray*, std::int32_t*,
                                std::int32_t*, std::uint64_t*, std::int32_t*, std::int32_t*, std::uint64_t*,
                                std::int32_t*, std::int32_t*, std::int32_t*, std::span<std::uint8_t>,
                                PhysicalConfiguration*, EiiFileSystemMeta*, int, int, int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "GenerateFileSystem");
  return r;
}

} // namespace qorv
