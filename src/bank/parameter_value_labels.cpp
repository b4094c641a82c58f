#include "bank/parameter_value_labels.h"

namespace qorv {

// No detail screen names parameter values yet.
void InitParameterValueLabels() {}

} // namespace qorv
