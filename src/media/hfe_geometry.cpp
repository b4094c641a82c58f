/*
 * Turns an image type and variant into the numbers that the other HFE code works from: a filled
 * header with its track list, type parameters, variants, the sector layout and the fixed data
 * size. No state is kept between calls; a catalogue shape is looked up and the rest is derived
 * from it. A type without a shape is not an error here and gives empty records, zero counts or
 * valid 0. GetFixedImageSize differs, as it passes failures on in a ResultRecord.
 */
#include "media/hfe_geometry.h"

#include "base/format.h"
#include "catalogue/hfe_shapes.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"

namespace qorv {

namespace {

// Akai floppies: 819200 bytes in double density, 1638400 in high density.
std::int32_t AkaiFloppySize(HfeVariant variant) { return variant != 0 ? 1638400 : 819200; }

} // namespace

// The record is cleared before the lookup, so an unknown type or an empty request leaves the
// defaults and no values of an earlier call. Fields not set below, such as revision and rpm, keep
// those defaults.
void InitHfeGeometry(CallContext&, int createFlag, ImageType imageType, HfeVariant variant, int,
                     HfeMeta* out) {
  if (out == nullptr) return;
  *out = HfeMeta{};
  const HfeShape* shape = HfeShapeOf(imageType, variant);
  if (createFlag == kHfeEmptyGeometry || shape == nullptr) return;
  const HfeShape& s = *shape;
  out->signature = "HXCPICFE";
  out->trackCount = s.tracks;
  out->sideCount = s.sides;
  out->trackEncoding = s.encoding;
  out->interfaceMode = s.interfaceMode;
  out->bitRate = s.bitRate;
  out->spareByte = 1;
  out->trackListBlock = 1;
  out->trackList.resize(static_cast<std::size_t>(s.tracks));
  // Track data starts in block 2, behind the header and the track list in block 1, which together
  // make the 1024 bytes that GetHfeTypeParams gives as headerSize.
  std::int32_t block = 2;
  std::int32_t data = 0;
  for (HfeTrackEntry& t : out->trackList) {
    t.blockOffset = block;
    t.length = s.trackLength;
    t.dataBytes = s.trackDataBytes;
    t.firstDataOffset = data;
    // With 10240 data bytes per track, track 0 covers 0 to 10239 and track 1 covers 10240 to
    // 20479.
    t.lastDataOffset = data + s.trackDataBytes - 1;
    block += s.trackBlocks;
    data += s.trackDataBytes;
    // trackLength counts both sides, so a track of 25000 bytes adds 12500 for a one-sided shape
    // and 25000 for a two-sided one.
    out->totalCellBytes += (s.trackLength / 2) * s.sides;
  }
}

std::unique_ptr<HfeMeta> NewHfeMeta(CallContext& ctx, int createFlag, ImageType imageType,
                                    HfeVariant variant, int reserved) {
  auto meta = std::make_unique<HfeMeta>();
  InitHfeGeometry(ctx, createFlag, imageType, variant, reserved, meta.get());
  return meta;
}

void FreeHfeMeta(CallContext&, std::unique_ptr<HfeMeta>& meta) { meta.reset(); }

void GetHfeTypeParams(CallContext& ctx, ImageType imageType, HfeVariant variant, int,
                      HfeTypeParams* out) {
  if (out == nullptr) return;
  *out = HfeTypeParams{};
  out->imageType = imageType;
  out->isHfe = IsHfeImageType(ctx, imageType);
  const HfeShape* shape = HfeShapeOf(imageType, variant);
  // imageType and isHfe are already set, so a type without a shape still comes back with them
  // while valid stays 0.
  if (shape == nullptr) return;
  out->variant = shape->variant;
  out->valid = 1;
  out->fileSize = shape->fileSize;
  out->headerSize = 1024;
  out->dataBytesPerSide = shape->dataBytesPerSide;
  out->cellBytesPerSide = shape->cellBytesPerSide;
  out->sectorSize = shape->sectorSize;
  out->uniformTracks = 1;
  out->sectorsPerSide = shape->sectorsPerSide;
}

int IsHfeImageType(CallContext&, ImageType imageType) { return HfeShapesOf(imageType).empty() ? 0 : 1; }

HfeVariant GetHfeVariant(CallContext&, ImageType imageType, int index, std::int32_t* count) {
  const std::span<const HfeShape> shapes = HfeShapesOf(imageType);
  // Written before the empty check because a return of 0 is ambiguous: it is a real variant and
  // also the answer for a type without shapes, which the count of 0 tells apart.
  if (count != nullptr) *count = static_cast<std::int32_t>(shapes.size());
  if (shapes.empty()) return 0;
  // Positions 0, -1 and 999999 give the default, the first variant; any other the last.
  return index == 0 || index == -1 || index == 999999 ? shapes.front().variant : shapes.back().variant;
}

HfeSectorLayout GetHfeSectorLayout(CallContext&, ImageType imageType, HfeVariant variant) {
  // A floppy disk's sides may be laid out as those of its HFE images.
  const ImageType sidesAs = ImageMediumTraitsOf(imageType).sidesAsHfeType;
  const HfeShape* shape = HfeShapeOf(sidesAs != kNoTraitImageType ? sidesAs : imageType, variant);
  const int count = shape != nullptr ? shape->sectorsPerSide : 0;
  const int size = shape != nullptr ? shape->sectorSize : 0;
  HfeSectorLayout layout;
  layout.count = count;
  // Sectors lie without gaps: 10 sectors of 512 bytes get the offsets 0, 512 and so on up to 4608
  // and make 5120 bytes.
  layout.bytes = count * size;
  for (int i = 0; i < count; ++i) {
    layout.sizes.push_back(size);
    layout.offsets.push_back(i * size);
  }
  return layout;
}

ImageType GetHfeImageType(CallContext&, int mode, int direction, int selector, ImageType imageType,
                    int wantedType) {
  // Each plain image type with its HxC counterpart.
  static const ImageType kPairs[][2] = {{kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage},
                                        {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage},
                                        {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage},
                                        {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage},
                                        {kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage},
                                        {kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}};
  ImageType counterpart = kImageTypeNone;
  if (selector == 1 || selector == -1) {
    for (const auto& pair : kPairs) {
      // Both tests look at imageType and not at counterpart, so with direction -1 a match in one
      // column is not turned back by the other.
      if ((direction == 0 || direction == -1) && imageType == pair[0]) counterpart = pair[1];
      if ((direction == 1 || direction == -1) && imageType == pair[1]) counterpart = pair[0];
    }
  }
  if (mode == 1) return counterpart;
  return counterpart != kImageTypeNone && counterpart == wantedType ? ImageType{wantedType} : kImageTypeNone;
}

ResultRecord GetFixedImageSize(CallContext& ctx, ImageType imageType, HfeVariant variant,
                               int reportFlag, std::int32_t* size, std::int32_t* noFixedSize) {
  // Answered before the catalogue, since the size depends on the variant, which GetImageTypeLayout
  // is not given.
  if (IsAkaiFloppyType(imageType)) {
    if (size != nullptr) *size = AkaiFloppySize(variant);
    if (noFixedSize != nullptr) *noFixedSize = 0;
    return InitResultRecord();
  }
  FixedImageLayout layout;
  ResultRecord r = GetImageTypeLayout(ctx, imageType, 0, layout);
  const int noFixed = layout.noFixedSize;
  // Both outputs are written before the result is tested, so the caller gets the layout's values
  // even when the call fails.
  if (size != nullptr) *size = layout.total;
  if (noFixedSize != nullptr) *noFixedSize = noFixed;
  if (!r.ok()) return r;
  if (noFixed == 1 && reportFlag != 0)
    return MakeResult(kImageTypeSizeNotFixed,
                      Format(kImageTypeSizeNotFixedText, imageType.value()));
  return r;
}

} // namespace qorv
