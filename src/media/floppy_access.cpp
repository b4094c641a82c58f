/*
 * Sets the prepared mark in a device record and tells whether a marked record's drive class or
 * kind needs sampler access.
 */
#include "media/floppy_access.h"

namespace qorv {

int NeedsSamplerFloppyAccess(CallContext&, const DeviceRecord& device) {
  return device.mediaVariant == 1 && (device.driveClass == 1 || device.kind == 1 || device.kind == 4)
             ? 1
             : 0;
}

ResultRecord PrepareSamplerFloppyAccess(CallContext&, DeviceRecord* device) {
  if (device != nullptr) device->mediaVariant = 1;
  return InitResultRecord();
}

} // namespace qorv
