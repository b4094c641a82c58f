#include "filesys/write_stand_ins.h"

namespace qorv {

ResultRecord CheckOsAreaBanks(CallContext&, int, std::uint32_t, const BankReadingContext&, int*, std::uint32_t*) {
  ResultRecord r;
  NotAvailableYet(r, "CheckOsAreaBanks");
  return r;
}

ResultRecord WriteOsData(CallContext&, const OsInfo&, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>,
                         int, int, int, int, int, BankReadingContext*) {
  ResultRecord r;
  NotAvailableYet(r, "WriteOsData");
  return r;
}

ResultRecord GetOsDataSize(CallContext&, const OsInfo&, std::uint32_t*) {
  ResultRecord r;
  NotAvailableYet(r, "GetOsDataSize");
  return r;
}

ResultRecord GetOsInitialSize(CallContext&, const OsInfo&, std::uint32_t*) {
  ResultRecord r;
  NotAvailableYet(r, "GetOsInitialSize");
  return r;
}

ResultRecord RemoveOsData(CallContext&, const OsInfo&, int, BankHeader*) {
  ResultRecord r;
  NotAvailableYet(r, "RemoveOsData");
  return r;
}

ResultRecord MakeOsInfoForLocation(CallContext&, const LocationRecord&, OsInfo*) {
  ResultRecord r;
  NotAvailableYet(r, "MakeOsInfoForLocation");
  return r;
}

ResultRecord ReadOsListDetails(CallContext&, std::vector<OsInfo>&, int, int, int, int, int) {
  ResultRecord r;
  NotAvailableYet(r, "ReadOsListDetails");
  return r;
}

ResultRecord ReadConstructionFileDetails(CallContext&, const LocationList&, std::vector<std::int32_t>*, int, int, int,
                                         int) {
  ResultRecord r;
  NotAvailableYet(r, "ReadConstructionFileDetails");
  return r;
}

} // namespace qorv
