#include "bank/stand_in_services.h"

namespace qorv {

ResultRecord WriteDataToLocation(CallContext&, BankHeader, LocationRecord, std::int64_t, std::int64_t,
                                 std::span<const std::uint8_t>, char) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "WriteDataToLocation");
  return r;
}

ResultRecord CollectSelectedSamples(CallContext&, EventObject*, int, int, const BankRecord*, int, std::vector<BankSample>*,
                                    int*, int*, BankRecord*, BankVoice*, int*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CollectSelectedSamples");
  return r;
}

ResultRecord CheckEiiiBankHeader(CallContext&, std::span<const std::uint8_t>, int, BankHeader*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CheckEiiiBankHeader");
  return r;
}

} // namespace qorv
