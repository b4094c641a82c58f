#include "filesys/emu3/emu3_image_areas.h"

#include "base/format.h"

namespace qorv {

namespace {

ResultRecord EiiiFloppyAreas(CallContext& ctx, ImageType t, int kind, int, ImageDataAreas& a) {
  return GetImageDataAreas(ctx, t, kind, &a);
}

} // namespace

ResultRecord GetImageDataAreas(CallContext&, ImageType imageType, int kind, ImageDataAreas* areas) {
  ImageDataAreas a;
  switch (kind) {
  case 0:
  case 4: AddImageArea(a, 0, 0xC7FFF, 10240); break;
  case 5: AddImageArea(a, 0, 32767, 10240); break;
  case 6: AddImageArea(a, 0, 511, 10240); break;
  default:
    return MakeResult(2323, 'F',
                      Format("Internal error. The requested type of data is not supported by the image type. "
                             "Reasoncode is %d/%d. QORV can not continue",
                             imageType.value(), kind));
  }
  if (areas != nullptr) *areas = a;
  return InitResultRecord();
}

const ImageAreaOps kEiiiImageAreaOps{.source = ImageAreaSource::kEmuIIIFloppy, .areas = EiiiFloppyAreas};

} // namespace qorv
