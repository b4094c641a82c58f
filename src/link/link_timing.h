// Millisecond timing of the sampler link.
#pragma once

namespace qorv {

// Measures once at start-up whether short sleeps and the performance
// counter can be trusted for the link delays.
void CalibrateLinkTimer();

} // namespace qorv
