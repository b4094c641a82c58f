// The screen that tells the user which Cassette/Disk function to start on
// the SP-12 and waits for the drum machine's request or ESC.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"
#include "screen/screen_lines.h"

namespace qorv {

struct Sp12TransferPromptRequest {
  int kind = 0;         // 0..8
  SamplerType samplerType = kSamplerSp12;
  std::string fileText;
  std::string userName;
  std::string itemName;
  int hasUserName = 0;
  std::string previousUserName;
  std::string previousName;
  int previousHasUserName = 0;
  int previousUploaded = 0;
  const std::vector<ScreenLine>* itemList = nullptr; // kinds 6 and 7: the overview's lines, or none
};

// The prompt's lines: the instruction lines first, then (kinds 6 and 7
// with a list) the overview's heading and its numbered lines.
std::vector<std::string> ComposeSp12TransferLines(CallContext& ctx, const Sp12TransferPromptRequest& request,
                                                  int* instructionCount, int* fixedCount);

// *state 0 ESC, 1 the drum machine's request arrived, 2 a link failure
// (shown), 3 another message arrived (shown as a warning).
EventObject* RunSp12TransferPrompt(CallContext& ctx, EventObject* current, int* depth, PortSettings settings,
                                   const Sp12TransferPromptRequest& request, int* state);

} // namespace qorv
