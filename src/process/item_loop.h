// The loop of every copy, conversion and generation run over the selected
// lines of its source screen: each item is found, planned, executed within
// its share of the progress bar and recorded; after an item that failed or
// was cancelled the run goes on, asks or stops.
#pragma once

#include <string>

#include "base/call_context.h"
#include "process/flow_execution.h"
#include "process/flow_executor.h"
#include "process/process_run_record.h"
#include "screen/event_object.h"

namespace qorv {

// The executor of one item's flow, reached through the context's services
// so that a test can put a double in its place; the real one where the
// context hands none down.
struct ItemFlowExecutor {
  decltype(&qorv::ExecuteProcessFlow) ExecuteProcessFlow = &qorv::ExecuteProcessFlow;
};

// The executor the context hands down; the real one without it.
const ItemFlowExecutor& ItemFlowExecutorOf(const CallContext& ctx);

// The run's progress: with show 1 a level of its own below parentLevel, in
// share of the caller's bar, with its heading, two lines and style.
struct ItemLoopProgress {
  int show = 1;
  int parentLevel = 0;
  int share = 1000;
  std::string heading{};
  std::string line1{};
  std::string line2{};
  int style = 1;
};

// mode 0 a copy or conversion run, 1 a generation run. *state: 1 the run
// went to its end (items may have failed and been skipped), 0 cancelled, 2
// stopped after an error. *sortFlag (may be null): 1 when the remembered
// list sort order was raised and not cleared again.
EventObject* ProcessSelectedItems(CallContext& ctx, EventObject* current, int* depth, int mode,
                                  ProcessRunRecord& run, const ItemLoopProgress& progress, int* state, int* sortFlag);

} // namespace qorv
