// The extract-or-play driver: walks the selected items of an extraction
// request one by one (in disk series mode the disks put in the drive in
// turn), runs for each the collection, naming, source preparation and
// conversion of its samples, keeps the item log for the run's report, and
// after a failure or ESC decides whether to go on. In play mode it prepares
// one item at a time and hands it to the player, moving between items as
// the player asks, with the play table, the prepared items and the disk
// cache of their temporary files.
#pragma once

#include <string>

#include "audio/extract/extraction_request.h"
#include "base/call_context.h"
#include "base/progress_part.h"

namespace qorv {

struct EventObject;

// The caller's progress (the entry passes on 1, level 0, share 1000) and
// its heading and two lines.
struct ExtractDriverProgress {
  ProgressPart part{.progressOn = 1, .progressShare = 1000};
  std::string heading;
  std::string line1;
  std::string line2;
};

// *finalState 1 all done, 0 cancelled, 2 failed; *listOrder (may be null) 1
// when the remembered order of the item lists was set and not cleared.
EventObject* ExtractOrPlaySamples(CallContext& ctx, EventObject* current, int* depth, ExtractionRequest& request,
                                  const ExtractDriverProgress& progress, int* finalState, int* listOrder);

} // namespace qorv
