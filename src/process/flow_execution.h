// The inputs of the executor of one item's flow: the item's source
// objects, its target, the stages and where the results go; and the five
// sub-steps of an image it calls, which the context hands down.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/default_folders.h"
#include "process/conversion_step.h"
#include "process/copy_function_requests.h"
#include "process/item_names.h"
#include "process/process_records.h"
#include "process/os_steps.h"
#include "process/item_step.h"
#include "process/source_check.h"
#include "process/progress_plan.h"
#include "records/construction_record.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "records/target_choice.h"
#include "screen/event_object.h"

namespace qorv {

// The five sub-steps of an image, in the order the executor calls them,
// reached through the context's services so that a test can put doubles in
// their place; the real ones where the context hands none down
// (FlowSubStepsOf, process/flow_executor.h).
struct FlowSubSteps {
  decltype(&qorv::CheckSourceBank) CheckSourceBank = &qorv::CheckSourceBank;
  decltype(&qorv::ExecuteItemStep) ExecuteItemStep = &qorv::ExecuteItemStep;
  decltype(&qorv::RunOsTransferStep) RunOsTransferStep = &qorv::RunOsTransferStep;
  decltype(&qorv::RunConversionStep) RunConversionStep = &qorv::RunConversionStep;
  decltype(&qorv::CheckTargetOs) CheckTargetOs = &qorv::CheckTargetOs;
};

// The item, its target and where the results go.
struct FlowExecution {
  const LocationList* selectedLocations = nullptr; // every selected item's location (for the item step)
  const ItemNameList* selectedNames = nullptr;
  const LocationRecord* sourceLocation = nullptr; // the item's
  const BankRecord* sourceBank = nullptr;
  const EiiiBank* sourceExtra = nullptr;          // passed on to the source check
  const Sf2FileInfo* sourceSoundFont = nullptr;
  const ConstructionRecord* construction = nullptr;
  const ScreenBuffer* sourceOther = nullptr;      // passed on to the source check
  // The run's target, resolved at the target menu (null: none; a conversion
  // then resolves its own from its settings).
  const TargetChoice* target = nullptr;
  LocationRecord* targetLocation = nullptr;       // receives the target the item step chose
  int errorAutomation = 0; // 1: a problem may be solved or the item skipped without a message
  TargetImageSpec targetSpec;
  FlowStageArray* stages = nullptr; // the item step's selection and the re-planning change them
  LocationList* processedSources = nullptr; // one node made by the caller; every distinct source read
  int* processedCount = nullptr;
  int itemNumber = 1, itemCount = 1;
  ProcessFlow* flow = nullptr;
  int noConversionReports = 0; // 1: no separate report per conversion
  // The marks of the floppies the run wrote so far (process/target_disk_mark):
  // the executor adds each it writes. Null: none are kept.
  std::vector<std::uint64_t>* writtenDisks = nullptr;
  OpenSourceMedium openSource; // passed on to the item step
  int progressStart = 0, progressEnd = 0;
  int progressOn = 0;
  int progressLevel = 0;
  int progressStepBase = 0; // the item uses the step after it
  ResultRecord* resultOut = nullptr;
  int* shownOut = nullptr;  // 1 when the failure was shown (here or by a sub-step)
  int* statusOut = nullptr; // 1 success, 2 failure, 0 cancelled
  int* sortOrderOut = nullptr;
};

} // namespace qorv
