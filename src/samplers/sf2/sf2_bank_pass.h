// A bank as the questions about its zones read it, handed as one record:
// the bank and, for a pass that asks the same questions again and again,
// the memo that keeps their answers (samplers/sf2/sf2_generator_memo.h).
#pragma once

#include "records/sf2/sf2_records.h"

namespace qorv {

class Sf2GeneratorMemo;

// `memo` nullptr: every question is worked out afresh by the rule. A memo
// is one of this bank (Sf2GeneratorMemo::Pass hands both). A bank alone
// makes a pass without a memo, so that a one-off question hands the bank.
struct Sf2BankPass {
  Sf2BankPass(const Sf2Bank& bank, Sf2GeneratorMemo* memo = nullptr) : bank(bank), memo(memo) {}
  const Sf2Bank& bank;
  Sf2GeneratorMemo* memo = nullptr;
};

} // namespace qorv
