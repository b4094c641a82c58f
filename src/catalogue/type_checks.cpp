/*
 * Answers small rule questions from the arguments and the image type tables, keeping no state of
 * its own between calls.
 */
#include "catalogue/type_checks.h"

#include "catalogue/image_type_groups.h"

namespace qorv {

int IsSectorSizeSupported(CallContext& ctx, ImageType imageType, std::int64_t sectorSize) {
  if (imageType < 0 || imageType == kImageTypeEmuIIHardDisk) return sectorSize == 256 || sectorSize == 512 ? 1 : 0;
  int kind = -2;
  // A failed kind lookup falls through to the 512 rule, so 256 is refused then.
  if (GetImageTypeObjectKind(ctx, imageType, kind).ok() && kind != kKindHardDisk) return 1;
  return sectorSize == 512 ? 1 : 0;
}

char GetImageTypeLetterTag(CallContext&, ImageType imageType) {
  return IsEmuIIHardDiskType(imageType) ? 'l' : 0;
}

int IsValueInList(CallContext&, std::int32_t value, const std::int32_t* values, int count) {
  if (values == nullptr) return 0;
  for (int i = 0; i < count; ++i)
    if (values[i] == value) return 1;
  return 0;
}

} // namespace qorv
