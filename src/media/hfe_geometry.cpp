#include "media/hfe_geometry.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"

namespace qorv {

namespace {

struct TrackShape {
  int tracks, sides, encoding, interfaceMode, bitRate, length, blocks, dataBytes;
};

bool GetTrackShape(int imageType, HfeVariant variant, TrackShape& s) {
  switch (imageType) {
  case kImageTypeEmuIHxcImage:
    s = {.tracks = 35, .sides = 1, .encoding = 3, .interfaceMode = 11, .bitRate = 312, .length = 31250,
         .blocks = 62, .dataBytes = 3584};
    return true;
  case kImageTypeEmuIIHxcImage:
    s = {.tracks = 80, .sides = 2, .encoding = 3, .interfaceMode = 11, .bitRate = 312, .length = 31250,
         .blocks = 62, .dataBytes = 7168};
    return true;
  case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage: case kImageTypeEmuIIIOsHxcImage:
    s = {.tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 7, .bitRate = 250, .length = 25008,
         .blocks = 49, .dataBytes = 10240};
    return true;
  case kImageTypeAkaiHxcImage:
    if (variant == 0)
      s = {.tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 12, .bitRate = 250, .length = 25000,
           .blocks = 49, .dataBytes = 10240};
    else
      s = {.tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 13, .bitRate = 500, .length = 50016,
           .blocks = 98, .dataBytes = 20480};
    return true;
  default: return false;
  }
}

// The fixed values of a type's HFE file: variant, file size, data and cell
// bytes of a side, sector size and sectors of a side.
struct TypeShape {
  int variant, fileSize, dataPerSide, cellPerSide, sectorSize, sectors;
};

// Akai floppies: 819200 bytes in double density, 1638400 in high density.
std::int32_t AkaiFloppySize(HfeVariant variant) { return variant != 0 ? 1638400 : 819200; }

} // namespace

void InitHfeGeometry(CallContext&, int createFlag, int imageType, HfeVariant variant, int,
                     HfeMeta* out) {
  if (out == nullptr) return;
  *out = HfeMeta{};
  TrackShape s{};
  if (createFlag == kHfeEmptyGeometry || !GetTrackShape(imageType, variant, s)) return;
  out->signature = "HXCPICFE";
  out->trackCount = s.tracks;
  out->sideCount = s.sides;
  out->trackEncoding = s.encoding;
  out->interfaceMode = s.interfaceMode;
  out->bitRate = s.bitRate;
  out->spareByte = 1;
  out->trackListBlock = 1;
  out->trackList.resize(static_cast<std::size_t>(s.tracks));
  std::int32_t block = 2;
  std::int32_t data = 0;
  for (HfeTrackEntry& t : out->trackList) {
    t.blockOffset = block;
    t.length = s.length;
    t.dataBytes = s.dataBytes;
    t.firstDataOffset = data;
    t.lastDataOffset = data + s.dataBytes - 1;
    block += s.blocks;
    data += s.dataBytes;
    out->totalCellBytes += (s.length / 2) * s.sides;
  }
}

std::unique_ptr<HfeMeta> NewHfeMeta(CallContext& ctx, int createFlag, int imageType,
                                    HfeVariant variant, int reserved) {
  auto meta = std::make_unique<HfeMeta>();
  InitHfeGeometry(ctx, createFlag, imageType, variant, reserved, meta.get());
  return meta;
}

void FreeHfeMeta(CallContext&, std::unique_ptr<HfeMeta>& meta) { meta.reset(); }

void GetHfeTypeParams(CallContext& ctx, int imageType, HfeVariant variant, int,
                      HfeTypeParams* out) {
  if (out == nullptr) return;
  *out = HfeTypeParams{};
  out->imageType = imageType;
  out->isHfe = IsHfeImageType(ctx, imageType);
  auto set = [&](const TypeShape& t) {
    out->variant = t.variant;
    out->valid = 1;
    out->fileSize = t.fileSize;
    out->headerSize = 1024;
    out->dataBytesPerSide = t.dataPerSide;
    out->cellBytesPerSide = t.cellPerSide;
    out->sectorSize = t.sectorSize;
    out->uniformTracks = 1;
    out->sectorsPerSide = t.sectors;
  };
  switch (imageType) {
  case kImageTypeEmuIHxcImage:
    set({.variant = 2, .fileSize = 1112064, .dataPerSide = 3584, .cellPerSide = 15625, .sectorSize = 3584,
         .sectors = 1});
    break;
  case kImageTypeEmuIIHxcImage:
    set({.variant = 0, .fileSize = 2540544, .dataPerSide = 3584, .cellPerSide = 15625, .sectorSize = 3584,
         .sectors = 1});
    break;
  case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage: case kImageTypeEmuIIIOsHxcImage:
    set({.variant = 0, .fileSize = 2008064, .dataPerSide = 5120, .cellPerSide = 12504, .sectorSize = 512,
         .sectors = 10});
    break;
  case kImageTypeAkaiHxcImage:
    if (variant == 0)
      set({.variant = 0, .fileSize = 2008064, .dataPerSide = 5120, .cellPerSide = 12500, .sectorSize = 1024,
           .sectors = 5});
    else
      set({.variant = 1, .fileSize = 4015104, .dataPerSide = 10240, .cellPerSide = 25008, .sectorSize = 1024,
           .sectors = 10});
    break;
  default: out->uniformTracks = 0; break;
  }
}

int IsHfeImageType(CallContext&, int imageType) {
  switch (imageType) {
  case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage:
  case kImageTypeEmaxIIHxcImage: case kImageTypeAkaiHxcImage: case kImageTypeEmuIIIOsHxcImage: return 1;
  default: return 0;
  }
}

HfeVariant GetHfeVariant(CallContext&, int imageType, int index, std::int32_t* count) {
  std::int32_t n = 0;
  HfeVariant v = 0;
  switch (imageType) {
  case kImageTypeEmuIHxcImage: n = 1; v = 2; break;
  case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage:
  case kImageTypeEmuIIIOsHxcImage: n = 1; v = 0; break;
  case kImageTypeAkaiHxcImage:
    n = 2;
    // High density is the default: the first entry.
    v = index == 0 || index == -1 || index == 999999 ? 1 : 0;
    break;
  default: break;
  }
  if (count != nullptr) *count = n;
  return v;
}

int GetHfeSectorLayout(CallContext&, int imageType, HfeVariant variant, std::int32_t* sizes,
                       std::int32_t* offsets, std::int32_t* bytes) {
  int count = 0, size = 0;
  switch (imageType) {
  case kImageTypeEmaxFloppyDisk: case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage:
  case kImageTypeEmuIIIOsHxcImage: count = 10; size = 512; break;
  case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: count = 1; size = 3584; break;
  case kImageTypeAkaiHxcImage:
    if (variant == 0) {
      count = 5;
      size = 1024;
    } else {
      count = 10;
      size = 1024;
    }
    break;
  default: break;
  }
  for (int i = 0; i < count; ++i) {
    if (sizes != nullptr) sizes[i] = size;
    if (offsets != nullptr) offsets[i] = i * size;
  }
  if (bytes != nullptr) *bytes = count * size;
  return count;
}

int GetHfeImageType(CallContext&, int mode, int direction, int selector, int imageType,
                    int wantedType) {
  // Each plain image type with its HxC counterpart.
  static const int kPairs[][2] = {{kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage},
                                  {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage},
                                  {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage},
                                  {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage},
                                  {kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage},
                                  {kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}};
  int counterpart = kImageTypeNone;
  if (selector == 1 || selector == -1) {
    for (const auto& pair : kPairs) {
      if ((direction == 0 || direction == -1) && imageType == pair[0]) counterpart = pair[1];
      if ((direction == 1 || direction == -1) && imageType == pair[1]) counterpart = pair[0];
    }
  }
  if (mode == 1) return counterpart;
  return counterpart != kImageTypeNone && counterpart == wantedType ? wantedType : kImageTypeNone;
}

ResultRecord GetFixedImageSize(CallContext& ctx, int imageType, HfeVariant variant,
                               int reportFlag, std::int32_t* size, std::int32_t* noFixedSize) {
  if (IsAkaiFloppyType(imageType)) {
    if (size != nullptr) *size = AkaiFloppySize(variant);
    if (noFixedSize != nullptr) *noFixedSize = 0;
    return InitResultRecord();
  }
  int total = 0, noFixed = 0;
  ResultRecord r =
      GetImageTypeLayout(ctx, imageType, 0, &total, nullptr, nullptr, nullptr, &noFixed, nullptr,
                         nullptr);
  if (size != nullptr) *size = total;
  if (noFixedSize != nullptr) *noFixedSize = noFixed;
  if (!r.ok()) return r;
  if (noFixed == 1 && reportFlag != 0)
    return MakeResult(2133, 'E',
                      Format("The image type has no fixed size. Reasoncode is %d.", imageType));
  return r;
}

} // namespace qorv
