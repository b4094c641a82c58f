#include "app/folder_check_keys.h"

#include <array>
#include <string_view>

#include "screen/event_object.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

// One group of keys per legend row of a list screen; a menu uses group 0 for
// its option digits.
using KeyGroups = std::array<std::string_view, 5>;

void FillKeyGroups(CallContext& ctx, const EventObject& object, KeyGroups& groups) {
  switch (object.type) {
  case 182:
    // Key selection for key-area construction: the groups follow its view.
    if (GetListViewMode(ctx, &object) == 0) {
      groups[1] = "XY";
      groups[2] = "X";
    } else {
      groups[1] = "XYW";
    }
    return;
  case -338: case -337: case -259: case -253: case -249: case -247: case -188:
    groups[0] = "1";
    return;
  case -339: case -292: case -278: case -238: case -29: case -28:
    groups[0] = "2";
    return;
  case -30:
    groups[0] = "4";
    return;
  case -354: case -353: case -341: case -329: case -328: case -327: case -326: case -324: case -311:
  case -310: case -303: case -302: case -301: case -300: case -299: case -294: case -293: case -269:
  case -268: case -261: case -260: case -258: case -257: case -254: case -251: case -230: case -228:
  case -227: case -174: case -171: case -164: case -162: case -161: case -139: case -32: case -24: case -21:
  case -12: case -6: case -3: case 'h': case 'n': case 's':
    groups[0] = "12";
    return;
  case -284: case -2:
    groups[0] = "23";
    return;
  case -331: case -245: case -219: case 'i':
    groups[0] = "34";
    return;
  case -27:
    groups[0] = "67";
    return;
  case -8:
    groups[0] = "78";
    return;
  case -298: case -297: case -296: case -295: case -290: case -153: case -22: case -11: case -9:
    groups[0] = "123";
    return;
  case -330: case -217: case 'z':
    groups[0] = "245";
    return;
  case -17:
    groups[0] = "456";
    return;
  case -182: case -181:
    groups[0] = "789";
    return;
  case -323: case -291: case -221: case -220: case -218: case -168: case -167: case -159: case -158:
  case -137: case -7: case 'b': case 'e': case 'k':
    groups[0] = "1234";
    return;
  case 'w':
    groups[0] = "1345";
    return;
  case -316:
    groups[0] = "2345";
    return;
  case -248: case -246: case -175: case -170: case -23: case -10:
    groups[0] = "12345";
    return;
  case -340: case -229: case -132: case -26:
    groups[0] = "12346";
    return;
  case -283: case -274:
    groups[0] = "12347";
    return;
  case -282: case -273:
    groups[0] = "12348";
    return;
  case -322: case -321: case -318: case -317: case -313: case -312: case -31:
    groups[0] = "123456";
    return;
  case -280: case -223: case -222: case -169: case -19: case -18:
    groups[0] = "123467";
    return;
  case 'a': case 'c':
    groups[0] = "123478";
    return;
  case 'f':
    groups[0] = "246789";
    return;
  case -315: case -314: case -190:
    groups[0] = "1234567";
    return;
  case -333: case -332: case -281: case -189:
    groups[0] = "1234578";
    return;
  case -4:
    groups[0] = "2345678";
    return;
  case -236: case 'o':
    groups[0] = "12345678";
    return;
  case -192:
    groups[0] = "12345679";
    return;
  case -237: case 'd':
    groups[0] = "123456789";
    return;
  case 2: case 284:
    groups[0] = "VBC";
    groups[1] = "VB";
    return;
  case 3: case 6: case 12: case 21:
    groups[0] = "XY";
    return;
  case 4:
    groups[0] = "VBC";
    groups[1] = "XYWV";
    return;
  case 7:
    groups[0] = "XYWV";
    return;
  case 8:
    groups[0] = "BC";
    return;
  case 9: case 11: case 22:
    groups[0] = "XYW";
    return;
  case 10: case 23:
    groups[0] = "XYWVB";
    return;
  case 17: case 90: case 217: case 330:
    groups[1] = "YWV";
    return;
  case 18: case 19: case 222: case 223:
    groups[0] = "WVBC";
    groups[1] = "YV";
    return;
  case 24: case 32: case 78: case 83: case 139: case 174: case 227: case 228: case 230: case 254: case 258:
  case 260: case 261: case 341:
    groups[0] = "YW";
    return;
  case 26: case 229: case 340:
    groups[0] = "WVBC";
    groups[1] = "Y";
    return;
  case 27: case 73: case 219:
    groups[0] = "C";
    groups[1] = "X";
    return;
  case 31: case 137:
    groups[0] = "WVBC";
    groups[1] = "WV";
    return;
  case 65: case 67:
    groups[0] = "WVBC";
    groups[1] = "YWVC";
    return;
  case 66: case 69:
    groups[0] = "WVBC";
    groups[1] = "YW";
    return;
  case 68:
    groups[0] = "XYWVBC";
    groups[1] = "XYW";
    return;
  case 70:
    groups[0] = "BC";
    groups[1] = "XYWVBC";
    groups[2] = "X";
    return;
  case 75: case 158: case 167: case 168: case 218: case 220: case 221:
    groups[0] = "WVBC";
    return;
  case 79: case 87:
    groups[0] = "XYWVBC";
    groups[1] = "XY";
    return;
  case 132:
    groups[0] = "WVBC";
    groups[1] = "W";
    return;
  case 169: case 274: case 280: case 283:
    groups[0] = "WVBC";
    groups[1] = "WVBC";
    return;
  case 170: case 175: case 246: case 248:
    groups[0] = "YWVBC";
    return;
  case 171: case 172: case 331:
    groups[0] = "VB";
    return;
  case 181:
    groups[0] = "ZBC";
    groups[1] = "Y";
    return;
  case 185:
    groups[0] = "DX";
    return;
  case 188:
    groups[0] = "Y";
    return;
  case 189: case 281:
    groups[0] = "YWVBC";
    groups[1] = "VBC";
    groups[2] = "W";
    return;
  case 190:
    groups[0] = "YWVBC";
    groups[1] = "XY";
    return;
  case 192:
    groups[0] = "YWVBC";
    groups[1] = "XYW";
    return;
  case 236:
    groups[0] = "XYWVBC";
    groups[1] = "XYWVBC";
    return;
  case 237:
    groups[0] = "XYWVBC";
    groups[1] = "XYWVBC";
    groups[2] = "X";
    return;
  case 247: case 249: case 253: case 259:
    groups[0] = "B";
    return;
  case 251: case 257:
    groups[0] = "WV";
    return;
  case 252: case 255:
    groups[0] = "DY";
    return;
  case 273: case 282:
    groups[0] = "WVBC";
    groups[1] = "WVBC";
    groups[2] = "X";
    return;
  case 312: case 313: case 317: case 318: case 321: case 322:
    groups[0] = "XYWVBC";
    return;
  case 314: case 315:
    groups[0] = "XYWVBC";
    groups[1] = "X";
    return;
  case 316:
    groups[0] = "VBC";
    groups[1] = "X";
    return;
  case 332: case 333:
    groups[0] = "WVBC";
    groups[1] = "WVB";
    groups[2] = "X";
    return;

  default:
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
