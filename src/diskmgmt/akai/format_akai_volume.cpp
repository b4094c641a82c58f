// The Akai S1000's own step of a format run: the name of the new volume.
#include "diskmgmt/format_run.h"

#include <string>

#include "catalogue/sampler_types.h"
#include "diskmgmt/format_screens.h"
#include "records/location.h"

namespace qorv {

EventObject* RunVolumeNameStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer) {
  if (run.samplerType != kSamplerAkai) return current;
  LocationRecord named = run.target;
  named.imageType = run.imageType;
  int st = 1;
  current = EnterVolumeName(ctx, current, depth, 1, 0, named, &run.volumeName, nullptr, &st);
  *answer = st;
  if (st == 2) run.reported = 1;
  return current;
}

} // namespace qorv
