// Hands the live-sampler screens of the link folder to the flow table,
// which cannot include the link.
#pragma once

namespace qorv {

struct FlowCalls;

void InstallLiveSamplerEntries(FlowCalls& flows);

} // namespace qorv
