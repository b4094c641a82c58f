/*
 * Both services do no work: each answers a fresh result marked NotAvailableYet with its own name,
 * and leaves the buffer, context and bank slot output untouched.
 */
#include "filesys/pending_rename.h"

namespace qorv {

ResultRecord InitAkaiVolume(CallContext&, int, LocationRecord, int, const std::string&, BankReadingContext*,
                            std::span<std::uint8_t>) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "InitAkaiVolume");
  return r;
}

ResultRecord AddInitPresetBanks(CallContext&, int, LocationRecord, int, PhysicalConfiguration, const std::uint64_t*,
                                int*, int, int, int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "AddInitPresetBanks");
  return r;
}

} // namespace qorv
