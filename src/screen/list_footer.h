// The footer under an item list: a control-keys line naming the navigation
// keys and a legend line with the action keys of the current legend row.
#pragma once

#include <string>

#include "base/call_context.h"
#include "screen/screen_header.h"

namespace qorv {

// What the footer of a list page shows; the key flags are 1 for an available key.
struct ListFooterRequest {
  std::string firstItemText{};
  std::string lastItemText{};
  ScreenHeader header{};
  int enterProceeds = 0;
  int allKey = 0;
  int rangeKey = 0;
  int returnKey = 0;
  int legendEnabled = 0;
  int selectedCount = 0;
  int forceLegendLine = 0;
  int keepControlLine = 0;
  int legendRow = 0;
  int leftRightScroll = 0;
  int spaceSelect = 0;
  int upDownScroll = 0;
  int escBack = 0;
};

// Builds the footer: the control-keys line, the legend line, or both joined
// by a line feed (control keys first); lineCount receives 1 or 2. The item
// texts are the numbers of the first and last items on the page. The key
// flags (allKey ... escBack) are 1 when the key is available; enterProceeds 1
// names Enter "Go", else "Menu". keepControlLine is the header's
// legendSwitch. Outputs may be null.
void ComposeListFooter(CallContext& ctx, const ListFooterRequest& req, std::string* text, int* lineCount);

} // namespace qorv
