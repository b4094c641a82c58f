/*
 * Prepares names for screen display: it cuts them to the field size, shortens them in the middle
 * by percentage settings, and keeps them in lists whose emptied entries are filled again.
 */
#include "catalogue/display_names.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/text_utils.h"

namespace qorv {

std::string CutDisplayNameToField(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kDisplayNameMax)));
}

ResultRecord DisplayNameSettingsFailure() {
  return MakeResult(1221, 'F', "Impossible to create unique object names for screen display.");
}

// Both defaults are filled by position, so a change to the member order of NameDisplaySettings
// must be carried into these two lines.
NameDisplaySettings DefaultFileNameDisplay() { return NameDisplaySettings{30, 45, 3, 1, 0, 1, 0, 0, 1, 0, 1}; }

NameDisplaySettings DefaultFolderNameDisplay() { return NameDisplaySettings{60, 50, 3, 1, 0, 1, 0, 0, 0, 1, 1}; }

DisplayNameNode NewNameNode(CallContext&) { return DisplayNameNode{}; }

ResultRecord InitNameNode(CallContext&, std::string_view name, DisplayNameNode& node) {
  node = DisplayNameNode{};
  node.name = CutDisplayNameToField(name);
  return InitResultRecord();
}

std::string ShortenForDisplay(CallContext& ctx, const NameDisplaySettings& settings, std::string_view name,
                              int width) {
  // Multiplying before dividing keeps the whole-number result useful: width 30 at 45 percent gives
  // 1350 / 100 = 13, while 45 / 100 first would give 0.
  return ShortenTextMiddle(ctx, 1, name, width, width * settings.LeadPercent / 100, settings.PlaceholderLength,
                           settings.PlaceholderCharacter);
}

std::string ShortenWithDisplayMode(CallContext& ctx, const NameDisplaySettings& settings, std::string_view name,
                                   int width) {
  return ShortenTextMiddle(ctx, settings.UniqueNames, name, width, width * settings.LeadPercent / 100,
                           settings.PlaceholderLength, settings.PlaceholderCharacter);
}

void FreeNameList(CallContext&, DisplayNameList& list) { list.clear(); }

DisplayNameList CopyNameList(CallContext&, const DisplayNameList& list) { return list; }

ResultRecord AddNameToNameList(CallContext& ctx, std::string_view name, DisplayNameList& list) {
  // The first node with an empty name is reset and reused before the list grows. A name added as
  // empty therefore leaves a node that the next call overwrites.
  for (DisplayNameNode& node : list)
    if (node.name.empty()) return InitNameNode(ctx, name, node);
  list.emplace_back();
  return InitNameNode(ctx, name, list.back());
}

} // namespace qorv
