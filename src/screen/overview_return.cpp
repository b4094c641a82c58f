/*
 * Decides whether a request to go back to an overview list replaces the pending one, and walks the
 * screen stack on the way there. Overview screens and their menu forms are found through one
 * shared search that returns the nearest match. The walks then follow parent links or pop screens
 * until they reach that match.
 */
#include "screen/overview_return.h"

#include <array>
#include <cstdint>

#include "catalogue/sampler_type_names.h"
#include "prefs/preference_catalogue.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 9> kOverviewScreens{70, 217, 90, 4, 5, 17, 146, 316, 330};
// The menu form of the screen type at the same place above: its negative number, except 'f' for 70
// ('F') and 'z' for 90 ('Z').
constexpr std::array<std::int32_t, 9> kOverviewMenus{'f', -217, 'z', -4, -5, -17, -146, -316, -330};

// The nearest screen of the wanted types from `screen` down, asked silently.
EventObject* FindNearest(CallContext& ctx, EventObject* screen, int subcode,
                         const std::array<std::int32_t, 9>& types) {
  int count = 0;
  int status = 0;
  return CheckItemSelection(ctx, screen, {.subcode = subcode, .wantedTypes = types, .samplerType = kSamplerEmaxII},
                            &count, &status, nullptr);
}

// Precedence of a request level: 2 over 1 over 3 over anything else.
int Rank(int n) {
  switch (n) {
  case 2: return 3;
  case 1: return 2;
  case 3: return 1;
  default: return 0;
  }
}

} // namespace

int IsMenuEventObject(CallContext& ctx, const EventObject* object) {
  if (object == nullptr) return 2;
  int menuFlag = 0;
  const ResultRecord r = DescribeEventType(ctx, nullptr, object->type, {}, {.menuFlag = &menuFlag});
  if (!r.ok()) return 2;
  return menuFlag == 1 ? 1 : 0;
}

int UpdateOverviewReturnRequest(CallContext& ctx, EventObject* screen, int level, int enable, int listKind) {
  if (enable != 1 || listKind < 1 || listKind > 8) return 0;
  if (FindNearest(ctx, screen, 2333, kOverviewScreens) == nullptr) return 0;
  int offset = FindNearest(ctx, screen, 2334, kOverviewMenus) != nullptr ? 3 : 0;
  // Level 0 carries no menu offset, even with a menu form on the stack.
  if (level == 0) offset = 0;
  const int stored = GetOverviewReturnRequest(ctx);
  // The setter's + 1 stays in: a pending level 1 without offset reads as 2,
  // and the precedence is taken on that number.
  const int pending = stored > 3 ? stored - 3 : stored;
  // An equal rank leaves the pending request in place, and level -1 skips the test. Stored 5 gives
  // pending 2 with rank 3, which no level can exceed; stored 0 means nothing is pending.
  if (level != -1 && pending != 0 && Rank(level) <= Rank(pending)) return 0;
  SetOverviewReturnRequest(ctx, level + offset);
  return 1;
}

int AreMenusUpToOverview(CallContext& ctx, EventObject* screen) {
  const EventObject* menu = FindNearest(ctx, screen, 2575, kOverviewMenus);
  if (menu == nullptr) return 0;
  for (const EventObject* s = screen; s != nullptr; s = s->parent) {
    // A type without a descriptor gives 2 and so ends the walk with 0, just as a plain screen
    // does.
    if (IsMenuEventObject(ctx, s) != 1) return 0;
    if (s == menu) return 1;
  }
  return 0;
}

EventObject* PopThroughOverview(CallContext& ctx, EventObject* screen, int* depth) {
  EventObject* overview = FindNearest(ctx, screen, 2573, kOverviewScreens);
  if (overview == nullptr) return screen;
  EventObject* s = screen;
  while (s != nullptr) {
    // Compared before the pop, because afterwards s already holds what the pop returned.
    const bool last = s == overview;
    s = PopEventObject(ctx, s, depth);
    if (last) break;
  }
  return s;
}

} // namespace qorv
