// Display names for the names of a list screen, shortened and told apart
// within the screen's width, with progress on the screen.
#pragma once

#include "base/progress_part.h"
#include "catalogue/display_names.h"

namespace qorv {

// Host names (UTF-8, or else Windows-1252) of a list that serves the display
// alone turned into the text the console shows (plat::NameToConsoleText).
void TakeHostNamesForDisplay(DisplayNameList& names);

// Gives display names: mode 1 to every node of the list, mode 0 to the single
// node, told apart from the names of the list. Fails with 1221 (settings) or
// 1725 (width too small for extension and placeholders).
ResultRecord MakeUniqueDisplayNames(CallContext& ctx, int mode, NameDisplaySettings settings,
                                    DisplayNameList* list, DisplayNameNode* single,
                                    const ProgressPart& progress);

// Sort order of two nodes by name, case-blind: negative, 0 or positive.
int CompareDisplayNameNodes(CallContext& ctx, const DisplayNameNode& a, const DisplayNameNode& b);

// Fails with 1221 when the width cannot hold any further variant.
ResultRecord MakeUniqueListName(CallContext& ctx, std::string_view name, DisplayNameList& list,
                                int width, int separatorKind, int compareMode, int addFlag,
                                std::string* out);

} // namespace qorv
