// The footer under an item list: a control-keys line naming the navigation
// keys and a legend line with the action keys of the current legend row.
#pragma once

#include <string>

#include "base/call_context.h"
#include "screen/screen_header.h"

namespace qorv {

// Builds the footer: the control-keys line, the legend line, or both joined
// by a line feed (control keys first); lineCount receives 1 or 2. The item
// texts are the numbers of the first and last items on the page. The key
// flags (allKey ... escBack) are 1 when the key is available; enterProceeds 1
// names Enter "Go", else "Menu". keepControlLine is the header's
// legendSwitch. Outputs may be null.
void ComposeListFooter(CallContext& ctx, const std::string& firstItemText, const std::string& lastItemText,
                       ScreenHeader header, int enterProceeds, int allKey, int rangeKey, int returnKey,
                       int legendEnabled, int selectedCount, int forceLegendLine, int keepControlLine,
                       int legendRow, int leftRightScroll, int spaceSelect, int upDownScroll, int escBack,
                       std::string* text, int* lineCount);

} // namespace qorv
