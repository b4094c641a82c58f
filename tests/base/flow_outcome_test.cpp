// The two adapters between an outcome and a number hand every value back
// the other way when the call they were made in ends, and null as null.
#include "base/flow_outcome.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

// A callee of each kind that writes what it is told, or nothing (keep).
void WriteNumber(int* number, int value, bool keep) {
  if (number != nullptr && !keep) *number = value;
}
void WriteOutcome(FlowOutcome* outcome, FlowOutcome value, bool keep) {
  if (outcome != nullptr && !keep) *outcome = value;
}

TEST(FlowOutcomeTest, AnOutcomeHandedToANumberCalleeComesBack) {
  for (const FlowOutcome written : {FlowOutcome::Cancelled, FlowOutcome::Done, FlowOutcome::Failed}) {
    FlowOutcome outcome = FlowOutcome::Done;
    WriteNumber(OutcomeAsNumber(&outcome).get(), NumberOf(written), false);
    EXPECT_EQ(outcome, written);
  }
  FlowOutcome kept = FlowOutcome::Failed;
  WriteNumber(OutcomeAsNumber(&kept).get(), 1, true);
  EXPECT_EQ(kept, FlowOutcome::Failed);
  EXPECT_EQ(OutcomeAsNumber(nullptr).get(), nullptr);
}

TEST(FlowOutcomeTest, ANumberHandedToAnOutcomeCalleeComesBack) {
  for (const FlowOutcome written : {FlowOutcome::Cancelled, FlowOutcome::Done, FlowOutcome::Failed}) {
    int number = -1;
    WriteOutcome(NumberAsOutcome(&number).get(), written, false);
    EXPECT_EQ(number, NumberOf(written));
  }
  // A callee that writes nothing leaves the caller's number, whatever it is.
  int kept = 4;
  WriteOutcome(NumberAsOutcome(&kept).get(), FlowOutcome::Done, true);
  EXPECT_EQ(kept, 4);
  EXPECT_EQ(NumberAsOutcome(nullptr).get(), nullptr);
}

} // namespace
} // namespace qorv
