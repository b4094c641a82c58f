// Probing one drive letter: what kind of drive it is, its bus, whether it is
// removable and holds a medium, the ids it reports and, for a floppy drive,
// whether the samplers' floppy formats are offered.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/drive_info.h"
#include "platform/device_setup.h"

namespace qorv {

// record (may be null) brings its location's slot and address scheme and
// receives the probed record on success; status (may be null) the probe
// status. A letter outside 'A'..'Z' fails with 1667 'F'.
ResultRecord ProbeDrive(CallContext& ctx, char letter, int checkFloppyMedia, DriveInfo* record,
                        std::int32_t* status);

// Walks the present device interfaces of a class (null: all classes) for the
// one with the device number and type and reads its removal policy (0 when
// none matched). 1 when the walk worked, whether or not one matched; ok (may
// be null) receives the same.
int EnumerateDiskDevices(CallContext& ctx, std::uint32_t deviceNumber, std::uint32_t deviceType,
                         const plat::GUID* interfaceClass, std::uint32_t* removalPolicy, int* ok);

// The device type and characteristics of an open device through the kernel
// library's volume query, looked up at run time; 1 on success.
int QueryVolumeDeviceInfo(CallContext& ctx, plat::HANDLE handle, std::uint32_t* deviceType,
                          std::uint32_t* characteristics);

} // namespace qorv
