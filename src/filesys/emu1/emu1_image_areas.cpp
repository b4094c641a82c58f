/*
 * Answers a request for an image's data areas with a single block range, looked up by image type
 * and kind of data.
 */
#include "filesys/emu1/emu1_image_areas.h"

namespace qorv {

namespace {

ResultRecord EmuIImageAreas(CallContext& ctx, ImageType t, int kind, int, ImageDataAreas& a) {
  ImageBlockRange part;
  (void)GetEmuIPartRange(ctx, t, kind, part); // never fails
  a = SingleImageArea(part);
  return InitResultRecord();
}

} // namespace

const ImageAreaOps kEmuIImageAreaOps{.source = ImageAreaSource::kEmuIParts, .areas = EmuIImageAreas};

} // namespace qorv
