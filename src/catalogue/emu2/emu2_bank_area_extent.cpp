#include "catalogue/emu2/emu2_bank_area_extent.h"

#include <cstdint>

#include "settings/preferences.h"

namespace qorv {

namespace {

// File-system values of the Emulator II hard disk: the size of a bank slot,
// the first byte of the first slot, and the sector size; behind the slots lie
// the spare sectors that take the place of bad ones.
constexpr std::int64_t kBankSlotBytes = 485888;
constexpr std::int64_t kFirstSlotByte = 75264;
constexpr std::int64_t kSectorBytes = 512;
constexpr std::int64_t kSpareSectors = 126;

int ToSectorsIf(int sectorFlag, std::int64_t bytes) {
  if (sectorFlag == 1) return static_cast<int>((bytes + kSectorBytes - 1) / kSectorBytes);
  return static_cast<int>(bytes);
}

} // namespace

ResultRecord GetEiiBankOffsets(CallContext&, int diskChoice, int sectorFlag, int startFlag,
                               EiiBankOffsets& offsets) {
  // The bank-slot counts of the two disk models are the fixed hard-disk settings.
  const std::int64_t banks = (diskChoice == 0 || diskChoice == -1) ? Prefs().EiiHdConstant1 : Prefs().EiiHdConstant2;
  const std::int64_t end = banks * kBankSlotBytes + (startFlag == 1 ? kFirstSlotByte : 0);
  const std::int64_t spare = end + kSpareSectors * kSectorBytes;
  offsets = {.bankAreaEnd = ToSectorsIf(sectorFlag, end), .spareEnd = ToSectorsIf(sectorFlag, spare),
             .bankAreaEndAgain = ToSectorsIf(sectorFlag, end)};
  return InitResultRecord();
}

} // namespace qorv
