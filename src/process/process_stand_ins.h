// The sub-steps of one image that are not built yet, and the service the
// conversion step hands its bank to: until then each fails through
// NotAvailableYet with outcome 2, so a flow stops at the first one.
// Outcomes: 1 go on, 2 the image failed (the result says why), 0 the user
// cancelled the item. The choice of the automation level stands in beside
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/process_records.h"
#include "process/process_run_record.h"
#include "process/progress_plan.h"
#include "process/sub_step_io.h"
#include "prefs/default_folders.h"
#include "screen/event_object.h"

namespace qorv {

// Copies an Emulator II bank between bank files, floppy images and HxC
// images; notLast 1 when a later step follows.
ResultRecord CopyEiiBankFile(CallContext& ctx, LocationRecord source, int sourceKind, LocationRecord target,
                             int targetKind, int notLast);

// The Emulator II hard-disk physical configuration of a target: the packed
// identifier of the target and its chosen configuration index (-1 none).
EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int samplerType,
                                         int imageType, std::int32_t* configIndex, int* state);

// The conversion preference screens of a copy or conversion run that wait
// for their subsystem: each asks nothing (noted), shows nothing, *state 1.
EventObject* ChooseKeyAssignment(CallContext& ctx, EventObject* current, int* depth, int targetSamplerType,
                                 int* state);
EventObject* ChooseFilterVelocitySettings(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* ChooseLayerConversion(CallContext& ctx, EventObject* current, int* depth, int samplerType, int* state);
EventObject* ChooseConversionPriority(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* ChooseOutputChannelAssignment(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* AskFxConversionPreferences(CallContext& ctx, EventObject* current, int* depth, int goingBack,
                                        const RunTypeTable* table, int* shown, int* state);

} // namespace qorv
