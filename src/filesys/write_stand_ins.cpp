#include "filesys/write_stand_ins.h"

namespace qorv {

namespace {

ResultRecord LaterWrite(const char* function) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, function);
  return r;
}

} // namespace

ResultRecord CheckOsAreaBanks(CallContext&, int, std::uint32_t, const BankReadingContext&, int*, std::uint32_t*) {
  return LaterWrite("CheckOsAreaBanks");
}

ResultRecord WriteOsData(CallContext&, const OsInfo&, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>,
                         int, int, int, int, int, BankReadingContext*) {
  return LaterWrite("WriteOsData");
}

ResultRecord GetOsDataSize(CallContext&, const OsInfo&, std::uint32_t*) { return LaterWrite("GetOsDataSize"); }

ResultRecord GetOsInitialSize(CallContext&, const OsInfo&, std::uint32_t*) { return LaterWrite("GetOsInitialSize"); }

ResultRecord RemoveOsData(CallContext&, const OsInfo&, int, BankHeader*) { return LaterWrite("RemoveOsData"); }

ResultRecord MakeOsInfoForLocation(CallContext&, const LocationRecord&, OsInfo*) {
  return LaterWrite("MakeOsInfoForLocation");
}

ResultRecord ReadOsListDetails(CallContext&, std::vector<OsInfo>&, int, int, int, int, int) {
  return LaterWrite("ReadOsListDetails");
}

ResultRecord GenerateSamplerFileSystem(CallContext&, int, ImageType, const DiskIndexData&, const DiskIndexEntryList&,
                                       std::span<std::uint8_t>, std::uint32_t*) {
  return LaterWrite("GenerateSamplerFileSystem");
}

ResultRecord TransferEiiFileSystem(CallContext&, int, int, const LocationRecord&, plat::HANDLE, MediumHandle*,
                                   const EiiFileSystemMeta&, const ClusterChain*, std::uint32_t,
                                   std::span<std::uint8_t>) {
  return LaterWrite("TransferEiiFileSystem");
}

ResultRecord InitNullPresetBank(CallContext&, int, const LocationRecord&, BankHeader*) {
  return LaterWrite("InitNullPresetBank");
}

ResultRecord BuildNullPresetBankData(CallContext&, const BankHeader&, std::vector<std::uint8_t>*) {
  return LaterWrite("BuildNullPresetBankData");
}


ResultRecord ReadConstructionFileDetails(CallContext&, const LocationList&, std::vector<std::int32_t>*, int, int, int,
                                         int) {
  return LaterWrite("ReadConstructionFileDetails");
}

} // namespace qorv
