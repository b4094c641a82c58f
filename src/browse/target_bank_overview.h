// The bank slots of a sampler hard disk or hard-disk image as a list screen,
// from which a copy or conversion takes the slot it writes to.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// What ShowTargetBankOverview lists and how. mode 0 the empty slots, 1 the
// banks present, 2 all usable slots. listLoop 0 returns with the list pushed
// and one line preselected, 1 lets the user choose. bankNumber (or -1) is
// preselected; else preselectRule 0 the first line, 1 the first empty slot,
// 2 the first used one (the first line when none qualifies). cancelQuestion
// "-" makes ESC cancel at once. With showFailure 1 a failure is shown.
struct TargetBankOverviewRequest {
  int listLoop = 0;
  int showFailure = 0;
  int bankNumber = -1;
  int preselectRule = 0;
  int oneLineOnly = 0;
  int mode = 0;
  const char* title = "";
  const char* instruction = "";
  const char* cancelQuestion = "-";
};

// The chosen slot is the selected line's record in the list's bank list.
// *status 1 chosen or listed (the list is current), 0 cancelled, 2 failed:
// *result says why, and when shown (request.showFailure 1) *shown is 1.
EventObject* ShowTargetBankOverview(CallContext& ctx, LocationRecord target, EventObject* current, int* depth,
                                    const TargetBankOverviewRequest& request, ResultRecord* result, int* shown,
                                    int* status);

} // namespace qorv
