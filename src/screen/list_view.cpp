#include "screen/list_view.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "base/format.h"
#include "prefs/working_folders.h"
#include "prefs/partition_prefs.h"
#include "records/partition_records.h"
#include "screen/item_selection.h"

namespace qorv {
namespace {

int ReadByte(const EventObject* screen, std::size_t index, int offset, int unset) {
  if (screen == nullptr) return unset;
  const int b = screen->viewState[index];
  return b == 0 ? unset : b - offset;
}

void WriteByte(EventObject* screen, std::size_t index, int stored) {
  screen->viewState[index] = static_cast<std::uint8_t>(std::clamp(stored, 0, 255));
}

// A byte keeps value + offset only when that fits it.
bool Storable(int value, int offset) { return value + offset >= 1 && value + offset <= 255; }

// The order of the location comparators: 0 name without regard to case,
// 1 last-write time, 2 size.
int CompareLocationsByKey(CallContext& ctx, int sortKey, const LocationRecord& a, const LocationRecord& b) {
  if (sortKey == 1) return CompareLocationTimes(ctx, a, b);
  if (sortKey == 2) return CompareLocationSizes(ctx, a, b);
  return CompareLocationNames(ctx, a, b);
}

class LineList final : public ParallelList {
public:
  explicit LineList(std::vector<ScreenLine>& lines) : lines_(lines) {}
  std::size_t Size() const override { return lines_.size(); }
  // Each line's node keeps its place; its contents come from the sorted
  // position.
  void Reorder(const std::vector<std::size_t>& order) override {
    const std::vector<ScreenLine> old = lines_;
    for (std::size_t i = 0; i < order.size(); ++i) CopyScreenLine(old[order[i]], lines_[i]);
  }

private:
  std::vector<ScreenLine>& lines_;
};

} // namespace

void NumberScreenLines(std::vector<ScreenLine>& lines, int baseNumber) {
  std::map<std::int32_t, std::int32_t> perType;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ScreenLine& line = lines[i];
    line.number = baseNumber + 1 + static_cast<std::int32_t>(i);
    line.lineNumber = baseNumber + ++perType[line.ownerType];
    line.workWord = 0;
  }
}

int GetListViewMode(CallContext&, const EventObject* screen) { return ReadByte(screen, kViewListMode, 1, 0); }

void SetListViewMode(CallContext&, EventObject* screen, int clear, int value) {
  if (screen == nullptr) return;
  WriteByte(screen, kViewListMode, clear == 1 ? 0 : value + 1);
}

int GetListViewOption(CallContext&, const EventObject* screen) { return ReadByte(screen, kViewListOption, 1, 0); }

void SetListViewOption(CallContext&, EventObject* screen, int clear, int value) {
  if (screen == nullptr) return;
  WriteByte(screen, kViewListOption, clear == 1 ? 0 : value + 1);
}

OverviewViewState GetOverviewViewState(CallContext&, const EventObject* screen) {
  return {.view = ReadByte(screen, kViewValue, 1, 0),
          .sortKey = ReadByte(screen, kViewSortKey, 2, -1),
          .direction = ReadByte(screen, kViewSortDirection, 1, 0)};
}

void SetOverviewViewState(CallContext&, EventObject* screen, int clear, int view, int sortKey, int direction) {
  if (screen == nullptr) return;
  const auto set = [&](std::size_t index, int value, int minimum, int offset) {
    if (clear == 1 && value == -2)
      screen->viewState[index] = 0;
    else if (value >= minimum && Storable(value, offset))
      WriteByte(screen, index, value + offset);
  };
  set(kViewValue, view, 0, 1);
  set(kViewSortKey, sortKey, -1, 2);
  set(kViewSortDirection, direction, 0, 1);
}

namespace {

// A state byte read with offset 1: its value, or `unset` for 0.
int StateValue(const ViewState& state, std::size_t index, int unset) {
  const int b = state[index];
  return b == 0 ? unset : b - 1;
}

// The choice holds a count: scan on with a fixed profile.
bool HoldsProfile(const ViewState& state) {
  return StateValue(state, kViewScanOn, -1) == 1 && StateValue(state, kViewAskProfile, 0) == 0;
}

} // namespace

