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
#include "filesys/drive_info.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// ---- Detail pages and item lists -----------------------------------------------

// ---- Preference screens of the player and of sample extraction ------------------

// The disk cache size of the player in MB.
EventObject* EditAudioCacheSize(CallContext& ctx, EventObject* current, int* depth);
// Whether the player starts at once after a play action.
EventObject* EditPlayerAutoStart(CallContext& ctx, EventObject* current, int* depth, int* status);
// The automatic play of several selected samples, files or banks in turn.
EventObject* EditSequentialPlayPreferences(CallContext& ctx, EventObject* current, int* depth, int* status);

} // namespace qorv
