/*
 * Passes progress reports to the sink of the call's context or else to the process-wide one,
 * looked up again at each report, so without either a report does nothing.
 */
#include "base/progress_sink.h"

namespace qorv {

namespace {
// Not owned: it must outlive the calls that report through it.
ProgressSink* processSink = nullptr;

ProgressSink* SinkOf(const CallContext& ctx) { return ctx.progress != nullptr ? ctx.progress : processSink; }
} // namespace

void SetProcessProgressSink(ProgressSink* sink) { processSink = sink; }

void BeginProgressStep(CallContext& ctx, int level, int step, double total, int share) {
  if (ProgressSink* s = SinkOf(ctx)) s->BeginStep(ctx, level, step, total, share);
}

void AdvanceProgress(CallContext& ctx, int redraw, int level, int step, double amount) {
  if (ProgressSink* s = SinkOf(ctx)) s->Advance(ctx, redraw, level, step, amount);
}

int CountProgressCells(CallContext& ctx, int level, int step, double amount) {
  ProgressSink* s = SinkOf(ctx);
  return s != nullptr ? s->CountCells(ctx, level, step, amount) : 0;
}

} // namespace qorv
