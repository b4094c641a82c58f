#include "catalogue/os_parts.h"

#include "catalogue/code_maps.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

struct Part {
  int code, kind, size, required;
};

struct Parts {
  Part part[3];
  int count;
};

Parts PartsOf(ImageType imageType) {
  switch (imageType) {
    case kImageTypeEmaxFloppyDisk: case kImageTypeEmaxOs: case kImageTypeEmaxIFloppyImage:
    case kImageTypeEmaxIHxcImage:
      return {{{120, 0, 266240, 1}, {120, 1, 266240, 1}}, 2};
    case kImageTypeEmaxIIHardDisk: case kImageTypeEmaxIIHardDiskImage: case kImageTypeEmaxIIFloppyImage:
    case kImageTypeEmaxIIHxcImage:
      return {{{120, 1, 258048, 1}}, 1};
    case kImageTypeEmaxIHardDisk: case kImageTypeEmaxIHardDiskImage:
      return {{{120, 0, 266240, 1}}, 1};
    case kImageTypeEmuIIIHardDisk: case kImageTypeEmuIIIHardDiskImage:
      return {{{109, 3, 819200, 1}, {108, 3, 819200, 0}, {107, 4, 819200, 1}}, 3};
    case kImageTypeEmuIFloppyImage: case kImageTypeEmuIOs: case kImageTypeEmuIHxcImage:
      return {{{128, 6, 7168, 1}}, 1};
    case kImageTypeEmuIIFloppyImage: case kImageTypeEmuIIOs: case kImageTypeEmuIIHxcImage:
    case kImageTypeEmuIIHardDisk: case kImageTypeEmuIIHardDiskImage:
      return {{{121, 2, 72704, 1}}, 1};
    case kImageTypeEmuIIIOs: case kImageTypeEmuIIIOsFloppyDisk: case kImageTypeEmuIIIOsFloppyImage:
    case kImageTypeEmuIIIOsHxcImage:
      return {{{109, 3, 819200, 1}, {107, 4, 819200, 1}}, 2};
    default:
      return {{}, 0};
  }
}

ResultRecord NotRelated(int reason, int direction, int key, SamplerType samplerType) {
  return MakeResult(2310, 'F',
                    Format("Internal error. Input data is not related to known operating system. Reasoncode is "
                           "%d/%d/%d/%d. QORV can not continue",
                           reason, direction, key, samplerType.value()));
}

void SetRelated(OsFileKindInfo& info, int slot, int code, int kind, int required, const char* name) {
  info.RelatedCodes[static_cast<std::size_t>(slot)] = code;
  info.RelatedKinds[static_cast<std::size_t>(slot)] = kind;
  info.RelatedRequired[static_cast<std::size_t>(slot)] = required;
  info.RelatedNames[static_cast<std::size_t>(slot)] = name;
  info.RelatedCount = slot + 1;
}

