#include "filesys/emu2/emu2_os_area.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "prefs/folder_prefs.h"
#include "prefs/physical_formats.h"
#include "prefs/store_utils.h"

namespace qorv {

namespace {

constexpr std::int8_t kVersionFirst = 4;
constexpr std::int8_t kVersionHardDisk = 9;

} // namespace

void BuildEiiHardDiskOsRecord(CallContext& ctx, OsInfo* info) {
  if (info == nullptr) return;
  InitOsInfo(ctx, info);
  info->number = 121;
  info->name = "HardDisk 20 R3.1";
  info->status = 1;
  info->modelIndex = kVersionFirst;
  info->osType = kVersionHardDisk;
  info->version = "03.01";
  FixedImageLayout sizes;
  // The file's size also when the lookup fails.
  if (!GetImageTypeSizes(ctx, kImageTypeEmuIIOs, 0, sizes).ok() || sizes.total <= 0) sizes.total = 72704;
  info->size = sizes.total;
  InitLocationForImageType(ctx, kImageTypeEmuIIOs, &info->location);
}

int IsEiiHardDiskOsRecord(CallContext&, const OsInfo& info) {
  return info.status == 1 && info.modelIndex == kVersionFirst && info.osType == kVersionHardDisk ? 1 : 0;
}

int GetEiiOsBankCapacity(CallContext& ctx, const OsInfo& info) {
  return IsEiiHardDiskOsRecord(ctx, info) == 1 ? GetHardDiskPreferences(ctx).largeSlots : 1;
}

ResultRecord GetEiiOsAddresses(CallContext& ctx, const OsInfo& info, int configurationIndex,
                               std::span<std::uint8_t> data, EiiOsRange range, int* sizeMismatch, int* patched) {
  if (sizeMismatch != nullptr) *sizeMismatch = 0;
  if (patched != nullptr) *patched = 0;
  if (data.empty() || IsEiiHardDiskOsRecord(ctx, info) != 1 || configurationIndex == -1) return InitResultRecord();
  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
  if (!r.ok()) return r;
  if (configurationIndex == -2) {
    if (sizeMismatch != nullptr) *sizeMismatch = data.size() != v[4] ? 1 : 0;
    return r;
  }
  PhysicalConfiguration config;
  r = GetPhysicalConfig(ctx, configurationIndex, &config);
  if (!r.ok()) return r;
  std::uint64_t first = v[2], last = v[2] + data.size() - 1;
  if (range.first != nullptr && range.last != nullptr) {
    if (*range.last < *range.first)
      return MakeResult(2458, 'F',
                        Format("Internal error. Invalid addresses for operating system data. Reasoncode is %u/%u. "
                               "QORV can not continue",
                               *range.first, *range.last));
    first = *range.first;
    last = *range.last;
  }
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(last - first + 1, data.size()));
  std::vector<std::uint8_t> copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
  int copied = 0;
  if (v[0] <= last) {
    std::vector<std::uint8_t> area(v[1], 0);
    r = BuildEiiFileSystemFromConfig(ctx, {.buffersFlag = 1, .bankMode = 0, .additionalCylinder = 0, .bankCount = -1},
                                     config, nullptr, area, {});
    if (!r.ok()) return r;
    std::size_t from = 0, to = 0;
    if (v[0] < first) from = static_cast<std::size_t>(first - v[0]);
    else to = static_cast<std::size_t>(v[0] - first);
    for (; from < area.size() && to < copy.size(); ++from, ++to, ++copied) copy[to] = area[from];
  }
  if (copied > 0) {
    std::copy(copy.begin(), copy.end(), data.begin());
    if (patched != nullptr) *patched = 1;
  }
  return r;
}

} // namespace qorv
