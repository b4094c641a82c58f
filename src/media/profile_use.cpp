#include "media/profile_use.h"

namespace qorv {

// No screen counts profile uses yet.
void ClearProfileUseCounters(CallContext&) {}

} // namespace qorv
