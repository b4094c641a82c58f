// What the format-or-create process is asked for; the flows that start it
// reach it through their table and hand this over.
#pragma once

#include "base/progress_part.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

// target (may be null): a location the caller chose; targetConfirmed 1 then
// skips the final confirmation. progress.progressOn 1 shows the work's
// progress; completion 1 its completion screen.
struct FormatOrCreateRequest {
  ImageType imageType = kImageTypeNone;
  int highDensity = 0;
  int refresh = 0;
  const LocationRecord* target = nullptr;
  int targetConfirmed = 0;
  ProgressPart progress{};
  int completion = 0;
};

} // namespace qorv
