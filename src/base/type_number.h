// A number that says which kind of thing something is (a sampler type, an
// image type), kept apart from plain numbers and from the other kinds: one
// kind is never passed or compared where another is asked for. It reads as
// its number where a table is indexed or a value is stored.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qorv {

template <class Kind>
class TypeNumber {
 public:
  constexpr TypeNumber() = default;
  explicit constexpr TypeNumber(std::int32_t value) : value_(value) {}
  template <class Other>
    requires(!std::same_as<Other, Kind>)
  TypeNumber(TypeNumber<Other>) = delete;

  constexpr operator std::int32_t() const { return value_; }
  constexpr std::int32_t value() const { return value_; }

 private:
  std::int32_t value_ = 0;
};

template <class A, class B>
  requires(!std::same_as<A, B>)
bool operator==(TypeNumber<A>, TypeNumber<B>) = delete;

} // namespace qorv

template <class Kind>
struct std::hash<qorv::TypeNumber<Kind>> {
  std::size_t operator()(qorv::TypeNumber<Kind> t) const noexcept { return std::hash<std::int32_t>{}(t.value()); }
};
