// Services of later subsystems that the translations of this folder call and
// that are not built yet. Each fails through NotAvailableYet; the work that
// builds one removes it from here. None is left at present.
#pragma once

namespace qorv {} // namespace qorv
