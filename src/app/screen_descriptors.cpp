/*
 * Decides whether an event type is supported and whether it is a menu: the type is folded to a
 * descriptor number, which is then checked against the known numbers.
 */
#include "app/screen_descriptors.h"

#include "core/format.h"

namespace qorv {
namespace {

// Menus -N share descriptor N, the letters "a" to "z" that of the capital.
int DescriptorOf(int eventType, int& menu) {
  menu = 0;
  if (eventType < 0) {
    menu = 1;
    return -eventType;
  }
  // 'b' (98) becomes 66, the number of 'B', so 97 to 122 never reach HasDescriptor unfolded.
  if (eventType >= 'a' && eventType <= 'z') {
    menu = 1;
    return eventType - ('a' - 'A');
  }
  return eventType;
}

bool HasDescriptor(int d) {
  if (d < 1 || d > 354) return false;
  if (d >= 33 && d <= 64) return false;
  if (d >= 91 && d <= 127) return false;
  switch (d) {
    case 13: case 76: case 81: case 82: case 85: case 131: case 136: case 141: case 144: case 154: case 157:
    case 163: case 165: case 187: case 191: case 193:
      return false;
    default:
      return true;
  }
}

} // namespace

ResultRecord DescribeEventType(CallContext&, EventObject*, int eventType, int, int, int, int, int, int, int, int,
                               std::string*, std::string*, std::string*, std::string*, int*, int*, int*,
                               int* menuFlag, ScreenHeader*) {
  int menu = 0;
  const int descriptor = DescriptorOf(eventType, menu);
  // The message carries the folded number, so -13 and 13 both report 13; menuFlag is left
  // untouched on this path.
  if (!HasDescriptor(descriptor))
    return MakeResult(2574, 'F',
                      Format("Internal error. Event type not supported, reasoncode is %d. QORV can not continue.",
                             descriptor));
  // A caller that does not need the menu mark may pass null.
  if (menuFlag != nullptr) *menuFlag = menu;
  return InitResultRecord();
}

} // namespace qorv
