// One sampler operating system found, or expected, on a disk, partition,
// image or operating-system file.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

// Defaults equal InitOsInfo: no operating system.
struct OsInfo {
  std::int32_t number = -1;
  std::string name;
  std::int32_t status = 0;
  std::int8_t modelIndex = 0;
  std::int8_t osType = 0;
  std::string version;
  std::int32_t size = 0;
  LocationRecord location;
};

void InitOsInfo(CallContext& ctx, OsInfo* info);

} // namespace qorv
