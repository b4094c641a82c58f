#include "bank/stand_in_services.h"

namespace qorv {

namespace {

ResultRecord FixedGuardWords(int loopAdjust, const char* name, int wordsBefore, int wordsAfter, int* before,
                             int* after) {
  ResultRecord r = InitResultRecord();
  if (loopAdjust != 0) {
    NotAvailableYet(r, name);
    return r;
  }
  if (before != nullptr) *before = wordsBefore;
  if (after != nullptr) *after = wordsAfter;
  return r;
}

} // namespace

ResultRecord EvaluateEmaxSample(CallContext& ctx, SampleInfo, int loopAdjust, int samplerType, int* before,
                                int* after) {
  const int tail = samplerType == 0 && ctx.compressedMode == 0 ? 2 : 40;
  return FixedGuardWords(loopAdjust, "EvaluateEmaxSample", 2, tail, before, after);
}

ResultRecord EvaluateEiiiSample(CallContext&, SampleInfo, int, int* before, int* after) {
  return FixedGuardWords(0, "EvaluateEiiiSample", 2, 1, before, after);
}

ResultRecord EvaluateEiiSample(CallContext&, SampleInfo, int loopAdjust, int* before, int* after) {
  return FixedGuardWords(loopAdjust, "EvaluateEiiSample", 2, 0, before, after);
}

ResultRecord EvaluateEiSample(CallContext&, SampleInfo, int loopAdjust, int, int* before, int* after) {
  return FixedGuardWords(loopAdjust, "EvaluateEiSample", 0, 4, before, after);
}

ResultRecord EvaluateSp12Sample(CallContext&, SampleInfo, int loopAdjust, int* before, int* after) {
  return FixedGuardWords(loopAdjust, "EvaluateSp12Sample", 5, 10, before, after);
}

ResultRecord CheckEiiiBankHeader(CallContext&, std::span<const std::uint8_t>, int, BankHeader*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CheckEiiiBankHeader");
  return r;
}

ResultRecord BuildVoiceSampleList(CallContext&, int, const BankRecord&, const BankSample&, BankSample*, int* found,
                                  std::int32_t* voiceNumber) {
  if (found != nullptr) *found = 0;
  if (voiceNumber != nullptr) *voiceNumber = -1;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "BuildVoiceSampleList");
  return r;
}

} // namespace qorv
