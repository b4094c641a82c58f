// The detail pages and drive screens that the screen flows, the file details
// and the overview reach, in one include.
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

} // namespace qorv
