// Services of other subsystems that the translations of this folder call.
// Each answers 4991 'E' (not available yet). None is left at present.
#pragma once

namespace qorv {} // namespace qorv
