/*
 * Turns a profile's name into a text suffix, builds the group lines that tell a choice menu which
 * lines belong together, and finds the marked line of a screen.
 */
#include "diskmgmt/partition_profile_texts.h"

#include "base/format.h"
#include "screen/event_object.h"

namespace qorv {

std::string ProfileNameSuffix(const PartitionProfile& profile, int dashForm) {
  if (profile.name.empty()) return "";
  return Format(dashForm == 1 ? " - %s" : " %s", profile.name.c_str());
}

// The kind travels as a char value in `selected`, so kind 1 is character code 1, not '1'.
ScreenLine ProfileGroupLine(int group, bool choosable, bool selectAll, int kind) {
  ScreenLine line = NewScreenLine();
  line.columns[0] = Format("%d", group);
  line.columns[1] = choosable ? "1" : "0";
  line.columns[2] = selectAll ? "1" : "0";
  line.selected = static_cast<char>(kind);
  return line;
}

std::vector<ScreenLine> SingleGroupLines(int count) {
  std::vector<ScreenLine> groups;
  // Count 3 gives the kinds 1, 0, 2; count 1 gives the single kind 4; count 0 gives an empty list.
  for (int i = 1; i <= count; ++i)
    groups.push_back(ProfileGroupLine(1, true, false, count < 2 ? 4 : (i == 1 ? 1 : (i == count ? 2 : 0))));
  return groups;
}

int FirstMarkedLine(const EventObject& screen) {
  for (std::size_t i = 0; i < screen.lines.size(); ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i) + 1;
  return 0;
}

} // namespace qorv
