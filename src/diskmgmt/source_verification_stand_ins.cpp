/*
 * Answers a source check with a result saying it is not available yet. The retarget and comparison
 * flags are cleared, status is set to 2, and the result goes both to the caller and onto a result
 * screen. Null out pointers are skipped.
 */
#include "diskmgmt/source_verification_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* VerifySourceUnchanged(CallContext& ctx, EventObject* current, int* depth, int, LocationRecord,
                                   const void*, std::uint32_t, std::uint32_t, int, std::uint32_t, std::uint32_t, int,
                                   std::uint32_t, LocationRecord, const LocationRecord*, int* retarget, const char*,
                                   int, int, int* comparisonShown, ResultRecord* result, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "VerifySourceUnchanged");
  if (retarget != nullptr) *retarget = 0;
  if (comparisonShown != nullptr) *comparisonShown = 0;
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace qorv
