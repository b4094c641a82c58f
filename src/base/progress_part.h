// The progress values a caller hands down to the work it starts, so the work
// can fill its part of the caller's bar.
#pragma once

namespace qorv {

struct ProgressPart {
  int progressOn = 0;    // 1: a bar is shown and the work reports to it
  int progressLevel = 0; // the level of the bar
  int progressStep = 0;  // the caller's step the work fills
  int progressShare = 0; // the per mille (or amount) of that step the work may fill
  int progressStart = 0; // where in the step the work's part starts
};

} // namespace qorv
