/*
 * Answers the key-area check with a not-available result, first setting the given outputs to 0 so
 * that callers read no leftover values.
 */
#include "samplers/emu1/emu1_stand_ins.h"

namespace qorv {

ResultRecord CheckEmulatorIKeyAreas(CallContext&, const InternalBank&, std::int32_t, int, int* lowerCount,
                                    int* upperCount, int* valid) {
  if (lowerCount != nullptr) *lowerCount = 0;
  if (upperCount != nullptr) *upperCount = 0;
  if (valid != nullptr) *valid = 0;
  ResultRecord r;
  NotAvailableYet(r, "CheckEmulatorIKeyAreas");
  return r;
}

} // namespace qorv
