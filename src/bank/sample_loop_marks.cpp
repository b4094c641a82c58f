#include "bank/sample_loop_marks.h"

namespace qorv {

ResultRecord GetBankSampleLoopMark(CallContext&, BankSample sample, int* mark) {
  const bool looped = sample.sustainLoop == 1 || sample.releaseLoop == 1 || sample.backward == 1 ||
                      sample.forwardBackward == 1;
  *mark = IsUsableSample(sample) && looped ? 1 : 0;
  return InitResultRecord();
}

ResultRecord ListBankSamplesForReport(CallContext& ctx, const std::vector<BankSample>& samples, int* flag) {
  int found = 0;
  for (const BankSample& s : samples) {
    ResultRecord r = GetBankSampleLoopMark(ctx, s, &found);
    if (!r.ok()) return r;
    if (found == 1) break;
  }
  *flag = found;
  return InitResultRecord();
}

} // namespace qorv
