// What the executor hands to a sub-step of an image and what it gets back.
#pragma once

#include "base/result_record.h"

namespace qorv {

// The slice of the flow's progress that a sub-step reports in.
struct SubStepProgress {
  int start = 0;
  int size = 0;
  int on = 0;
  int level = 0;
  int step = 0;
};

// What a sub-step tells its caller; each may be null.
struct SubStepOutputs {
  int* redraw = nullptr;
  ResultRecord* result = nullptr;
  int* shown = nullptr;
  int* outcome = nullptr;
};

} // namespace qorv
