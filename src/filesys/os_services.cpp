#include "filesys/os_services.h"

#include "base/service_registry.h"

namespace qorv {
namespace {

// The services the context hands down; an empty table without them.
const OsServices& OsServiceTable(const CallContext& ctx) {
  static const OsServices none;
  const OsServices* services = FindService<OsServices>(ctx);
  return services != nullptr ? *services : none;
}

ResultRecord Missing(const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  return r;
}

} // namespace

ResultRecord CallCheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                                  const BankReadingContext& context, int* fits, std::uint32_t* firstCluster) {
  if (OsServiceTable(ctx).checkOsAreaBanks == nullptr) return Missing("CheckOsAreaBanks");
  return OsServiceTable(ctx).checkOsAreaBanks(ctx, bankNumber, osSize, context, fits, firstCluster);
}

ResultRecord CallWriteOsData(CallContext& ctx, const OsInfo& os, const OsDataWrite& write,
                             BankReadingContext* context) {
  if (OsServiceTable(ctx).writeOsData == nullptr) return Missing("WriteOsData");
  return OsServiceTable(ctx).writeOsData(ctx, os, write, context);
}

ResultRecord CallMeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count) {
  if (OsServiceTable(ctx).measureOsData == nullptr) return Missing("MeasureOsData");
  return OsServiceTable(ctx).measureOsData(ctx, os, count);
}

ResultRecord CallGetOsDataSize(CallContext& ctx, const OsInfo& os, std::int32_t* size) {
  if (OsServiceTable(ctx).getOsDataSize == nullptr) return Missing("GetOsDataSize");
  return OsServiceTable(ctx).getOsDataSize(ctx, os, size);
}

ResultRecord CallRemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size,
                              BankHeader* out) {
  if (OsServiceTable(ctx).removeOsData == nullptr) return Missing("RemoveOsData");
  return OsServiceTable(ctx).removeOsData(ctx, os, bankNumber, size, out);
}

ResultRecord CallMakeOsFileEntry(CallContext& ctx, const LocationRecord& location, OsInfo* out) {
  if (OsServiceTable(ctx).makeOsFileEntry == nullptr) return Missing("MakeOsFileEntry");
  if (out != nullptr) *out = OsServiceTable(ctx).makeOsFileEntry(ctx, location);
  return InitResultRecord();
}

ResultRecord CallReadOsListDetails(CallContext& ctx, std::vector<OsInfo>& list, BankReadingContext* context,
                                   const ProgressPart& progress) {
  if (OsServiceTable(ctx).readOsListDetails == nullptr) return Missing("ReadOsListDetails");
  return OsServiceTable(ctx).readOsListDetails(ctx, list, context, progress);
}

ResultRecord CallReadImageOsInfo(CallContext& ctx, OsInfo* os, std::span<const std::uint8_t> memory,
                                 ResultRecord* secondary) {
  if (OsServiceTable(ctx).readImageOsInfo == nullptr) return Missing("ReadImageOsInfo");
  return OsServiceTable(ctx).readImageOsInfo(ctx, os, memory, secondary);
}

} // namespace qorv
