#include "browse/drive_check_calls.h"
#include "browse/os_and_play_stand_ins.h"
#include "screen/overview_return.h"

namespace qorv {

DriveCheckCalls RealDriveCheckCalls() {
  DriveCheckCalls d;
  d.OpenDriveDevice = &qorv::OpenDriveDevice;
  d.UpdateOverviewReturnRequest = &qorv::UpdateOverviewReturnRequest;
  return d;
}

DriveCheckCalls& DriveChecks() {
  static DriveCheckCalls calls = RealDriveCheckCalls();
  return calls;
}

} // namespace qorv
