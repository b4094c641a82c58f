// How target banks made one per source preset are named: the form built
// from the preset's number and name, and whether the source bank name goes
// in front. The screen hands the values back; the naming editor stores them.
#pragma once

#include <array>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

struct PresetNamingRequest {
  int showPrefix = 0; // 1: the bank-name prefix is asked as well
  int quiet = 0;      // 1: a failure is only handed back
  std::string title;
  std::string sourceName;  // the source family, in the prefix header
  std::string targetNames; // the single-preset samplers, in the form header
};

// values: [0] the preset-name form 1..6, [1] the bank-name prefix 0..2 (only
// with showPrefix 1); replaced on Enter where they changed. *status (may be
// null): Done when confirmed, Cancelled after ESC, Failed. The returned screen's key is cleared.
EventObject* ChoosePresetBasedNaming(CallContext& ctx, EventObject* parent, int* depth,
                                     const PresetNamingRequest& request, std::array<int, 2>& values,
                                     ResultRecord* result, FlowOutcome* status);

// A header line: dashes as many as the option count has digits plus 2, the
// text in capitals, dashes up to `width`.
std::string NamingHeaderLine(const std::string& text, int optionCount, int width);

} // namespace qorv
