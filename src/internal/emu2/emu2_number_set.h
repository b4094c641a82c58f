// A few item numbers to be looked up while a whole list of the bank is
// walked: most items lie outside the numbers' range and cost one compare.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qorv {

class EiiNumberSet {
public:
  void Add(std::int32_t number) { numbers_.push_back(number); }
  // Once every number is added, before the first look-up.
  void Seal() {
    std::sort(numbers_.begin(), numbers_.end());
    numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
  }
  std::size_t size() const { return numbers_.size(); }
  // The number at a place among the sorted numbers.
  std::int32_t At(std::size_t place) const { return numbers_[place]; }
  // The number's place among the sorted numbers, -1 when it is not one.
  std::ptrdiff_t Find(std::int32_t number) const {
    if (numbers_.empty() || number < numbers_.front() || number > numbers_.back()) return -1;
    const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    return it != numbers_.end() && *it == number ? it - numbers_.begin() : -1;
  }
  bool Contains(std::int32_t number) const { return Find(number) >= 0; }

private:
  std::vector<std::int32_t> numbers_;
};

} // namespace qorv
