/*
 * Clears its two result flags, then either succeeds with nothing done or fails with the
 * not-available result; the buffer is not written in either case.
 */
#include "samplers/emu2hd/os_configuration_stand_ins.h"

namespace qorv {

ResultRecord AdaptEiiOsToConfiguration(CallContext&, const OsInfo& os, std::int32_t length, int configIndex,
                                       std::uint8_t* buffer, const std::int64_t*, const std::int64_t*, int*,
                                       int* lengthMismatch, int* patched) {
  // Cleared ahead of the early return, so they read 0 after success as well.
  if (lengthMismatch != nullptr) *lengthMismatch = 0;
  if (patched != nullptr) *patched = 0;
  const bool hardDiskOs = os.modelIndex == 4 && os.osType == 9 && os.status == 1;
  ResultRecord r = InitResultRecord();
  if (buffer == nullptr || !hardDiskOs || configIndex == -1 || length == 0) return r;
  NotAvailableYet(r, "AdaptEiiOsToConfiguration");
  return r;
}

} // namespace qorv
