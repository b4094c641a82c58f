#include "samplers/emu1/emu1_stand_ins.h"

namespace qorv {

ResultRecord ParseEmuIImage(CallContext&, LocationRecord, int, std::span<const std::uint8_t>, BankRecord*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ParseEmuIImage");
  return r;
}

} // namespace qorv
