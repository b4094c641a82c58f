// What the run has found out about its host.
#pragma once

namespace qorv {

// 1 when the program runs under Wine; set by the Wine detection at start-up,
// 0 until then. Defaults of a few preferences depend on it.
inline int RunningUnderWine = 0;

} // namespace qorv
