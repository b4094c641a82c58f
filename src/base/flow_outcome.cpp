/*
 * Prints an outcome by name; FlowOutcomeOf casts any int unchecked, so an unlisted value prints as
 * its number.
 */
#include "base/flow_outcome.h"

#include <ostream>

namespace qorv {

std::ostream& operator<<(std::ostream& out, FlowOutcome outcome) {
  switch (outcome) {
  case FlowOutcome::Cancelled: return out << "Cancelled";
  case FlowOutcome::Done: return out << "Done";
  case FlowOutcome::Failed: return out << "Failed";
  }
  return out << NumberOf(outcome);
}

} // namespace qorv
