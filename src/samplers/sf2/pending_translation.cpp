#include "samplers/sf2/pending_translation.h"

namespace qorv {

ResultRecord SelectSf2SampleZoneSettings(CallContext&, int, const Sf2Bank*, Sf2Sample, const Sf2SampleZoneUsageList*,
                                         int, const Sf2SampleRefList*, int, SampleInfo*, int*, int*, int*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SelectSf2SampleZoneSettings");
  return r;
}

ResultRecord CollectSf2SelectedSamples(CallContext&, EventObject*, Sf2SampleList&, int*, int*, char*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CollectSf2SelectedSamples");
  return r;
}

} // namespace qorv
