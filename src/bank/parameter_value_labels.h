// The names of bank parameter values, built once at program start.
#pragma once

namespace qorv {

void InitParameterValueLabels();

} // namespace qorv
