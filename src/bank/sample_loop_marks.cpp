#include "bank/sample_loop_marks.h"

#include "bank/sample_location.h"

namespace qorv {

ResultRecord GetBankSampleLoopMark(CallContext&, BankSample sample, int* mark) {
  const bool looped = sample.sustainLoop == 1 || sample.releaseLoop == 1 || sample.backward == 1 ||
                      sample.forwardBackward == 1;
  *mark = IsUsableSample(sample) && looped ? 1 : 0;
  return InitResultRecord();
}

// The report's loop test of a bank is the bank's own option-flag test.
ResultRecord ListBankSamplesForReport(CallContext& ctx, const std::vector<BankSample>& samples, int* flag) {
  int found = 0;
  ResultRecord r = AnySampleHasOptionFlag(ctx, samples, &found);
  if (!r.ok()) return r;
  *flag = found;
  return r;
}

} // namespace qorv
