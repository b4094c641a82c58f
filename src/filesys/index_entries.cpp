#include "filesys/index_entries.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "catalogue/medium_models.h"

namespace qorv {

namespace {

bool SortsBefore(const DiskIndexEntry& a, const DiskIndexEntry& b) { return a.name.compare(b.name) < 0; }

} // namespace

ResultRecord SortDiskIndexEntries(CallContext&, DiskIndexEntryList& entries, int byName, std::uint8_t kind) {
  const std::size_t n = entries.size();
  if (n == 0) return InitResultRecord();
  // Entries of equal keys keep the order they came in (an Akai volume may
  // hold thousands, so the sort must not be quadratic).
  if (byName != 0) {
    std::stable_sort(entries.begin(), entries.end(), SortsBefore);
    return InitResultRecord();
  }
  std::vector<std::int32_t> specials;
  if (kind <= 2)
    specials = {kEntryEmaxOs};
  else if (kind == kModelEmuII)
    specials = {kEntryEiiOs};
  else
    specials = {kEntryE3MainCode, kEntryOverlayBank, kEntryE3xMainCode};
  std::size_t front = 0;
  for (const std::int32_t number : specials) {
    for (std::size_t i = 0; i < n; ++i) {
      if (entries[i].number == number && entries[i].state != 0) {
        std::swap(entries[i], entries[front]);
        ++front;
        break;
      }
    }
  }
  std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(front), entries.end(),
                   [](const DiskIndexEntry& a, const DiskIndexEntry& b) { return a.number < b.number; });
  return InitResultRecord();
}

ResultRecord FindDiskIndexEntry(CallContext&, std::int32_t number, const DiskIndexEntryList& entries,
                                DiskIndexEntry* out) {
  const auto find = [&](auto wanted) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const DiskIndexEntry& e) { return e.number == number && wanted(e.state); });
  };
  auto it = find([](std::uint8_t s) { return s != kSlotFree && s != kSlotUnavailable; });
  if (it == entries.end()) it = find([](std::uint8_t s) { return s != kSlotUnavailable; });
  if (it != entries.end()) {
    if (out != nullptr) *out = *it;
    return InitResultRecord();
  }
  it = find([](std::uint8_t s) { return s == kSlotUnavailable; });
  if (it != entries.end()) {
    if (out != nullptr) *out = *it;
    return MakeResult(2402, 'F', Format("Consistency problem. Banknumber %d is not available.", number));
  }
  return MakeResult(26, 'F', Format("Consistency problem. Banknumber %d could not be found.", number));
}

} // namespace qorv