int SetScreenPartitionChoice(CallContext& ctx, EventObject* screen, int reset, int action, int partitionType,
                             int scanOn, int profile, int askProfile, int profileMode, int listDisks) {
  if (action != 3) return 0;
  PartitionTypeInfo info;
  const bool described = GetPartitionTypeInfo(ctx, partitionType, info).ok();
  if (!described) reset = 1;
  const bool inRange = described && profile >= info.minProfileId && profile <= info.maxProfileId;
  const bool valid = (scanOn == 0 || scanOn == 1) && (inRange || askProfile != 0) &&
                     (askProfile == 0 || askProfile == 1) && profileMode >= 0 && profileMode <= 2 &&
                     (listDisks == 0 || listDisks == 1);
  if (!valid) reset = listDisks == 0 || listDisks == 1 ? 2 : 1;
  if (screen == nullptr) return 0;

  const ViewState old = screen->viewState;
  ViewState& now = screen->viewState;
  for (std::size_t i = kViewPartitionType; i <= kViewListDisks; ++i) now[i] = 0;
  if (reset == 0) {
    // An ask-profile choice may carry any profile; keep only one the byte holds.
    now[kViewPartitionType] = static_cast<std::uint8_t>(partitionType + 1);
    now[kViewScanOn] = static_cast<std::uint8_t>(scanOn + 1);
    now[kViewProfile] = Storable(profile, 1) ? static_cast<std::uint8_t>(profile + 1) : 0;
    now[kViewAskProfile] = static_cast<std::uint8_t>(askProfile + 1);
    now[kViewProfileMode] = static_cast<std::uint8_t>(profileMode + 1);
    now[kViewListDisks] = static_cast<std::uint8_t>(listDisks + 1);
  } else if (reset == 2) {
    now[kViewListDisks] = static_cast<std::uint8_t>(listDisks + 1);
  }
  bool changed = false;
  for (std::size_t i = kViewPartitionType; i <= kViewListDisks; ++i) changed = changed || now[i] != old[i];
  if (!changed) return 0;

  // Move the count only when what it stands for moved, so that a change of
  // mode or disk flag neither claims twice nor releases what was never held.
  const bool oldHolds = HoldsProfile(old);
  const bool newHolds = HoldsProfile(now);
  const bool sameProfile =
      old[kViewPartitionType] == now[kViewPartitionType] && old[kViewProfile] == now[kViewProfile];
  if (oldHolds && !(newHolds && sameProfile)) UpdatePartitionProfileUse(ctx, 0, 1, &old, -1, -1, -1, 0);
  if (newHolds && !(oldHolds && sameProfile)) UpdatePartitionProfileUse(ctx, 1, 1, &now, -1, -1, -1, 0);
  return 1;
}

void UpdatePartitionProfileUse(CallContext& ctx, int operation, int fromState, const ViewState* state,
                               int partitionType, int scanOn, int profile, int askProfile) {
  if (fromState == 1 && state != nullptr) {
    partitionType = StateValue(*state, kViewPartitionType, -1);
    scanOn = StateValue(*state, kViewScanOn, -1);
    profile = StateValue(*state, kViewProfile, -1);
    askProfile = StateValue(*state, kViewAskProfile, 0);
  }
  PartitionTypeInfo info;
  if (!GetPartitionTypeInfo(ctx, partitionType, info).ok()) partitionType = -1;
  if (scanOn != 0 && scanOn != 1) scanOn = -1;
  if (askProfile != 0 && askProfile != 1) askProfile = 0;
  if (askProfile != 1 && (profile < info.minProfileId || profile > info.maxProfileId)) profile = -1;

  int step = 0;
  switch (operation) {
  case 0: step = -1; break;
  case 1: step = 1; break;
  case 2: step = scanOn == 0 ? -1 : scanOn == 1 ? 1 : 0; break;
  case 3: step = scanOn == 1 ? -1 : 0; break;
  case 4: step = scanOn == 1 ? 1 : 0; break;
  default: break;
  }
  if (partitionType < 0 || profile < 0 || step == 0 || askProfile != 0) return;
  PartitionProfile found;
  found.id = -1;
  if (!GetPartitionProfileForType(ctx, partitionType, profile, &found, nullptr).ok() || found.id != profile) return;
  AddProfileUsage(ctx, partitionType, profile, step);
}

ResultRecord SortParallelScreenLists(CallContext&, int errorCode, int descending, int count, int reasonCode,
                                     ParallelList& keys, const KeyCompare& compare,
                                     std::vector<ScreenLine>* lines, int baseNumber,
                                     const std::vector<SortedList>& lists) {
  ResultRecord r = InitResultRecord();
  if (count < 1) return r;
  const auto mismatch = [&](int index, std::size_t counted) {
    SetResult(r, errorCode, 'F',
              Format("Inconsistency error. The number of related items to be sorted is wrong. Reasoncode is "
                     "%d/%d/%d/%d. QORV can not continue",
                     reasonCode, index, static_cast<int>(counted), count));
    return r;
  };
  const auto n = static_cast<std::size_t>(count);
  if (lines != nullptr && lines->size() != n) return mismatch(1, lines->size());
  if (keys.Size() != n) return mismatch(2, keys.Size());
  for (const SortedList& l : lists)
    if (l.list != nullptr && l.list->Size() != n) return mismatch(l.errorIndex, l.list->Size());

  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending != 0 ? compare(b, a) < 0 : compare(a, b) < 0;
  });

  if (lines != nullptr) {
    LineList(*lines).Reorder(order);
    NumberScreenLines(*lines, baseNumber);
  }
  for (const SortedList& l : lists)
    if (l.list != nullptr) l.list->Reorder(order);
  keys.Reorder(order);
  return r;
}

ResultRecord SortScreenLists(CallContext& ctx, int sortKey, int descending, int count, int reasonCode,
                             const SortFlags* flags, LocationList* keys, std::vector<ScreenLine>* lines,
                             int baseNumber, const ScreenParallelLists& lists) {
  if (keys == nullptr || flags == nullptr || count < 1) return InitResultRecord();
  std::vector<SortedList> sorted;
  for (std::size_t i = 0; i < lists.size(); ++i)
    if ((*flags)[i + 1] == 1 && lists[i] != nullptr) sorted.push_back(SortedList{lists[i], static_cast<int>(i) + 3});
  ParallelVector<LocationRecord> keyList(*keys);
  const LocationList& k = *keys;
  return SortParallelScreenLists(
      ctx, 2336, descending, count, reasonCode, keyList,
      [&](std::size_t a, std::size_t b) { return CompareLocationsByKey(ctx, sortKey, k[a], k[b]); },
      (*flags)[0] == 1 ? lines : nullptr, baseNumber, sorted);
}

} // namespace qorv
