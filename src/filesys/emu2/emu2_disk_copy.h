// The Emulator II side of a whole-disk copy: whether the two file systems
// allow a raw copy, the sizes of a new image with its additional cylinder,
// and the check of how many banks a copy through the file system moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "platform/raw_device.h"
#include "records/location.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/pref_records.h"

namespace qorv {

// What a new image target receives after a raw copy.
inline constexpr int kEiiNoFillUp = 0;
inline constexpr int kEiiFillUp = 1;
inline constexpr int kEiiSourceHoldsCylinder = 2;

// The two sides of the copy as the caller gives them.
struct EiiCopyRequest {
  int sizeMode = 0;
  LocationRecord source{};
  const EiiFileSystemMeta* sourceMeta = nullptr;
  LocationRecord target{};
  const EiiFileSystemMeta* targetMeta = nullptr;
  std::int64_t size = 0;
  const plat::DiskGeometry* sourceGeometry = nullptr;
  const plat::DiskGeometry* targetGeometry = nullptr;
};

struct EiiDiskCopyPlan {
  bool throughFileSystem = false;
  bool fileSystemsDiffer = false;
  bool manyEntries = false; // more bank entries than the small disk model has
  EiiFileSystemMeta source;
  EiiFileSystemMeta target;
  PhysicalConfiguration sourceConfig;
  PhysicalConfiguration targetConfig;
  EiiFileSystemValues values{};
  std::vector<std::uint8_t> generatedArea; // the target's file-system area
  // A new image target.
  std::uint64_t sizeWithCylinder = 0;
  std::uint64_t sizeWithoutCylinder = 0;
  std::uint64_t targetSize = 0; // 0: the given size
  std::int64_t size = 0;        // what to copy
  int fillUp = kEiiNoFillUp;
  std::vector<std::uint8_t> cylinder;
  // An image source counts as no larger than this (0: as measured).
  std::uint64_t sourceLimit = 0;
  int banksToCopy = 0;
};

// Checks the two file systems and chooses the kind of copy.
ResultRecord PlanEiiDiskCopy(CallContext& ctx, const EiiCopyRequest& req, bool newImageTarget,
                             EiiDiskCopyPlan* plan);

// The size check of a copy through the file system: the banks to copy and
// the size, cut as sizeMode allows. The texts name the source and the target.
ResultRecord CheckEiiCopySize(CallContext& ctx, const EiiCopyRequest& req, const std::string& sourceText,
                              const std::string& targetText, EiiDiskCopyPlan* plan);

} // namespace qorv
