// The overview of the SoundFont 2 files of a folder (event type 132): one
// line per usable file with its bank name, counts, date, time and size, and
// the INFO header of each line in the screen's SoundFont 2 context.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/overview_builder_args.h"

namespace qorv {

struct EventObject;

// Always a fresh scan of the folder (empty: the SoundFont 2 working folder).
// Unusable files are warned about (invalidFileWarnings 1) and dropped.
ResultRecord ShowSf2FileOverview(CallContext& ctx, EventObject* screen, int* depth, const OverviewBuilderArgs& args);

// "#Pres: 7", "#Pres:1234", "#Pres: 12K".
std::string FormatSf2Count(const char* label, std::int32_t count);

} // namespace qorv
