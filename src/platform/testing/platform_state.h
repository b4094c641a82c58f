// Puts the file side of the platform layer back into its start state; tests
// call it between cases.
#pragma once

#include "platform/paths.h"

namespace qorv::plat::testing {

// Default configuration (only Z: -> "/"), empty share table, no attribute
// overlays, default device hooks, no injected faults, raw media present and
// without faults, empty clipboard, no added module exports, no default
// keyboard, base console or terminal, no signal noted, no kept folder listings
// (their notice queue closed or kept open, as `listingQueue` says), and the
// process back in the host folder it started in.
void ResetPlatformState(ListingQueue listingQueue = ListingQueue::Closed);

} // namespace qorv::plat::testing
