/*
 * Answers the one voice-cut call with the not-available result and leaves the settings behind
 * `info` as they were.
 */
#include "samplers/emu2/emu2_stand_ins.h"

namespace qorv {

ResultRecord GetEiiVoiceSampleCut(CallContext&, const BankRecord&, const BankSample&, std::int32_t, std::int32_t,
                                  std::int32_t, const std::string&, SampleInfo*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "GetEiiVoiceSampleCut");
  return r;
}

} // namespace qorv
