// The Emulator III view data of a screen, held in the Emulator III slot of
// its context set: one bank layout per bank of the screen's bank list, in
// the same order. The bank loaded for browsing joins it with the family's
// own screens.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "records/eiii_records.h"

namespace qorv {

struct Emu3Catalogue {
  std::vector<EiiiBankLayout> layouts;
};

// Empty view data.
Emu3Catalogue NewEiiiViewData(CallContext& ctx);

} // namespace qorv
