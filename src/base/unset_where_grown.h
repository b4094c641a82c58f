// An allocator for vectors whose new elements are written whole right after
// they grow (a range read, a bank's sound made in place, running sums): it
// leaves them unset where resize(n) would zero them first, a pass of its own
// over every byte.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace qorv {

template <typename T>
struct UnsetWhereGrown : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetWhereGrown<U>;
  };
  UnsetWhereGrown() = default;
  template <typename U>
  UnsetWhereGrown(const UnsetWhereGrown<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace qorv
