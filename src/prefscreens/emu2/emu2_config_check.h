// The check of an Emulator II physical configuration against the disk,
// image or partition it is to format or restore onto, telling the user why a
// configuration does not suit. Only a physical-format mismatch may be
// accepted by the user.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/image_types.h"
#include "prefs/pref_records.h"
#include "samplers/emu2/emu2_config_target.h"

namespace qorv {

struct EventObject;

struct ConfigTargetQuestion {
  int restoreFlag = 0;       // 0 format, 1 restore or copy
  ConfigTargetRequest check; // handed to the evaluation unchanged
  ImageType sourceImageType = kImageTypeNone;  // whose configuration is used, -2 none
};

// *accepted 1 when the configuration may be used; *shown 1 when a prompt or a
// result screen was shown; *status Done (also for a refusal), Failed after a failure
// (shown). Outs may be null. The returned screen's key is cleared.
EventObject* CheckConfigurationAgainstTarget(CallContext& ctx, EventObject* current, int* depth,
                                             const ConfigTargetQuestion& question,
                                             PhysicalConfiguration configuration, int* accepted, int* shown,
                                             FlowOutcome* status);

} // namespace qorv
