#include "app/folder_check_keys.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

// One group of keys per legend row of a list screen; a menu uses group 0 for
// its option digits.
using KeyGroups = std::array<std::string_view, 5>;

// The key groups of each object type that has them, in place of a switch;
// a group left null stays as it is.
struct KeyGroupEntry {
  std::initializer_list<int> objectTypes;
  const char* groups[3] = {};
};

const KeyGroupEntry kKeyGroupEntries[] = {
    {{-338, -337, -259, -253, -249, -247, -188}, {"1"}},
    {{-339, -292, -278, -238, -29, -28}, {"2"}},
    {{-30}, {"4"}},
    {{-354, -353, -341, -329, -328, -327, -326, -324, -311, -310, -303, -302, -301, -300, -299, -294, -293, -269,
      -268, -261, -260, -258, -257, -254, -251, -230, -228, -227, -174, -171, -164, -162, -161, -139, -32, -24, -21,
      -12, -6, -3, 'h', 'n', 's'}, {"12"}},
    {{-284, -2}, {"23"}},
    {{-331, -245, -219, 'i'}, {"34"}},
    {{-27}, {"67"}},
    {{-8}, {"78"}},
    {{-298, -297, -296, -295, -290, -153, -22, -11, -9}, {"123"}},
    {{-330, -217, 'z'}, {"245"}},
    {{-17}, {"456"}},
    {{-182, -181}, {"789"}},
    {{-323, -291, -221, -220, -218, -168, -167, -159, -158, -137, -7, 'b', 'e', 'k'}, {"1234"}},
    {{'w'}, {"1345"}},
    {{-316}, {"2345"}},
    {{-248, -246, -175, -170, -23, -10}, {"12345"}},
    {{-340, -229, -132, -26}, {"12346"}},
    {{-283, -274}, {"12347"}},
    {{-282, -273}, {"12348"}},
    {{-322, -321, -318, -317, -313, -312, -31}, {"123456"}},
    {{-280, -223, -222, -169, -19, -18}, {"123467"}},
    {{'a', 'c'}, {"123478"}},
    {{'f'}, {"246789"}},
    {{-315, -314, -190}, {"1234567"}},
    {{-333, -332, -281, -189}, {"1234578"}},
    {{-4}, {"2345678"}},
    {{-236, 'o'}, {"12345678"}},
    {{-192}, {"12345679"}},
    {{-237, 'd'}, {"123456789"}},
    {{2, 284}, {"VBC", "VB"}},
    {{3, 6, 12, 21}, {"XY"}},
    {{4}, {"VBC", "XYWV"}},
    {{7}, {"XYWV"}},
    {{8}, {"BC"}},
    {{9, 11, 22}, {"XYW"}},
    {{10, 23}, {"XYWVB"}},
    {{17, 90, 217, 330}, {nullptr, "YWV"}},
    {{18, 19, 222, 223}, {"WVBC", "YV"}},
    {{24, 32, 78, 83, 139, 174, 227, 228, 230, 254, 258, 260, 261, 341}, {"YW"}},
    {{26, 229, 340}, {"WVBC", "Y"}},
    {{27, 73, 219}, {"C", "X"}},
    {{31, 137}, {"WVBC", "WV"}},
    {{65, 67}, {"WVBC", "YWVC"}},
    {{66, 69}, {"WVBC", "YW"}},
    {{68}, {"XYWVBC", "XYW"}},
    {{70}, {"BC", "XYWVBC", "X"}},
    {{75, 158, 167, 168, 218, 220, 221}, {"WVBC"}},
    {{79, 87}, {"XYWVBC", "XY"}},
    {{132}, {"WVBC", "W"}},
    {{169, 274, 280, 283}, {"WVBC", "WVBC"}},
    {{170, 175, 246, 248}, {"YWVBC"}},
    {{171, 172, 331}, {"VB"}},
    {{181}, {"ZBC", "Y"}},
    {{185}, {"DX"}},
    {{188}, {"Y"}},
    {{189, 281}, {"YWVBC", "VBC", "W"}},
    {{190}, {"YWVBC", "XY"}},
    {{192}, {"YWVBC", "XYW"}},
    {{236}, {"XYWVBC", "XYWVBC"}},
    {{237}, {"XYWVBC", "XYWVBC", "X"}},
    {{247, 249, 253, 259}, {"B"}},
    {{251, 257}, {"WV"}},
    {{252, 255}, {"DY"}},
    {{273, 282}, {"WVBC", "WVBC", "X"}},
    {{312, 313, 317, 318, 321, 322}, {"XYWVBC"}},
    {{314, 315}, {"XYWVBC", "X"}},
    {{316}, {"VBC", "X"}},
    {{332, 333}, {"WVBC", "WVB", "X"}},
};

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
  for (const KeyGroupEntry& e : kKeyGroupEntries) {
    if (std::find(e.objectTypes.begin(), e.objectTypes.end(), object.type) == e.objectTypes.end()) continue;
    for (std::size_t g = 0; g < 3; ++g)
      if (e.groups[g] != nullptr) groups[g] = e.groups[g];
    return;
  }
}

} // namespace

int NeedsFolderCheck(CallContext& ctx, const EventObject& object) {
  const char key = object.key != 0 ? object.key : '*';
  const bool lowerCase = key >= 'a' && key <= 'z';
  const int group = object.item >= 0 && object.item <= 4 && static_cast<signed char>(key) >= 0 && !lowerCase
                        ? object.item
                        : 0;
  KeyGroups groups;
  FillKeyGroups(ctx, object, groups);
  return groups[static_cast<std::size_t>(group)].find(key) != std::string::npos ? 1 : 0;
}

} // namespace qorv
