#include "screen/list_keys.h"

#include <cctype>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace qorv {

namespace {

long long PowerOfTen(int n) {
  long long v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// The action of an extended key of the table, or 0.
char ExtendedAction(int code, const ListKeySwitches& sw, bool* allowed) {
  switch (code) {
  case kScanHome: *allowed = sw.home; return kListActionHome;
  case kScanUp: *allowed = sw.up; return kListActionUp;
  case kScanPageUp: *allowed = sw.pageUp; return kListActionPageUp;
  case kScanLeft: *allowed = sw.left; return kListActionLeft;
  case kScanRight: *allowed = sw.right; return kListActionRight;
  case kScanEnd: *allowed = sw.end; return kListActionEnd;
  case kScanDown: *allowed = sw.down; return kListActionDown;
  case kScanPageDown: *allowed = sw.pageDown; return kListActionPageDown;
  default: *allowed = false; return 0;
  }
}

bool MatchLegend(const ScreenHeader& header, int enabled, int count, int legendRow, int key, int kind,
                 ListKeyResult& r) {
  LegendSlot slot;
  int row = 0;
  int position = 0;
  char letter = 'X';
  if (MatchLegendKey(header, enabled, count, legendRow, static_cast<char>(key), kind, slot, &row, &position,
                     &letter) != 1)
    return false;
  r.status = 0;
  r.kind = 0;
  r.key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  r.legendRow = row;
  return true;
}

} // namespace

ListKeyResult ReadListKey(CallContext& ctx, int min, int max, int current, int digitCount,
                          const ScreenHeader& header, int legendEnabled, int selectionCount,
                          const ListKeySwitches& sw, int legendRow) {
  (void)ctx;
  ListKeyResult r;
  const bool moreAllowed = CountUsableLegendRows(header, legendEnabled, selectionCount) > 0;
  // Without any digit to type one key is still read, so ESC always works.
  const int presses = digitCount >= 1 ? digitCount : 1;
  long long value = 0;
  bool complete = false;

  for (int p = 1; r.status == 2 && !complete && p <= presses; ++p) {
    const int k = plat::ReadKeyByte();
    if (k >= '0' && k <= '9') {
      if (digitCount < 1) {
        r = ListKeyResult{1, 1, ' ', 0, 0};
        break;
      }
      value += (k - '0') * PowerOfTen(digitCount - p);
      plat::ConsolePrintf("%c", k);
      r.kind = 1;
      r.key = ' ';
      r.number = static_cast<std::int32_t>(value);
      r.legendRow = 0;
      continue;
    }
    if (p == 1) {
      if (IsKeyPrefix(k)) {
        const int code = plat::ReadKeyByte();
        bool allowed = false;
        const char action = ExtendedAction(code, sw, &allowed);
        r.kind = 2;
        r.legendRow = 0;
        if (action != 0) {
          r.key = action;
          r.status = allowed ? 0 : 1;
        } else {
          r.key = ' ';
          r.status = 1;
        }
        if (r.status != 0) MatchLegend(header, legendEnabled, selectionCount, legendRow, code, kKeyExtended, r);
      } else {
        r.status = 1;
        r.kind = 0;
        r.key = ' ';
        r.legendRow = 0;
        const int upper = std::toupper(k);
        if (upper == 'A') {
          r.kind = 2;
          r.key = kListActionAll;
          r.status = sw.all ? 0 : 1;
        } else if (upper == 'M') {
          r.kind = 2;
          r.key = kListActionRange;
          r.status = sw.range ? 0 : 1;
        } else if (k == kKeyEnter) {
          r.kind = 0;
          r.key = 'D';
          r.status = sw.enter ? 0 : 1;
        } else if (k == kKeyEscape) {
          r.kind = 0;
          r.key = 'Z';
          r.status = sw.esc ? 0 : 1;
        } else if (k == '+') {
          r.kind = 2;
          r.key = kListActionMore;
          r.status = moreAllowed ? 0 : 1;
        } else if (k == ' ') {
          r.kind = 1;
          r.key = kListActionSpace;
          r.status = sw.space ? 0 : 1;
          r.number = sw.space ? current : -1;
        }
        if (r.status != 0) MatchLegend(header, legendEnabled, selectionCount, legendRow, k, kKeyOrdinary, r);
      }
      break;
    }
    // A key after digits: Enter completes a shorter number, anything else
    // rejects the entry (a prefixed key is consumed whole).
    if (r.kind == 1 && k == kKeyEnter) {
      r.number = static_cast<std::int32_t>(value / PowerOfTen(digitCount - (p - 1)));
      r.key = ' ';
      r.legendRow = 0;
      complete = true;
    } else {
      if (IsKeyPrefix(k)) plat::ReadKeyByte();
      r.status = 1;
      r.kind = 0;
      r.key = ' ';
      r.legendRow = 0;
    }
  }

  if (r.kind == 1 && r.status != 1) r.status = (r.number >= min && r.number <= max) ? 0 : 1;
  return r;
}

} // namespace qorv
