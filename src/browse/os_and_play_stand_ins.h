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

// Whether linked samples are played or extracted as separate mono WAV files
// or as one stereo file: mode 0 extraction, 1 play, 2 both, for the sampler
// type. *answer the choice (may be null); show 1 shows the screen.
EventObject* ChooseStereoLinkHandling(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      int samplerType, int* answer, int show, int* shown, int* status);
// The format of WAV file names made from samples: mode 0 from the option
// dialogue (with `count` sampler types), 1 from the preferences; generated 1
// names the "generated" prefix, 0 the "assignable" one; the three pointers
// (may be null) receive the numbered and named formats and the bank-name
// prefix.
EventObject* DefineWavFileNameFormat(CallContext& ctx, EventObject* current, int* depth, int mode, int generated,
                                     int count, const int* samplerTypes, int noNames, int* numberedFormat,
                                     int* namedFormat, int* bankNamePrefix, int show, int* shown, int* status);

// The selected samples or banks extracted to WAV files, to keep (play 0) or
// to play (1); *state 1 done, 0 backed out, 2 failure shown.
EventObject* PrepareSamplePlay(CallContext& ctx, EventObject* current, int* depth, int driveSource, int play,
                               PortSettings* port, int* state, int* value);

} // namespace qorv
