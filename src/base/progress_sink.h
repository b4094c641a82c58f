// Where long operations report their progress. The formats and files below
// the screens report through this sink; the screen's progress engine is the
// one that draws it, so no decoder or writer needs the screen layer.
#pragma once

#include "base/call_context.h"

namespace qorv {

class ProgressSink {
public:
  virtual void BeginStep(CallContext& ctx, int level, int step, double total, int share) = 0;
  virtual void Advance(CallContext& ctx, int redraw, int level, int step, double amount) = 0;
  virtual int CountCells(CallContext& ctx, int level, int step, double amount) = 0;

protected:
  ~ProgressSink() = default;
};

// The sink of calls whose context names none (the progress engine registers
// itself here); nullptr drops every report.
void SetProcessProgressSink(ProgressSink* sink);

// Starts a step of `share` per mille that `total` amount of work fills.
void BeginProgressStep(CallContext& ctx, int level, int step, double total, int share);
// Moves the bar to the amount done in the step; redraw 1 draws the level's
// screen again first.
void AdvanceProgress(CallContext& ctx, int redraw, int level, int step, double amount);
// Per mille of the full bar that `amount` adds to the step beyond its done
// amount; 0 without a sink.
int CountProgressCells(CallContext& ctx, int level, int step, double amount);

} // namespace qorv
