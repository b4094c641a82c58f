/*
 * Resets an operating-system record to its defaults, its location included.
 */
#include "records/os_info.h"

namespace qorv {

void InitOsInfo(CallContext& ctx, OsInfo* info) {
  if (info == nullptr) return;
  *info = OsInfo{};
  InitLocation(ctx, &info->location);
}

} // namespace qorv
