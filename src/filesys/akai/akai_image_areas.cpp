#include "filesys/akai/akai_image_areas.h"

namespace qorv {

namespace {

ResultRecord AkaiVolumeAreas(CallContext& ctx, ImageType t, int, int density, ImageDataAreas& a) {
  AkaiFloppyParameters floppy;
  GetAkaiFloppyParameters(ctx, t, density, floppy);
  a = SingleImageArea(0, floppy.totalSize - 1, floppy.chunkSize, floppy.firstChunkSize);
  return InitResultRecord();
}

} // namespace

const ImageAreaOps kAkaiImageAreaOps{.source = ImageAreaSource::kAkaiVolume, .areas = AkaiVolumeAreas};

} // namespace qorv
