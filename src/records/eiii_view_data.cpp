#include "records/eiii_view_data.h"

namespace qorv {

Emu3Catalogue NewEiiiViewData(CallContext& /*ctx*/) { return Emu3Catalogue{}; }

} // namespace qorv
