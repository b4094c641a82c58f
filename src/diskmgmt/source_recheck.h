// The check, just before a source is read, that the disk or image is still
// the one the user selected; when it is not, the user may put it back and
// check again, ignore the warning or go back.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "diskops/source_verification.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// What VerifySourceUnchanged compares: the source as the user selected it
// and its sizes as measured then (measured.inputData is the source's
// BankReadingContext or null), the source as it is now and the target.
// titlePrefix heads the screens' titles; with progress.progressOn a disk
// source is compared under a progress screen of progress.progressLevel.
struct SourceRecheckRequest {
  ImageType imageType = kImageTypeNone;
  LocationRecord original;
  SourceFingerprint measured;
  LocationRecord currentSource;
  const LocationRecord* target = nullptr;
  std::string titlePrefix;
  ProgressPart progress;
};

// status 1 go on, 0 back, 2 failed (shown); retarget 1 asks for another
// target; comparisonShown 1 when the progress screen was shown.
struct SourceRecheckOutcome {
  int status = 1;
  int retarget = 0;
  int comparisonShown = 0;
  ResultRecord result;
};

EventObject* VerifySourceUnchanged(CallContext& ctx, EventObject* current, int* depth,
                                   const SourceRecheckRequest& request, SourceRecheckOutcome& outcome);

} // namespace qorv
