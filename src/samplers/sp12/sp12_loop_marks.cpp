/*
 * Derives loop marks from a bank's embedded samples and codes sample numbers as negative
 * references. The bank-wide check asks the per-sample one for each voice that qualifies and sums
 * up the answers.
 */
#include "samplers/sp12/sp12_loop_marks.h"

#include "samplers/sp12/sp12_records.h"

namespace qorv {

ResultRecord GetSp12SampleLoopMarks(CallContext&, BankSample sample, int* mark, int* plus) {
  // The SP-12 keeps its loop flag in the first word and the loop-end flag in
  // the third.
  const bool looped = IsUsableStatus(sample.status) && sample.sustainLoop == 1;
  *mark = looped ? 1 : 0;
  *plus = looped && sample.backward == 1 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord Sp12BankHasLoopedSamples(CallContext& ctx, const std::vector<BankVoice>& voices, int* any,
                                      int* anyPlus, int* anyStar) {
  int a = 0, p = 0, s = 0;
  for (const BankVoice& v : voices) {
    if (!IsUsableStatus(v.status) || v.params[kSp12SlotSampleNumber] == -1 || Rom(v.sample) == 1) continue;
    int mark = 0, plus = 0;
    ResultRecord r = GetSp12SampleLoopMarks(ctx, v.sample, &mark, &plus);
    if (!r.ok()) return r;
    if (mark != 1) continue;
    a = 1;
    if (plus == 1) p = 1;
    else s = 1;
  }
  *any = a;
  *anyPlus = p;
  *anyStar = s;
  return InitResultRecord();
}

// The two directions undo each other: 5 becomes -105 and comes back as 5, 0 travels as -100.
// Values from -99 to -1, such as -1, pass unchanged both ways.
std::int32_t CodeSampleVoiceRef(CallContext&, int direction, std::int32_t value) {
  if (direction == 0 && value >= 0) return -100 - value;
  if (direction == 1 && value <= -100) return -(value + 100);
  return value;
}

} // namespace qorv
