#include "filesys/os_services.h"

namespace qorv {
namespace {

OsServices& OsServiceTable() {
  static OsServices services;
  return services;
}

ResultRecord Missing(const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  return r;
}

} // namespace

void SetOsServices(const OsServices& services) { OsServiceTable() = services; }

const OsServices& GetOsServices() { return OsServiceTable(); }

ResultRecord CallCheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                                  const BankReadingContext& context, int* fits, std::uint32_t* firstCluster) {
  if (OsServiceTable().checkOsAreaBanks == nullptr) return Missing("CheckOsAreaBanks");
  return OsServiceTable().checkOsAreaBanks(ctx, bankNumber, osSize, context, fits, firstCluster);
}

ResultRecord CallWriteOsData(CallContext& ctx, const OsInfo& os, const OsDataWrite& write,
                             BankReadingContext* context) {
  if (OsServiceTable().writeOsData == nullptr) return Missing("WriteOsData");
  return OsServiceTable().writeOsData(ctx, os, write, context);
}

ResultRecord CallMeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count) {
  if (OsServiceTable().measureOsData == nullptr) return Missing("MeasureOsData");
  return OsServiceTable().measureOsData(ctx, os, count);
}

ResultRecord CallGetOsDataSize(CallContext& ctx, const OsInfo& os, std::int32_t* size) {
  if (OsServiceTable().getOsDataSize == nullptr) return Missing("GetOsDataSize");
  return OsServiceTable().getOsDataSize(ctx, os, size);
}

ResultRecord CallRemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size,
                              BankHeader* out) {
  if (OsServiceTable().removeOsData == nullptr) return Missing("RemoveOsData");
  return OsServiceTable().removeOsData(ctx, os, bankNumber, size, out);
}

ResultRecord CallMakeOsFileEntry(CallContext& ctx, const LocationRecord& location, OsInfo* out) {
  if (OsServiceTable().makeOsFileEntry == nullptr) return Missing("MakeOsFileEntry");
  if (out != nullptr) *out = OsServiceTable().makeOsFileEntry(ctx, location);
  return InitResultRecord();
}

ResultRecord CallReadOsListDetails(CallContext& ctx, std::vector<OsInfo>& list, BankReadingContext* context,
                                   int progressShare, int progressFlag, int progressLevel, int progressStep) {
  if (OsServiceTable().readOsListDetails == nullptr) return Missing("ReadOsListDetails");
  return OsServiceTable().readOsListDetails(ctx, list, context, progressShare, progressFlag, progressLevel, progressStep);
}

ResultRecord CallReadImageOsInfo(CallContext& ctx, OsInfo* os, std::span<const std::uint8_t> memory,
                                 ResultRecord* secondary) {
  if (OsServiceTable().readImageOsInfo == nullptr) return Missing("ReadImageOsInfo");
  return OsServiceTable().readImageOsInfo(ctx, os, memory, secondary);
}

} // namespace qorv
