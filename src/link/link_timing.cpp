#include "link/link_timing.h"

namespace qorv {

// Nothing waits on the link yet, so there is nothing to measure.
void CalibrateLinkTimer() {}

} // namespace qorv
