// Physical configurations of Emulator II hard disks where none is given: one
// built for a disk copied through a temporary image, one derived from the
// file system of a disk or image, the raw size a configuration gives a disk,
// and the configuration a copied hard-disk operating system gets.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/pref_records.h"
#include "records/os_info.h"

namespace qorv {

// useDefault 1 gives a record without a geometry the built-in format of its
// bank count.
ResultRecord BuildInternalPhysicalConfig(CallContext& ctx, int useDefault, EiiFileSystemMeta meta,
                                         PhysicalConfiguration* out);
// deriveFormat 1 also takes the record's geometry.
ResultRecord DeriveConfigFromFileSystem(CallContext& ctx, int deriveFormat, EiiFileSystemMeta meta,
                                        PhysicalConfiguration* config);

// The additional cylinder counts only for a hard-disk image, when wished and
// when the preference generates it.
struct PhysicalDiskSizeRequest {
  int bankSlots = 46;
  ImageType imageType{};
  int additionalCylinder = 0;
  const std::uint64_t* capacity = nullptr;
};
struct PhysicalDiskSize {
  std::uint64_t size = 0;
  std::uint64_t sizeWithoutCylinder = 0; // also where the additional cylinder starts
  std::int32_t tooLarge = 0;
};
ResultRecord ComputePhysicalDiskSize(CallContext& ctx, const PhysicalDiskSizeRequest& request,
                                     PhysicalConfiguration configuration, PhysicalDiskSize* out);

// callerIndex 1 lets a given index (-2, -1, 0..5) decide. Index -2: a
// hard-disk image target; -1: nothing decided.
struct PhysicalConfigChoice {
  int callerIndex = 0;
  ImageType sourceType{};
  ImageType targetType{};
  int askAllowed = 0;
};
ResultRecord DeterminePhysicalConfigIndex(CallContext& ctx, const PhysicalConfigChoice& choice, OsInfo os,
                                          std::int32_t* index, std::int32_t* ask);

} // namespace qorv
