#include "filesys/pending_rename.h"

namespace qorv {

ResultRecord InitAkaiVolume(CallContext&, int, LocationRecord, int, const std::string&, BankReadingContext*,
                            std::span<std::uint8_t>) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "InitAkaiVolume");
  return r;
}

} // namespace qorv
