// The parts of the sampler operating systems: which parts each image type
// carries, what is known about each OS file code, whether a code fits a
// sampler, where the fixed parts lie in a hard-disk file system, and the
// number maps between OS type indexes, OS models and sampler types.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"

namespace qorv {

// OS file codes of the parts.
inline constexpr int kOsCodeE3xMainCode = 107;
inline constexpr int kOsCodeOverlayBank = 108;
inline constexpr int kOsCodeE3MainCode = 109;
inline constexpr int kOsCodeEmaxSoftware = 120;
inline constexpr int kOsCodeEiiSoftware = 121;
inline constexpr int kOsCodeEiSoftware = 128;

using OsPartSlots = std::array<int, 3>;

// The OS parts of an image type, at most three: codes (-1 when unused),
// sampler kinds (-2), sizes and required flags (0). *found 1 when the type
// has parts. Every output may be null. Never fails.
ResultRecord GetOsImageParts(CallContext& ctx, ImageType imageType, OsPartSlots* codes, OsPartSlots* kinds,
                             OsPartSlots* sizes, int* count, int* found, OsPartSlots* required);

// What is known about one OS file code.
struct OsFileKindInfo {
  int OtherKey = 0;    // the menu index (from a code) or the code (from a menu index)
  qorv::SamplerType SamplerType = kSamplerNone;
  int FixedPlace = 0;  // 1: at a fixed first cluster of a hard-disk file system
  int FirstCluster = 0;
  int SizeGiven = 0;
  int UsedSize = 0;    // bytes that count for the clusters the part takes
  int ReservedSize = 0;
  int MaximumSize = 0;
  int MainCodeFlag = 0;
  int Required = 0;
  std::string Name;
  std::array<int, 2> RelatedCodes{};
  std::array<int, 2> RelatedKinds{};
  std::array<int, 2> RelatedRequired{};
  std::array<std::string, 2> RelatedNames{};
  int RelatedCount = 0;
};

// Direction 1: `key` is an OS file code (samplerType -1 or the sampler the
// part must serve); direction 0: `key` is a sampler menu index. `size` is the
// part's size in bytes (4294967295 for unknown); fullSize picks the full
// Emulator II size. Fails with 2310; `info` (may be null) is then not written.
ResultRecord GetOsFileKindName(CallContext& ctx, int direction, int key, SamplerType samplerType, std::uint32_t size,
                               int fullSize, OsFileKindInfo* info);

// 1 when the code is a part of the sampler that `value` stands for (mode 0 a
// sampler type, 1 a bank sampler code, 2 an OS model) and the requirement
// holds (0 any, 1 fixed place, 2 no fixed place).
int MatchOsFileKind(CallContext& ctx, int code, int value, int mode, int requirement);

// The cluster ranges of the fixed OS parts of a disk: three slots, each the
// range of the last part placed up to it; Count says how many were placed.
struct OsAreaLayout {
  OsPartSlots FirstCluster{};
  OsPartSlots LastCluster{};
  OsPartSlots Code{-1, -1, -1};
  int Count = 0;
};

// The OS area layout of a disk or image of the image type with clusters of
// clusterSize bytes. A failure of the code lookup ends it with that failure.
ResultRecord GetOsAreaLayout(CallContext& ctx, int fullSize, ImageType imageType, std::uint32_t clusterSize,
                             OsAreaLayout* layout);

// Direction 0: OS type index 0..6 -> sampler type; 1: sampler type -> first
// index. -1 and *found 0 otherwise.
SamplerType MapOsTypeToSamplerType(CallContext& ctx, int value, int direction, int* found);

// Direction 0: OS model 0..7 -> sampler type; any other: sampler type ->
// model (the IIIX and the ESI give the Emulator III's). -1 and *found 0
// otherwise.
int MapSamplerTypeToOsModel(CallContext& ctx, int value, int direction, int* found);

} // namespace qorv
