// Formatting sampler floppy disks in a PC floppy drive, track by track,
// with the floppy controller driver switched to the sampler's media type
// where it serves the drive; then the empty bank or volume the sampler needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// The sector numbers of a cylinder's track: ten sectors, two sectors of skew
// per cylinder.
std::vector<std::uint16_t> GetFloppySectorOrder(int cylinder);

// Formats the floppy in the device's drive for the sampler type (0, 1 Emax,
// 3, 4 Emulator III family, 7 Akai S1000 with density 0 double, else high).
// Every handle opened is closed; after a failure the driver's write access
// and media type are switched back as far as they were switched.
ResultRecord FormatFloppyOmniflop(CallContext& ctx, DeviceRecord device, std::uint8_t samplerType,
                                  std::uint8_t density, const std::string& akaiVolumeName,
                                  BankReadingContext* akaiContext, const ProgressPart& progress);

} // namespace qorv
