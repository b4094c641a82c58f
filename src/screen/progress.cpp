#include "screen/progress.h"

namespace qorv {

// Nothing is drawn yet: the calls only mark where progress is reported.
void BeginProgressLevel(CallContext&, std::string_view, std::string_view, std::string_view, int, int) {}
void ShowProgressLevel(CallContext&, int) {}
void BeginProgressStep(CallContext&, int, int, double, int) {}
void AdvanceProgress(CallContext&, int, int, int, double) {}

} // namespace qorv
