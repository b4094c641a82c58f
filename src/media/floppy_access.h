// Preparing a PC floppy drive for sampler-format access through the floppy
// controller driver, before a sampler floppy in it is read or written.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// 1 when the device record marks a floppy drive served by the driver (its
// prepared flag, the second flag byte).
int NeedsSamplerFloppyAccess(CallContext& ctx, const DeviceRecord& device);
// Prepares the drive; on success the device record is marked as prepared.
// No driver is served here: this only marks the record.
ResultRecord PrepareSamplerFloppyAccess(CallContext& ctx, DeviceRecord* device);

} // namespace qorv
