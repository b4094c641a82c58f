// What the executor hands to a sub-step of an image and what it gets back.
#pragma once

#include "base/progress_part.h"
#include "base/result_record.h"

namespace qorv {

// What a sub-step tells its caller; each may be null.
struct SubStepOutputs {
  int* redraw = nullptr;
  ResultRecord* result = nullptr;
  int* shown = nullptr;
  int* outcome = nullptr;
};

} // namespace qorv
