// The Emulator II hard-disk screen that the preference menus open: the
// physical configurations. It shows "<name> is not available yet." as a
// warning (4991 'W') on the result screen, answers
// status 2 and returns the screen it was given.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "filesys/drive_info.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// The list of physical configurations for viewing, editing and choosing one
// for a target. Every pointer may be null. *chosen the identifier (0..5, -1
// the source's or none), *shown 1 when something was shown, *status 1 done,
// 0 left, 2 a failure.
EventObject* ShowPhysicalConfigurationList(CallContext& ctx, EventObject* current, int* depth, int mode,
                                           int noUpdate, int packedOptions, int skip, LocationRecord* target,
                                           DriveInfo* targetDrive, std::int64_t* targetSize, int titleImageType,
                                           int sourceImageType, int* bankCount, int layoutFlag,
                                           int preselectedId, PhysicalConfiguration* sourceConfiguration,
                                           int* chosen, int* shown, int* status);

// Adds the selected disk, image or operating-system file to the default
// hard-disk configurations (the "ToConfig" action). *status 1 done, 0 left,
// 2 a failure.
EventObject* AssignSelectionToConfiguration(CallContext& ctx, EventObject* current, int* depth, int* status);

} // namespace qorv
