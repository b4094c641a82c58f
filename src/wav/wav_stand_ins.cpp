/*
 * Refuses the request by giving back a filled-in failure record and setting the validation result
 * to -1.
 */
#include "wav/wav_stand_ins.h"

namespace qorv {

ResultRecord AddWavFilesToBank(CallContext&, InternalBank&, int, const SamplerFormat&, const WavRecordList&,
                               const std::string&, std::int32_t* validation, int) {
  if (validation != nullptr) *validation = -1;
  ResultRecord r;
  NotAvailableYet(r, "AddWavFilesToBank");
  return r;
}

} // namespace qorv
