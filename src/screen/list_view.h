// What a list screen remembers about how it is viewed (kept in the view-state
// bytes of its event object), and sorting a screen's lines together with the
// object lists that run parallel to them, so that line n keeps describing
// object n.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "screen/screen_lines.h"

namespace qorv {

// View-state bytes; each value is stored with an offset so that 0 means
// "not set".
inline constexpr std::size_t kViewPartitionType = 0; // type + 1
inline constexpr std::size_t kViewScanOn = 1;        // value + 1
inline constexpr std::size_t kViewProfile = 2;       // number + 1
inline constexpr std::size_t kViewAskProfile = 3;    // value + 1
inline constexpr std::size_t kViewProfileMode = 4;   // value + 1
inline constexpr std::size_t kViewListDisks = 5;     // value + 1
inline constexpr std::size_t kViewValue = 6;         // value + 1
inline constexpr std::size_t kViewSortKey = 7;       // key + 2
inline constexpr std::size_t kViewSortDirection = 8; // value + 1
inline constexpr std::size_t kViewListOption = 9;    // value + 1
inline constexpr std::size_t kViewListMode = 10;     // value + 1

// Byte 10 and byte 9; 0 when not set. The setters clear the byte with
// clear 1, otherwise store value + 1. Nothing happens for a null screen.
int GetListViewMode(CallContext& ctx, const EventObject* screen);
void SetListViewMode(CallContext& ctx, EventObject* screen, int clear, int value);
int GetListViewOption(CallContext& ctx, const EventObject* screen);
void SetListViewOption(CallContext& ctx, EventObject* screen, int clear, int value);

// Bytes 6, 7 and 8: view value (0 when not set), sort key (-1 name, 0 time,
// 1 size ... up to 6; -1 when not set) and direction (0 ascending, 1
// descending; 0 when not set).
struct OverviewViewState {
  int view = 0;
  int sortKey = -1;
  int direction = 0;
};

OverviewViewState GetOverviewViewState(CallContext& ctx, const EventObject* screen);
// Each value: with clear 1 and the value -2 the byte is cleared; otherwise it
// is written only when in range (view >= 0, sort key >= -1, direction >= 0).
void SetOverviewViewState(CallContext& ctx, EventObject* screen, int clear, int view, int sortKey, int direction);

// --- Partition scan choice (bytes 0 to 5) ---

// Writes the partition scan choice of a screen that lists a partitioned
// medium and keeps the profile use counts in step: a screen whose scan is on
// with a fixed profile (ask flag 0) holds one count on its (type, profile).
// reset 0 stores the values; 1 clears all six bytes; 2 clears all but the
// disk listing flag. A type that cannot be described resets with 1, other
// invalid values with 2 (1 when listDisks is invalid). Only action 3 exists;
// any other does nothing. Returns 1 when any of the six bytes changed.
int SetScreenPartitionChoice(CallContext& ctx, EventObject* screen, int reset, int action, int partitionType,
                             int scanOn, int profile, int askProfile, int profileMode, int listDisks);

// Adds (claim) or removes (release) one use count of a fixed profile.
// operation: 0 release, 1 claim, 2 release when the scan is off and claim
// when on, 3 release only when on, 4 claim only when on; others nothing.
// With fromState 1 and a state, the values come from its bytes 0 to 3.
// Nothing happens for an undescribed type, a profile outside the type's
// range, an ask-profile choice or a profile that is not saved.
void UpdatePartitionProfileUse(CallContext& ctx, int operation, int fromState, const ViewState* state,
                               int partitionType, int scanOn, int profile, int askProfile);

// --- Parallel sorting ---

// One list that a sort reorders with the key list; callers wrap their
// vectors in ParallelVector, where the element type is complete.
class ParallelList {
public:
  virtual ~ParallelList() = default;
  virtual std::size_t Size() const = 0;
  // Element i receives what stood at order[i]; order holds Size() indexes.
  virtual void Reorder(const std::vector<std::size_t>& order) = 0;
};

template <class T> class ParallelVector final : public ParallelList {
public:
  explicit ParallelVector(std::vector<T>& items) : items_(items) {}
  std::size_t Size() const override { return items_.size(); }
  void Reorder(const std::vector<std::size_t>& order) override {
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (std::size_t from : order) sorted.push_back(std::move(items_[from]));
    items_ = std::move(sorted);
  }

private:
  std::vector<T>& items_;
};

// A list to reorder and the number that names it in the failure message.
struct SortedList {
  ParallelList* list = nullptr;
  int errorIndex = 0;
};

// Numbers the lines from baseNumber + 1, and within each owner type the
// lines of that type from baseNumber + 1 again, as a sort leaves them.
void NumberScreenLines(std::vector<ScreenLine>& lines, int baseNumber);

// Ascending order of two keys by their indexes: -1 before, 1 after, 0 equal.
using KeyCompare = std::function<int(std::size_t a, std::size_t b)>;

// The family's common work: sorts the keys by `compare` (descending swaps
// its arguments), then moves each line and each given list the same way.
// Lines are renumbered baseNumber + 1 ... and, per owner type, given running
// line numbers from baseNumber + 1. A list whose length differs from `count`
// (lines index 1, keys index 2, the others their errorIndex) fails with
// errorCode 'F' and nothing is reordered. Nothing happens for count < 1.
ResultRecord SortParallelScreenLists(CallContext& ctx, int errorCode, int descending, int count, int reasonCode,
                                     ParallelList& keys, const KeyCompare& compare,
                                     std::vector<ScreenLine>* lines, int baseNumber,
                                     const std::vector<SortedList>& lists);

// Flags of SortScreenLists: index 0 the lines, 1..8 the parallel lists; 1
// reorders the list.
using SortFlags = std::array<int, 9>;
// The parallel lists 1..8 of a location-keyed screen (null when not given):
// bank list, integers, image details, integers, display names, SoundFont
// file information, SoundFont file list, integers.
using ScreenParallelLists = std::array<ParallelList*, 8>;

// Sorts a screen's lines and parallel lists by its locations: sortKey 0 name
// (without regard to case), 1 last-write time, 2 size. Failure code 2336.
// Nothing happens without keys or flags, or for count < 1.
ResultRecord SortScreenLists(CallContext& ctx, int sortKey, int descending, int count, int reasonCode,
                             const SortFlags* flags, LocationList* keys, std::vector<ScreenLine>* lines,
                             int baseNumber, const ScreenParallelLists& lists);

} // namespace qorv
