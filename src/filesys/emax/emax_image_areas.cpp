#include "filesys/emax/emax_image_areas.h"

#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_type_groups.h"

namespace qorv {

namespace {

void AddEmaxArea(ImageDataAreas& a, std::int64_t first, std::int64_t last, std::int32_t firstChunk) {
  AddImageArea(a, first, last, firstChunk);
}

void AddEmaxArea(ImageDataAreas& a, ByteRange range, std::int32_t firstChunk) {
  AddImageArea(a, range.first, range.last, firstChunk);
}

ResultRecord EmaxAreas(CallContext& ctx, ImageType t, int kind, int, ImageDataAreas& a) {
  return GetImageBufferLayout(ctx, t, kind, &a);
}

} // namespace

ResultRecord GetImageBufferLayout(CallContext&, ImageType t, int kind, ImageDataAreas* areas) {
  ImageDataAreas a;
  const EmaxFloppyLayout& floppy = kEmaxFloppyLayout;
  const bool floppyDisk = t == kImageTypeEmaxFloppyDisk;
  switch (kind) {
  case 0: AddEmaxArea(a, 0, floppy.totalSize() - 1, 10240); break;
  case 1:
    if (IsEmaxEmxType(t)) AddEmaxArea(a, 39, 552998, 10240);
    if (IsEmaxFloppyLayoutType(t)) {
      AddEmaxArea(a, floppy.bankParameters, floppyDisk ? 8192 : 6144);
      AddEmaxArea(a, floppy.bankSamples, floppyDisk ? 2048 : 10240);
    }
    if (t == kImageTypeEmaxISounddesigner) {
      AddEmaxArea(a, 0, 28671, 10240);
      AddEmaxArea(a, 28680, 552967, 10240);
    }
    break;
  case 4:
    if (IsEmaxFloppyLayoutType(t)) {
      AddEmaxArea(a, floppy.osStart, floppyDisk ? 4096 : 10240);
      AddEmaxArea(a, floppy.osMiddle, 8192);
      AddEmaxArea(a, floppy.osEnd, 8192);
    }
    if (t == kImageTypeEmaxOs) AddEmaxArea(a, 0, floppy.osSize() - 1, 10240);
    break;
  case 5:
    a.chunkSize = 512;
    AddEmaxArea(a, 0, 511, 512);
    AddEmaxArea(a, 0x1F000, 0x1F1FF, 512);
    break;
  case 6:
    a.chunkSize = 512;
    AddEmaxArea(a, 0, 511, 512);
    break;
  case 7:
    if (IsEmaxEmxType(t)) AddEmaxArea(a, 39, 28710, 10240);
    if (IsEmaxFloppyLayoutType(t)) AddEmaxArea(a, floppy.bankParameters, floppyDisk ? 8192 : 6144);
    if (t == kImageTypeEmaxISounddesigner) AddEmaxArea(a, 0, 28671, 10240);
    break;
  default: break;
  }
  if (areas != nullptr) *areas = a;
  return InitResultRecord();
}

const ImageAreaOps kEmaxImageAreaOps{.source = ImageAreaSource::kEmaxLayout, .areas = EmaxAreas};

} // namespace qorv
