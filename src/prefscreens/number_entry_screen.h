// One pass of a typed preference value: the explanation lines above the
// field, the error lines after a rejected entry, the screen gone afterwards.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

struct NumberEntryPass {
  std::string title;
  std::vector<std::string> lines; // what the value is for, its range, its current value
  int proposal = 0;
  int digits = 2;
  int minimum = 0;
  int maximum = 0;
  bool rejected = false; // the last entry lay outside the range
};

// *status 1 an entry within the range (in *entry), 0 ESC, 3 an entry outside
// it (ask again with rejected set). Returns the screen current afterwards.
EventObject* RunNumberEntryPass(CallContext& ctx, EventObject* parent, int* depth, const NumberEntryPass& pass,
                                int* entry, int* status);

} // namespace qorv
