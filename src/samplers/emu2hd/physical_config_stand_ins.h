// The choice of the Emulator II physical configuration for an operating
// system copied to an Emulator II hard disk, which waits for the Emulator II
// hard-disk screens. Other targets need no configuration: they get index -1
// and go on.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/drive_info.h"
#include "prefs/pref_records.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

struct PhysicalConfigurationChoice {
  int sourceImageType = 0;
  int targetImageType = 0;
  OsInfo source;
  LocationRecord target;
  const DriveInfo* drive = nullptr; // the chosen drive of a physical target, or null
};

// *status 1 with *configIndex, 2 failed. A failure that this call could not
// show comes back in *unshown (may be null) for the caller to show.
EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth,
                                         const PhysicalConfigurationChoice& choice, int* configIndex,
                                         ResultRecord* unshown, int* status);

} // namespace qorv
