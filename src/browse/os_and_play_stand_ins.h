// The operating-system overview and the audio player, which the screen
// flows, the file details and the overview call. Each shows 4991 'W' (not
// available yet) and answers status 2. The detail pages and drive screens the
// flows reach are included for them.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "diskmgmt/bank_name_change.h"
#include "filesys/drive_info.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// ---- Detail pages and item lists -----------------------------------------------

// The operating-system overview of the selected disk, image or file.
EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int imageType, int reserved,
                                 int runNow, int waitMode, const char* title, ResultRecord* outResult,
                                 int* outState);

// ---- Playing -------------------------------------------------------------------

// Plays the WAV files, samples or banks selected on the nearest list.
EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               int* status);

} // namespace qorv
