// The Emulator III view data of a screen, held in the Emulator III slot of
// its context set: one bank layout per bank of the screen's bank list, in
// the same order, and the bank shown in detail (none until loaded).
#pragma once

#include <optional>
#include <vector>

#include "base/call_context.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct Emu3Catalogue {
  std::vector<EiiiBankLayout> layouts;
  std::optional<EiiiBank> bank;
};

// Empty view data.
Emu3Catalogue NewEiiiViewData(CallContext& ctx);

} // namespace qorv
