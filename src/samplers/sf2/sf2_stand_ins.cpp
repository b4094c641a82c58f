/*
 * Both functions put their own name into a fresh result through NotAvailableYet and return it,
 * without computing any settings.
 */
#include "samplers/sf2/sf2_stand_ins.h"

namespace qorv {

ResultRecord BuildInternalSampleFromSf2(CallContext&, int, const Sf2Bank&, const Sf2Sample&, std::int32_t, int,
                                        const Sf2SampleZoneUsageList*, int, SampleInfo*, int* applied) {
  // A caller that passed a place reads 0 there; info is left untouched.
  if (applied != nullptr) *applied = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "BuildInternalSampleFromSf2");
  return r;
}

ResultRecord GetZoneSampleBounds(CallContext&, const Sf2Bank&, const SampleInfo&, std::int32_t, std::int32_t,
                                 std::int32_t, SampleInfo*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "GetZoneSampleBounds");
  return r;
}

} // namespace qorv
