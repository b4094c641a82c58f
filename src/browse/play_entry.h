// The play of selected WAV files lives in the audio folder, which calls this
// one; the program hands its entry down in the context's services.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

using PlaySelectedItemsCall = EventObject* (*)(CallContext&, EventObject*, int*, PortSettings* audioPort,
                                               FlowOutcome* status);

struct PlaySelectedItemsService {
  PlaySelectedItemsCall play = nullptr;
};

} // namespace qorv
