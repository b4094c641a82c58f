// Hands the live-sampler screens of the link folder to the flow table and
// the COM port entry to the port selection, which cannot include the link.
#pragma once

namespace qorv {

void InstallLiveSamplerEntries();

} // namespace qorv
