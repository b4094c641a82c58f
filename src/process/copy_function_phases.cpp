/*
 * Looks up a copy function's row and copies out the phases of the requested variant, or refuses
 * with a reason code; a null phases pointer is accepted and leaves just the result.
 */
#include "process/copy_function_phases.h"

#include "base/format.h"

namespace qorv {

ResultRecord GetCopyFunctionPhases(CallContext&, CopyFunction copyFunction, int direction, int variant,
                                   CopyFunctionPhases* phases) {
  const auto refuse = [&](int reason) {
    if (phases != nullptr) *phases = CopyFunctionPhases{};
    return MakeResult(1487, 'F',
                      Format("Copy/conversion function %d with direction %d is not supported. Reasoncode is %d. "
                             "QORV can not continue.",
                             static_cast<int>(copyFunction), direction, reason));
  };
  // Reason 0 stands for an unsupported direction, reason 2 below for an unknown function.
  if (direction != 0) return refuse(0);
  const CopyFunctionRow* row = CopyFunctionRowOf(copyFunction);
  if (row == nullptr) return refuse(2);
  // A variant the check does not name reads as the plain one.
  const int v = variant == 1 || variant == 2 ? variant : 0;
  if (phases != nullptr) *phases = row->phases[static_cast<std::size_t>(v)];
  return InitResultRecord();
}

} // namespace qorv
