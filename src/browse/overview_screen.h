// The one screen through which the user sees the files of one image type: it
// scans the working folder (or an Akai floppy in a drive), lists the files
// with the columns of their family's list builder, offers the new-file and
// change-folder lines, preselects a line and runs the key loop.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_overview_traits.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;
struct OverviewRequest;
struct PortSettings;

// In overview mode the overview screen is left on the stack with the pressed
// key in it; in choice mode the chosen file comes back in the request (the
// caller pops the screen). progressGiven 0 opens a progress level of its
// own at progress.progressLevel + 1; 1 works in the caller's. The list
// building reports to the progress from progressStart on, over
// progressShare. *status: 1 done, 0 cancelled, 2 failed (shown). Returns the
// screen current afterwards.
EventObject* RunOverviewScreen(CallContext& ctx, EventObject* current, int* depth, OverviewRequest* request,
                               PortSettings* link, int progressGiven, const ProgressPart& progress,
                               ResultRecord* result, int* status);

// The overview screen of an image type (with the sampler type that picks a
// variant), its list builder and the lists it keeps in step with its lines.
OverviewTableEntry GetOverviewTableEntry(ImageType imageType, SamplerType samplerType);

// How the list screen groups an overview's lines when special lines lead
// it: column 0 the group ("%d": each special line its own, the items one),
// column 2 "1" for an item, and the marker byte 4 for a special line or a
// single item, 1 the first item, 2 the last, 0 the others.
std::vector<ScreenLine> BuildOverviewGroupList(int specialLines, int lineCount);

} // namespace qorv
