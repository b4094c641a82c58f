/*
 * Maps sample numbers onto values of -100 and below and back: 5 becomes -105.
 */
#include "samplers/sp12/sp12_sample_refs.h"

namespace qorv {

std::int32_t CodeSampleVoiceRef(CallContext&, int direction, std::int32_t value) {
  if (direction == 0 && value >= 0) return -100 - value;
  if (direction == 1 && value <= -100) return -(value + 100);
  return value;
}

} // namespace qorv
