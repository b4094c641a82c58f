#include "filesys/pending_drivescreens.h"

namespace qorv {

ResultRecord GetDiskInformation(CallContext&, int, int, int, int, const AddressScheme&, int, int, int, DriveInfo*,
                                std::uint8_t*, BankReadingContext*, std::int32_t* status) {
  ResultRecord r;
  NotAvailableYet(r, "GetDiskInformation");
  if (status != nullptr) *status = 0;
  return r;
}

} // namespace qorv
