// Receiving the bank a connected sampler holds into a new file: an Emax-I
// bank (sounddesigner, bank or EMX file), an Emulator II bank, or the sound
// bank or sequences of an SP-12.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// imageType 0, 1, 24 (Emax-I), 22 (Emulator II), 40, 41 (SP-12); medium 1
// names MIDI in the texts. Returns the current screen with its key cleared.
EventObject* UnloadBankToFile(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int portIndex,
                              ImageType imageType, int medium);

} // namespace qorv
