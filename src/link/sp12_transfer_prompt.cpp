/*
 * Sets state 2, the link failure, then hands the result from NotAvailableYet to ShowStandInAnswer
 * and returns its event object.
 */
#include "link/sp12_transfer_prompt.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* RunSp12TransferPrompt(CallContext& ctx, EventObject* current, int* depth, PortSettings,
                                   const Sp12TransferPromptRequest&, int* state) {
  if (state) *state = 2;
  ResultRecord r;
  NotAvailableYet(r, "RunSp12TransferPrompt");
  return ShowStandInAnswer(ctx, r, current, depth, nullptr);
}

} // namespace qorv
