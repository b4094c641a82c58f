/*
 * Answers the request with the not-available result alone and leaves the output arguments
 * untouched.
 */
#include "samplers/sf2/pending_translation.h"

namespace qorv {

ResultRecord CollectSf2SelectedSamples(CallContext&, EventObject*, Sf2SampleList&, int*, int*, char*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CollectSf2SelectedSamples");
  return r;
}

} // namespace qorv
