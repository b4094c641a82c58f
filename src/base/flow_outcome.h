// What a screen flow or dialogue came to, handed back through a pointer the
// caller owns. A failure's message has been shown by the time the caller sees
// it, so the caller never shows it again.
#pragma once

#include <iosfwd>

namespace qorv {

enum class FlowOutcome : int {
  Cancelled = 0, // the user backed out, or there was nothing to do
  Done = 1,
  Failed = 2, // its message was shown
};

// The outcome as the number a callee that still takes a plain int reads and
// writes; every number keeps its value both ways.
constexpr FlowOutcome FlowOutcomeOf(int number) { return static_cast<FlowOutcome>(number); }
constexpr int NumberOf(FlowOutcome outcome) { return static_cast<int>(outcome); }

// An outcome handed on to a callee that takes it as a number: the callee works
// on the number, which goes back to the outcome when this ends. A null outcome
// hands on null.
class OutcomeAsNumber {
 public:
  explicit OutcomeAsNumber(FlowOutcome* outcome)
      : outcome_(outcome), number_(outcome != nullptr ? NumberOf(*outcome) : 0) {}
  OutcomeAsNumber(const OutcomeAsNumber&) = delete;
  OutcomeAsNumber& operator=(const OutcomeAsNumber&) = delete;
  ~OutcomeAsNumber() {
    if (outcome_ != nullptr) *outcome_ = FlowOutcomeOf(number_);
  }
  int* get() { return outcome_ != nullptr ? &number_ : nullptr; }

 private:
  FlowOutcome* outcome_;
  int number_;
};

// The other way: a number that a caller still counts in, handed to a callee
// that takes the outcome; the number gets the outcome's value when this ends,
// at the end of the call it is made in. A null number hands on null.
class NumberAsOutcome {
 public:
  explicit NumberAsOutcome(int* number)
      : number_(number), outcome_(number != nullptr ? FlowOutcomeOf(*number) : FlowOutcome::Cancelled) {}
  NumberAsOutcome(const NumberAsOutcome&) = delete;
  NumberAsOutcome& operator=(const NumberAsOutcome&) = delete;
  ~NumberAsOutcome() {
    if (number_ != nullptr) *number_ = NumberOf(outcome_);
  }
  FlowOutcome* get() { return number_ != nullptr ? &outcome_ : nullptr; }

 private:
  int* number_;
  FlowOutcome outcome_;
};

// "Done", "Cancelled", "Failed" or the number.
std::ostream& operator<<(std::ostream& out, FlowOutcome outcome);

} // namespace qorv
