// Reads and classifies one entry on a list screen: an item number typed
// digit by digit, a screen action, a key that ends the screen, or an action
// key of the screen's legend.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "screen/screen_header.h"

namespace qorv {

// Scan codes after the extended-key prefix.
inline constexpr int kScanHome = 0x47;
inline constexpr int kScanUp = 0x48;
inline constexpr int kScanPageUp = 0x49;
inline constexpr int kScanLeft = 0x4B;
inline constexpr int kScanRight = 0x4D;
inline constexpr int kScanEnd = 0x4F;
inline constexpr int kScanDown = 0x50;
inline constexpr int kScanPageDown = 0x51;
inline constexpr int kScanInsert = 0x52;
inline constexpr int kScanDelete = 0x53;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyCtrlBackspace = 127;

// True for the bytes that announce an extended key.
inline bool IsKeyPrefix(int byte) { return byte == 0x00 || byte == 0xE0; }

// Action codes in ListKeyResult::key for kind 2 (and '=' for Space, kind 1).
inline constexpr char kListActionHome = ':';
inline constexpr char kListActionUp = '/';
inline constexpr char kListActionPageUp = '+';
inline constexpr char kListActionLeft = '=';
inline constexpr char kListActionRight = '.';
inline constexpr char kListActionEnd = ';';
inline constexpr char kListActionDown = '*';
inline constexpr char kListActionPageDown = '-';
inline constexpr char kListActionAll = 'A';
inline constexpr char kListActionRange = 'M';
inline constexpr char kListActionMore = ',';
inline constexpr char kListActionSpace = '=';

struct ListKeyResult {
  std::int32_t status = 2; // 0 accepted, 1 rejected, 2 still reading
  std::int32_t kind = 2;   // 0 ends the screen, 1 an item number, 2 a screen action
  char key = ' ';          // action code, 'D', 'Z' or a slot letter; ' ' for numbers
  std::int32_t legendRow = 0;
  std::int32_t number = 0; // item number (the current item for Space; -1 refused Space)
};

// Which keys are allowed at the moment.
struct ListKeySwitches {
  bool enter = false;
  bool pageUp = false;
  bool pageDown = false;
  bool esc = false;
  bool all = false;
  bool range = false;
  bool up = false;
  bool down = false;
  bool space = false;
  bool home = false;
  bool end = false;
  bool left = false;
  bool right = false;
};

// Reads at most digitCount key presses (at least one: ESC is always read,
// even when no item number can be typed). Digits are echoed as typed.
ListKeyResult ReadListKey(CallContext& ctx, int min, int max, int current, int digitCount,
                          const ScreenHeader& header, int legendEnabled, int selectionCount,
                          const ListKeySwitches& switches, int legendRow);

} // namespace qorv