// The values of a code for the sampler type it serves.
void FillKind(OsFileKindInfo& i, int code, SamplerType samplerType, std::uint32_t size, int fullSize) {
  i.SamplerType = samplerType;
  i.SizeGiven = 1;
  switch (code) {
    case 107:
      i.Name = "E3X Main Code";
      i.FixedPlace = 0, i.FirstCluster = 2, i.UsedSize = 131072, i.ReservedSize = 131072, i.MaximumSize = 819200;
      i.MainCodeFlag = 0, i.Required = 1;
      SetRelated(i, 0, 108, 3, 0, "Overlay Bank");
      SetRelated(i, 1, 109, 3, 1, "E3 Main Code");
      break;
    case 108:
      i.Name = "Overlay Bank";
      i.FixedPlace = 0, i.FirstCluster = -1;
      i.UsedSize = size == 0xFFFFFFFFu ? -1 : static_cast<int>(static_cast<std::int64_t>(size) - 65536);
      i.ReservedSize = 0, i.MaximumSize = 753664, i.MainCodeFlag = 0, i.Required = 0;
      SetRelated(i, 0, 109, 3, 1, "E3 Main Code");
      SetRelated(i, 1, 107, 4, 1, "E3X Main Code");
      break;
    case 109:
      i.Name = "E3 Main Code";
      i.FixedPlace = 1, i.FirstCluster = 1, i.UsedSize = 65536, i.ReservedSize = 65536, i.MaximumSize = 65536;
      i.MainCodeFlag = 1, i.Required = 1;
      SetRelated(i, 0, 108, 3, 0, "Overlay Bank");
      SetRelated(i, 1, 107, 4, 1, "E3X Main Code");
      break;
    case 120:
      if (samplerType == kSamplerEmaxII) {
        i.Name = "EMAX2 Software";
        i.UsedSize = 258048, i.ReservedSize = 258048;
      } else {
        i.Name = "EMAX1 Software";
        i.UsedSize = 188416, i.ReservedSize = 266240;
      }
      i.FixedPlace = 1, i.FirstCluster = 1, i.MaximumSize = 266240, i.MainCodeFlag = 0, i.Required = 1;
      break;
    case 121:
      i.Name = "EII Software";
      i.FixedPlace = 1, i.FirstCluster = 1, i.UsedSize = fullSize == 1 ? 72704 : 512;
      i.ReservedSize = 72704, i.MaximumSize = 72704, i.MainCodeFlag = 0, i.Required = 1;
      break;
    default:
      break;
  }
}

} // namespace

