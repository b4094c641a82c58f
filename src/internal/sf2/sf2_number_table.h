// Values by a number that is mostly small and close to 0 (a translation's
// sample numbers and source indexes): in a list for the first numbers, the
// rest in a map, so that a look-up per voice or sample costs no search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qorv {

template <class Value> class Sf2NumberTable {
public:
  // Numbers 0..dense-1 are held in the list.
  explicit Sf2NumberTable(std::size_t dense = 0) : dense_(dense) {}
  // The value of `number`, made (as Value{}) at the first question.
  Value& Slot(std::int32_t number) {
    if (InList(number)) return dense_[static_cast<std::size_t>(number)];
    return sparse_[number];
  }
  // The value of `number`, or nullptr where none was made (one in the list
  // always is, as Value{} at first).
  const Value* Find(std::int32_t number) const {
    if (InList(number)) return &dense_[static_cast<std::size_t>(number)];
    const auto it = sparse_.find(number);
    return it == sparse_.end() ? nullptr : &it->second;
  }

private:
  bool InList(std::int32_t number) const { return number >= 0 && static_cast<std::size_t>(number) < dense_.size(); }
  std::vector<Value> dense_;
  std::unordered_map<std::int32_t, Value> sparse_;
};

} // namespace qorv
