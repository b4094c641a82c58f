// The overview of Emulator I lower/upper sound files: the folder scan's lines,
// each rebuilt from the one sound its file holds.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/overview_builder_args.h"

namespace qorv {

struct EventObject;

ResultRecord BuildEmuISoundFileOverviewList(CallContext& ctx, EventObject* screen, int* depth,
                                            const OverviewBuilderArgs& args);

} // namespace qorv
