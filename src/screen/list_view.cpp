#include "screen/list_view.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "core/format.h"
#include "core/working_folders.h"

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

// Numbers all lines from baseNumber + 1, and within each owner type the
// lines of that type from baseNumber + 1 again.
void NumberLines(std::vector<ScreenLine>& lines, int baseNumber) {
  std::map<std::int32_t, std::int32_t> perType;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ScreenLine& line = lines[i];
    line.number = baseNumber + 1 + static_cast<std::int32_t>(i);
    line.lineNumber = baseNumber + ++perType[line.ownerType];
    line.workWord = 0;
  }
}

} // namespace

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

void GetOverviewViewState(CallContext&, const EventObject* screen, int* view, int* sortKey, int* direction) {
  if (view != nullptr) *view = ReadByte(screen, kViewValue, 1, 0);
  if (sortKey != nullptr) *sortKey = ReadByte(screen, kViewSortKey, 2, -1);
  if (direction != nullptr) *direction = ReadByte(screen, kViewSortDirection, 1, 0);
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
    NumberLines(*lines, baseNumber);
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
