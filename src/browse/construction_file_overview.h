// The chooser of construction files (event type 188): one line per valid
// construction file of a folder with its target sampler, preset and sample
// counts, date, time and size; the records read from the files go into the
// screen's internal-bank context, node n belonging to line n.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/overview_builder_args.h"

namespace qorv {

struct EventObject;

// A fresh scan of the folder (empty: the construction working folder);
// invalid files are warned about (invalidFileWarnings 1) and dropped. With
// resortOnly 1 the lines after the first specialLines are only renamed and
// sorted again with their records.
ResultRecord ShowConstructionFileOverview(CallContext& ctx, EventObject* screen, int* depth,
                                          const OverviewBuilderArgs& args);

// "#Pres: 7", "#Samp: 1K" (counts of 1000 and more in thousands).
std::string FormatConstructionCount(const char* label, std::int32_t count);

} // namespace qorv
