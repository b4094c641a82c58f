#include "records/emu3/emu3_view_data.h"

namespace qorv {

Emu3Catalogue NewEiiiViewData(CallContext& /*ctx*/) { return Emu3Catalogue{}; }

} // namespace qorv
