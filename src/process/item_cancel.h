// What the loop over the selected items does after an item that failed or
// was cancelled with ESC while more items wait: go on, stop or ask. The
// question names the item, where it came from and where it was going.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// The texts of one item that the question uses; the loop composes them per
// item (cleared first, so that a question never names an earlier item).
struct ItemTexts {
  std::string sourceFileSuffix; // " file", or empty for a disk
  std::string sourceSamplerName;
  std::string sourceLabel;
  std::string sourcePlace;
  std::string bankName; // fitted to 16 characters
  std::string targetFileSuffix;
  std::string targetSamplerName;
  std::string targetLabel;
  std::string targetPlace;
  std::int32_t conversionWording = 0; // 1: a stage of the item converts
};

// Where the question is asked.
struct CancelContext {
  std::int32_t generation = 0;          // 1: a generation run
  std::int32_t constructionSubtype = 0; // of a generation item; 2 a WAV file set
  std::int32_t floppySeries = 0;        // 1: a series of floppy disks
  std::int32_t remainingAfter = 0;      // items after the current one
  std::int32_t autoProblems = 0;        // the run's automation flag for problems
};

// The five lines of the question for an item that ended in itemState (2
// error, 0 ESC).
std::vector<std::string> ComposeCancelQuestion(CallContext& ctx, const ItemTexts& texts, const CancelContext& where,
                                               int itemState);

// Decides after an item whose *state is not 1: 1 go on with the next, 0
// stop, 2 (unchanged) the run ends after an error. Asks only when the
// preference says so. *sortFlag (may be null) is cleared with the remembered
// list sort order when the run goes on.
EventObject* DecideAfterItem(CallContext& ctx, EventObject* current, int* depth, const ItemTexts& texts,
                             const CancelContext& where, int* state, int* sortFlag);

} // namespace qorv
