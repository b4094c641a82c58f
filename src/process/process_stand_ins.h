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
#include "process/progress_plan.h"
#include "process/sub_step_io.h"
#include "prefs/default_folders.h"
#include "screen/event_object.h"

namespace qorv {

// Lets the user choose another target drive, image or folder for the image
// type: *state 1 chosen (into location), 0 cancelled, 2 failed.
EventObject* SelectTargetLocation(CallContext& ctx, EventObject* current, int* depth, int reserved1, int imageType,
                                  int samplerType, int reserved2, int automatic, const std::string& title,
                                  int progressLevel, LocationRecord* location, char* key, ResultRecord* result,
                                  int* state);

// Converts or generates the bank of a conversion step part by part through
// the per-family translators and writers.
ResultRecord IterateBankParts(CallContext& ctx, CopyFunctionRequest& job, OsTransferContext* transfer,
                              TargetOsContext* targetOs, int progressStart, int progressSize, int progressOn,
                              int progressLevel, int progressStep);

// The copy or conversion of the selected items into the target image type
// (targetSamplerType -2: a copy, unchanged). *refresh 1 when target objects
// were made; *state 1 done, 0 backed out, 2 failure shown.
EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth, int targetImageType,
                                   int targetSamplerType, int affiliatedPair, int convert, int driveSource,
                                   int* refresh, int* state, int* value);
// The operating system stored on or copied to the targets of a sampler type;
// *chosen 1 when one was chosen; *state 1 done, 0 backed out, 2 failure shown.
EventObject* SelectTargetOs(CallContext& ctx, EventObject* current, int* depth, int samplerType, int imageType,
                            TargetImageSpec* target, int* chosen, int* state);
// The default conversion settings of a target into the target description; *state as above.
EventObject* ApplyDefaultConversionSettings(CallContext& ctx, EventObject* current, int* depth, int automatic,
                                            int samplerType, int imageType, int reserved, TargetImageSpec* target,
                                            int* state);
// The conversion settings screens of a target; *shown 1 when one was shown.
EventObject* AskTargetConversionSettings(CallContext& ctx, EventObject* current, int* depth, int backwards,
                                         std::vector<std::int32_t>* typeTable, int samplerType, int imageType,
                                         TargetImageSpec* target, int* shown, int* state);
// The Emulator II hard-disk physical configuration of a target: the packed
// identifier of the target and its chosen configuration index (-1 none).
EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int samplerType,
                                         int imageType, std::int32_t* configIndex, int* state);

} // namespace qorv