ResultRecord GetOsImageParts(CallContext&, ImageType imageType, OsPartSlots* codes, OsPartSlots* kinds,
                             OsPartSlots* sizes, int* count, int* found, OsPartSlots* required) {
  const Parts p = PartsOf(imageType);
  for (std::size_t i = 0; i < 3; ++i) {
    const bool used = static_cast<int>(i) < p.count;
    if (codes != nullptr) (*codes)[i] = used ? p.part[i].code : -1;
    if (kinds != nullptr) (*kinds)[i] = used ? p.part[i].kind : -2;
    if (sizes != nullptr) (*sizes)[i] = used ? p.part[i].size : 0;
    if (required != nullptr) (*required)[i] = used ? p.part[i].required : 0;
  }
  if (count != nullptr) *count = p.count;
  if (found != nullptr) *found = p.count > 0 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord GetOsFileKindName(CallContext& ctx, int direction, int key, SamplerType samplerType, std::uint32_t size,
                               int fullSize, OsFileKindInfo* info) {
  int code = key, otherKey = 0, found = 0;
  SamplerType type = kSamplerNone;
  if (direction == 1) {
    switch (key) {
      case 107: type = kSamplerEmulatorIIIX; break;
      case 108: case 109: type = kSamplerEmulatorIII; break;
      case 121: type = kSamplerEmulatorII; break;
      case 120:
        type = samplerType == kSamplerAny || samplerType == kSamplerEmaxII ? kSamplerEmaxII : kSamplerEmaxI;
        break;
      default: return NotRelated(3, direction, key, samplerType);
    }
    otherKey = ConvertSamplerMenuIndex(ctx, type, 1, &found);
    if (found == 0) return NotRelated(4, direction, key, samplerType);
    if (samplerType != kSamplerAny && samplerType != type) return NotRelated(5, direction, key, samplerType);
  } else {
    switch (key) {
      case 0: case 1: code = 120; break;
      case 4: code = 121; break;
      case 5: code = 109; break;
      case 6: code = 107; break;
      default: return NotRelated(1, direction, key, samplerType);
    }
    type = SamplerType{ConvertSamplerMenuIndex(ctx, key, 0, &found)};
    if (found == 0) return NotRelated(2, direction, key, samplerType);
    otherKey = code;
  }
  if (info == nullptr) return InitResultRecord();
  OsFileKindInfo filled;
  filled.OtherKey = otherKey;
  FillKind(filled, code, type, size, fullSize);
  *info = filled;
  return InitResultRecord();
}

int MatchOsFileKind(CallContext& ctx, int code, int value, int mode, int requirement) {
  SamplerType samplerType{value};
  if (mode == 1) {
    samplerType = SamplerTypeOfCode(ctx, value);
  } else if (mode == 2) {
    int found = 0;
    samplerType = SamplerType{MapSamplerTypeToOsModel(ctx, value, 0, &found)};
    // An unknown model must not read as "any sampler".
    if (found == 0) return 0;
  }
  OsFileKindInfo info;
  if (!GetOsFileKindName(ctx, 1, code, samplerType, 0xFFFFFFFFu, 1, &info).ok()) return 0;
  switch (requirement) {
    case 0: return 1;
    case 1: return info.FixedPlace == 1 ? 1 : 0;
    case 2: return info.FixedPlace == 0 ? 1 : 0;
    default: return 0;
  }
}

ResultRecord GetOsAreaLayout(CallContext& ctx, int fullSize, ImageType imageType, std::uint32_t clusterSize,
                             OsAreaLayout* layout) {
  OsAreaLayout l;
  OsPartSlots codes{}, kinds{}, sizes{};
  int count = 0;
  ResultRecord r = GetOsImageParts(ctx, imageType, &codes, &kinds, &sizes, &count, nullptr, nullptr);
  if (!r.ok()) return r;
  int placed = 0;
  for (int p = 0; p < count && p < 3; ++p) {
    OsFileKindInfo info;
    const std::size_t ip = static_cast<std::size_t>(p);
    r = GetOsFileKindName(ctx, 1, codes[ip], SamplerType{kinds[ip]}, static_cast<std::uint32_t>(sizes[ip]), fullSize,
                          &info);
    if (!r.ok()) return r;
    if (info.FixedPlace != 1) continue;
    std::int64_t clusters = 1;
    // A cluster size of 0 cannot divide; such a part counts as one cluster.
    if (info.SizeGiven == 1 && clusterSize > 0 && info.UsedSize > 0)
      clusters = (static_cast<std::int64_t>(info.UsedSize) + clusterSize - 1) / clusterSize;
    if (clusters < 1) clusters = 1;
    for (int slot = placed; slot < 3; ++slot) {
      const std::size_t s = static_cast<std::size_t>(slot);
      l.FirstCluster[s] = info.FirstCluster;
      l.LastCluster[s] = static_cast<int>(info.FirstCluster + clusters - 1);
      l.Code[s] = codes[ip];
    }
    ++placed;
  }
  l.Count = placed;
  if (layout != nullptr) *layout = l;
  return InitResultRecord();
}

SamplerType MapOsTypeToSamplerType(CallContext&, int value, int direction, int* found) {
  static constexpr int kTypes[] = {0, 1, 2, 6, 5, 3, 4};
  int answer = -1;
  if (direction == 0) {
    if (value >= 0 && value <= 6) answer = kTypes[value];
  } else if (direction == 1) {
    for (int i = 0; i <= 6 && answer < 0; ++i)
      if (kTypes[i] == value) answer = i;
  }
  if (found != nullptr) *found = answer >= 0 ? 1 : 0;
  return SamplerType{answer};
}

int MapSamplerTypeToOsModel(CallContext&, int value, int direction, int* found) {
  static constexpr int kTypes[] = {0, 1, 7, 3, 2, 5, 6, 9};
  int answer = -1;
  if (direction == 0) {
    if (value >= 0 && value <= 7) answer = kTypes[value];
  } else if (value == 4 || value == 10) {
    answer = 3;
  } else {
    for (int i = 0; i <= 7 && answer < 0; ++i)
      if (kTypes[i] == value) answer = i;
  }
  if (found != nullptr) *found = answer >= 0 ? 1 : 0;
  return answer;
}

} // namespace qorv
