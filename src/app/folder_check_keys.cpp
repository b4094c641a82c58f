#include "app/folder_check_keys.h"

#include <array>
#include <string_view>

#include "app/screen_records.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

// One group of keys per legend row of a list screen.
using KeyGroups = std::array<std::string_view, 5>;

void FillKeyGroups(CallContext& ctx, const EventObject& object, KeyGroups& groups) {
  if (object.type == kScreenKeySelectionForKeyAreaConstructionOverview) {
    // Key selection for key-area construction: the groups follow its view.
    if (GetListViewMode(ctx, &object) == 0) {
      groups[1] = "XY";
      groups[2] = "X";
    } else {
      groups[1] = "XYW";
    }
    return;
  }
  const ScreenRecord* record = FindScreenRecord(object.type);
  if (record == nullptr) return;
  for (std::size_t g = 0; g < record->legendCheckKeys.size(); ++g)
    if (record->legendCheckKeys[g] != nullptr) groups[g] = record->legendCheckKeys[g];
}

// A menu's line whose key needs the check.
bool IsCheckedMenuKey(const ScreenRecord* record, char key) {
  if (record == nullptr) return false;
  for (const MenuLine& line : record->lines)
    if (line.key == key && line.folderCheck) return true;
  return false;
}

} // namespace

int NeedsFolderCheck(CallContext& ctx, const EventObject& object) {
  const char key = object.key != 0 ? object.key : '*';
  const bool lowerCase = key >= 'a' && key <= 'z';
  const int group = object.item >= 0 && object.item <= 4 && static_cast<signed char>(key) >= 0 && !lowerCase
                        ? object.item
                        : 0;
  if (group == 0 && IsCheckedMenuKey(FindScreenRecord(object.type), key)) return 1;
  KeyGroups groups;
  FillKeyGroups(ctx, object, groups);
  return groups[static_cast<std::size_t>(group)].find(key) != std::string::npos ? 1 : 0;
}

} // namespace qorv
