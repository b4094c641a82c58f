// The play of selected WAV files lives in the audio folder, which calls this
// one; the program hands its entry in when it starts.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

using PlaySelectedItemsCall = EventObject* (*)(CallContext&, EventObject*, int*, PortSettings* audioPort,
                                               int* status);

void StorePlaySelectedItemsEntry(PlaySelectedItemsCall entry);
// The entry handed in; null before.
PlaySelectedItemsCall PlaySelectedItemsEntry();

} // namespace qorv
