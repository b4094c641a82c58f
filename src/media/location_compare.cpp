/*
 * The catalogue turns each image type into an object kind, and locations of different kinds are
 * never the same; equal kinds go on to compare device paths or full paths.
 */
#include "media/location_compare.h"

#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"

namespace qorv {

ResultRecord IsSameLocation(CallContext& ctx, const LocationRecord& a, const LocationRecord& b,
                            int* same) {
  // Cleared before the lookups, so their early returns leave 0 behind.
  if (same != nullptr) *same = 0;
  int kindA = 0, kindB = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, a.imageType, kindA);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, b.imageType, kindB);
  if (!r.ok()) return r;
  int result = 0;
  if (kindA == kindB) {
    if (kindA == kKindFloppyDisk || kindA == kKindHardDisk)
      result = UpperCaseCopy(a.device.path) == UpperCaseCopy(b.device.path) ? 1 : 0;
    else
      result = CompareNamesNoCase(ctx, a.fullPath, b.fullPath) == 0 ? 1 : 0;
  }
  if (same != nullptr) *same = result;
  return r;
}

} // namespace qorv
