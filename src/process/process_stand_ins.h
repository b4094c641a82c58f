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
// The report of a run's requests into the screen's lines and, with
// writeToFile 1, into the report file.
ResultRecord WriteProcessReport(CallContext& ctx, int mode, const RequestList& requests, int selected,
                                int processed, int processedAgain, int reserved1, int reserved2, int reserved3,
                                int writeToFile, FileNameRecord reportName, EventObject* screen);

} // namespace qorv
