/*
 * Supplies the image-area callback for Emulator II images, which fetches the image's one block
 * range and wraps it as a single area.
 */
#include "filesys/emu2/emu2_image_areas.h"

namespace qorv {

namespace {

ResultRecord EiiImageAreas(CallContext& ctx, ImageType t, int kind, int, ImageDataAreas& a) {
  ImageBlockRange part;
  (void)GetEiiImageLayout(ctx, t, kind, part); // never fails
  a = SingleImageArea(part);
  return InitResultRecord();
}

} // namespace

const ImageAreaOps kEiiImageAreaOps{.source = ImageAreaSource::kEmuIIParts, .areas = EiiImageAreas};

} // namespace qorv
