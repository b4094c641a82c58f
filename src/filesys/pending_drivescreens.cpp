#include "filesys/pending_drivescreens.h"

#include "screen/result_screen.h"

namespace qorv {

ResultRecord GetDiskInformation(CallContext&, int, int, int, int, const AddressScheme&, int, int, int, DriveInfo*,
                                std::uint8_t*, BankReadingContext*, std::int32_t* status) {
  ResultRecord r;
  NotAvailableYet(r, "GetDiskInformation");
  if (status != nullptr) *status = 0;
  return r;
}

ResultRecord ScanDrives(CallContext&, int, char, int, int, int, int, char, int, int, int, DriveInfoList*,
                        DriveGroupList*, int* outCount, int, int, int, int) {
  ResultRecord r;
  NotAvailableYet(r, "ScanDrives");
  if (outCount != nullptr) *outCount = 0;
  return r;
}

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int, int,
                                      int*, int, int* status) {
  ResultRecord r;
  NotAvailableYetWarning(r, "ShowPartitionProfileList");
  current = ShowResultScreen(ctx, r, current, 0, depth);
  if (status != nullptr) *status = 2;
  return current;
}

} // namespace qorv
