#include "media/hfe_geometry.h"

#include "base/format.h"
#include "catalogue/image_types.h"

namespace qorv {

namespace {

struct TrackShape {
  int tracks, sides, encoding, interfaceMode, bitRate, length, blocks, dataBytes;
};

bool GetTrackShape(int imageType, HfeVariant variant, TrackShape& s) {
  switch (imageType) {
  case 44: s = {35, 1, 3, 11, 312, 31250, 62, 3584}; return true;
  case 45: s = {80, 2, 3, 11, 312, 31250, 62, 7168}; return true;
  case 46: case 47: case 54: s = {80, 2, 0, 7, 250, 25008, 49, 10240}; return true;
  case 48:
    if (variant == 0)
      s = {80, 2, 0, 12, 250, 25000, 49, 10240};
    else
      s = {80, 2, 0, 13, 500, 50016, 98, 20480};
    return true;
  default: return false;
  }
}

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
  auto set = [&](int v, int fileSize, int dataPerSide, int cellPerSide, int sectorSize,
                 int sectors) {
    out->variant = v;
    out->valid = 1;
    out->fileSize = fileSize;
    out->headerSize = 1024;
    out->dataBytesPerSide = dataPerSide;
    out->cellBytesPerSide = cellPerSide;
    out->sectorSize = sectorSize;
    out->uniformTracks = 1;
    out->sectorsPerSide = sectors;
  };
  switch (imageType) {
  case 44: set(2, 1112064, 3584, 15625, 3584, 1); break;
  case 45: set(0, 2540544, 3584, 15625, 3584, 1); break;
  case 46: case 47: case 54: set(0, 2008064, 5120, 12504, 512, 10); break;
  case 48:
    if (variant == 0)
      set(0, 2008064, 5120, 12500, 1024, 5);
    else
      set(1, 4015104, 10240, 25008, 1024, 10);
    break;
  default: out->uniformTracks = 0; break;
  }
}

int IsHfeImageType(CallContext&, int imageType) {
  switch (imageType) {
  case 44: case 45: case 46: case 47: case 48: case 54: return 1;
  default: return 0;
  }
}

HfeVariant GetHfeVariant(CallContext&, int imageType, int index, std::int32_t* count) {
  std::int32_t n = 0;
  HfeVariant v = 0;
  switch (imageType) {
  case 44: n = 1; v = 2; break;
  case 45: case 46: case 47: case 54: n = 1; v = 0; break;
  case 48:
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
  case 2: case 46: case 47: case 54: count = 10; size = 512; break;
  case 44: case 45: count = 1; size = 3584; break;
  case 48:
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
  static const int kPairs[][2] = {{11, 48}, {29, 44}, {32, 45}, {42, 46}, {43, 47}, {53, 54}};
  int counterpart = -2;
  if (selector == 1 || selector == -1) {
    for (const auto& pair : kPairs) {
      if ((direction == 0 || direction == -1) && imageType == pair[0]) counterpart = pair[1];
      if ((direction == 1 || direction == -1) && imageType == pair[1]) counterpart = pair[0];
    }
  }
  if (mode == 1) return counterpart;
  return counterpart != -2 && counterpart == wantedType ? wantedType : -2;
}

ResultRecord GetFixedImageSize(CallContext& ctx, int imageType, HfeVariant variant,
                               int reportFlag, std::int32_t* size, std::int32_t* noFixedSize) {
  if (imageType == 11 || imageType == 12 || imageType == 48) {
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
