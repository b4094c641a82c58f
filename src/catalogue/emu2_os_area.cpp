/*
 * Works out in 64-bit bytes where the bank slots and the spare sectors behind them end, and
 * converts to sectors or to int only when storing each result.
 */
#include "catalogue/emu2_os_area.h"

#include <cstdint>

namespace qorv {

namespace {

// File-system values of the Emulator II hard disk.
constexpr std::int64_t kBankBytes = 485888;
constexpr std::int64_t kBankAreaStart = 75264;
constexpr std::int64_t kSectorBytes = 512;
constexpr std::int64_t kSpareSectors = 126;

int ToSectorsIf(int sectorFlag, std::int64_t bytes) {
  // Adding 511 first rounds a started sector up: 75264 bytes are 147 sectors, 75265 bytes are 148.
  if (sectorFlag == 1) return static_cast<int>((bytes + kSectorBytes - 1) / kSectorBytes);
  return static_cast<int>(bytes);
}

} // namespace

ResultRecord GetEiiBankOffsets(CallContext&, int diskChoice, int sectorFlag, int startFlag,
                               int* bankAreaEnd, int* spareEnd, int* bankAreaEndAgain) {
  const std::int64_t banks = (diskChoice == 0 || diskChoice == -1) ? 23 : 46;
  const std::int64_t end = banks * kBankBytes + (startFlag == 1 ? kBankAreaStart : 0);
  // The spare end builds on the bank end, so startFlag moves both. With 23 banks, startFlag 1 and
  // sectors, the ends are 21974 and 22100.
  const std::int64_t spare = end + kSpareSectors * kSectorBytes;
  if (bankAreaEnd != nullptr) *bankAreaEnd = ToSectorsIf(sectorFlag, end);
  if (spareEnd != nullptr) *spareEnd = ToSectorsIf(sectorFlag, spare);
  if (bankAreaEndAgain != nullptr) *bankAreaEndAgain = ToSectorsIf(sectorFlag, end);
  return InitResultRecord();
}

} // namespace qorv
