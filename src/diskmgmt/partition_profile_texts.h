// What the partition profile screens share: how a profile is named in their
// texts and the group lines of their choice menus.
#pragma once

#include <string>

#include "records/partition_records.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

// " - NAME" (dashForm 1) or " NAME" (0); empty for a profile without name.
std::string ProfileNameSuffix(const PartitionProfile& profile, int dashForm);

// A line of a choice menu's group list: the group number, whether the line
// may be chosen ("1"/"0"), whether select-all takes it, and its kind (0 inside
// a group, 1 first, 2 last, 3 no item, 4 the only line).
ScreenLine ProfileGroupLine(int group, bool choosable, bool selectAll, int kind);

// The group list of a menu whose lines 1..count form one group.
std::vector<ScreenLine> SingleGroupLines(int count);

// The number of the first marked line of the screen, 0 when none is.
int FirstMarkedLine(const EventObject& screen);

} // namespace qorv
