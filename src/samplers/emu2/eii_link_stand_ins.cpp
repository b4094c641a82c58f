#include "samplers/emu2/eii_link_stand_ins.h"

namespace qorv {

ResultRecord ReceiveEiiBankData(CallContext&, const PortSettings&, PortRecord&, const EiiBankDataRead&, std::uint8_t*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReceiveEiiBankData");
  return r;
}

} // namespace qorv
