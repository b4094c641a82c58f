#include "catalogue/sampler_attributes.h"

namespace qorv {

// No screen carries a bank under construction yet: every screen answers the
// defaults.
int GetEventBankSamplerFlags(CallContext&, const EventObject*, int* sharedSamples) {
  if (sharedSamples != nullptr) *sharedSamples = 1;
  return 2;
}

} // namespace qorv
