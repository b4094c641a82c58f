/*
 * Answers the upload call with a warning record shown on the result screen, leaving the port
 * arguments unused.
 */
#include "browse/flow_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* /*port*/,
                                   int /*portIndex*/, int /*samplerType*/, int /*medium*/, int* outcome) {
  ResultRecord r;
  // The quoted name appears in the user's message.
  NotAvailableYet(r, "UploadWavToSamplerKey", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, outcome);
}

} // namespace qorv
