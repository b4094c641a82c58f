#include "filesys/os_services.h"

namespace qorv {
namespace {

OsServices& Services() {
  static OsServices services;
  return services;
}

ResultRecord Missing(const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  return r;
}

} // namespace

void SetOsServices(const OsServices& services) { Services() = services; }

const OsServices& GetOsServices() { return Services(); }

ResultRecord CallCheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                                  const BankReadingContext& context, int* fits, std::uint32_t* firstCluster) {
  if (Services().checkOsAreaBanks == nullptr) return Missing("CheckOsAreaBanks");
  return Services().checkOsAreaBanks(ctx, bankNumber, osSize, context, fits, firstCluster);
}

ResultRecord CallWriteOsData(CallContext& ctx, const OsInfo& os, const OsDataWrite& write,
                             BankReadingContext* context) {
  if (Services().writeOsData == nullptr) return Missing("WriteOsData");
  return Services().writeOsData(ctx, os, write, context);
}

ResultRecord CallMeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count) {
  if (Services().measureOsData == nullptr) return Missing("MeasureOsData");
  return Services().measureOsData(ctx, os, count);
}

ResultRecord CallGetOsDataSize(CallContext& ctx, const OsInfo& os, std::int32_t* size) {
  if (Services().getOsDataSize == nullptr) return Missing("GetOsDataSize");
  return Services().getOsDataSize(ctx, os, size);
}

ResultRecord CallRemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size,
                              BankHeader* out) {
  if (Services().removeOsData == nullptr) return Missing("RemoveOsData");
  return Services().removeOsData(ctx, os, bankNumber, size, out);
}

ResultRecord CallMakeOsFileEntry(CallContext& ctx, const LocationRecord& location, OsInfo* out) {
  if (Services().makeOsFileEntry == nullptr) return Missing("MakeOsFileEntry");
  if (out != nullptr) *out = Services().makeOsFileEntry(ctx, location);
  return InitResultRecord();
}

ResultRecord CallReadOsListDetails(CallContext& ctx, std::vector<OsInfo>& list, BankReadingContext* context,
                                   int progressShare, int progressFlag, int progressLevel, int progressStep) {
  if (Services().readOsListDetails == nullptr) return Missing("ReadOsListDetails");
  return Services().readOsListDetails(ctx, list, context, progressShare, progressFlag, progressLevel, progressStep);
}

ResultRecord CallReadImageOsInfo(CallContext& ctx, OsInfo* os, std::span<const std::uint8_t> memory,
                                 ResultRecord* secondary) {
  if (Services().readImageOsInfo == nullptr) return Missing("ReadImageOsInfo");
  return Services().readImageOsInfo(ctx, os, memory, secondary);
}

} // namespace qorv
