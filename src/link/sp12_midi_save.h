// Receiving an SP-12 SAVE over MIDI and writing it as an SP-12 file.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "link/sp12_midi_load.h"
#include "prefs/link_settings.h"
#include "records/location.h"

namespace qorv {

// kind 1 sound bank, 2 sequences. *commandIndex 0, or 1 a LOAD request and 2
// another message received instead of data; *dataKind the received data's
// kind + 1 (3 not recognised). Both are set whatever the outcome; may be null.
ResultRecord UnloadSp12ToFile(CallContext& ctx, PortSettings settings, LocationRecord target, int kind,
                              const Sp12MidiProgress& progress, int* commandIndex, int* dataKind);

} // namespace qorv
