/*
 * Fills a call table with this program's own functions and picks, on each request, between a table
 * found in the context and that default.
 */
#include "browse/drive_check_calls.h"

#include "base/service_registry.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "screen/overview_return.h"

namespace qorv {

DriveCheckCalls RealDriveCheckCalls() {
  DriveCheckCalls d;
  d.OpenDriveDevice = &qorv::OpenDriveDevice;
  d.UpdateOverviewReturnRequest = &qorv::UpdateOverviewReturnRequest;
  return d;
}

const DriveCheckCalls& DriveChecks(const CallContext& ctx) {
  // Built on the first call and kept for the whole run, so a returned reference to it stays valid.
  static const DriveCheckCalls real = RealDriveCheckCalls();
  const DriveCheckCalls* calls = FindService<DriveCheckCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

} // namespace qorv
