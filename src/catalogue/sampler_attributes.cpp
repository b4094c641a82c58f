#include "catalogue/sampler_attributes.h"

#include "base/result_record.h"

namespace qorv {

// Needs the bank records of a screen. Without them every screen has no
// description to be had, which the defaults answer; the record is dropped.
int GetEventBankSamplerFlags(CallContext&, const EventObject*, int* sharedSamples) {
  ResultRecord dropped;
  NotAvailableYet(dropped, "GetEventBankSamplerFlags");
  if (sharedSamples != nullptr) *sharedSamples = 1;
  return 2;
}

} // namespace qorv
