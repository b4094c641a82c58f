// An owning, deep-copying holder of one value whose type may still be
// incomplete where the holder is declared. The screen stack carries object
// lists of many subsystems; binding the copy and release when a value is
// stored (where its type is complete) keeps the stack free of their headers.
#pragma once

#include <memory>
#include <utility>

namespace qorv {

template <class T> class RecordSlot {
  struct Ops;
  // Carries the copy and release bound by Set, so a slot can be copied and
  // destroyed where T is only declared.
  struct Release {
    const Ops* ops = nullptr;
    void operator()(T* p) const { ops->destroy(p); }
  };
  using Owner = std::unique_ptr<T, Release>;

public:
  RecordSlot() = default;
  RecordSlot(const RecordSlot& other)
      : value_(other.value_ != nullptr ? other.value_.get_deleter().ops->clone(*other.value_) : Owner()) {}
  RecordSlot(RecordSlot&& other) noexcept = default;
  RecordSlot& operator=(const RecordSlot& other) {
    if (this != &other) {
      RecordSlot copy(other);
      swap(copy);
    }
    return *this;
  }
  RecordSlot& operator=(RecordSlot&& other) noexcept = default;
  ~RecordSlot() = default;

  // Stores a value (copied or moved in); T must be complete and copyable here.
  // The new value is made before the old one goes, so it may come from it.
  template <class U> T& Set(U&& value) {
    value_ = Adopt(std::make_unique<T>(std::forward<U>(value)));
    return *value_;
  }

  // Releases the value; the slot is empty (null) afterwards.
  void reset() { value_.reset(); }

  T* get() const { return value_.get(); }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_.get(); }
  explicit operator bool() const { return value_ != nullptr; }
  bool empty() const { return value_ == nullptr; }

  void swap(RecordSlot& other) noexcept { value_.swap(other.value_); }

private:
  struct Ops {
    Owner (*clone)(const T&);
    void (*destroy)(T*);
  };
  static Owner Adopt(std::unique_ptr<T> fresh) { return Owner(fresh.release(), Release{&kOps}); }
  static Owner Clone(const T& value) { return Adopt(std::make_unique<T>(value)); }
  static void Destroy(T* p) { std::default_delete<T>()(p); }
  // Instantiated only by Set, so T need not be complete elsewhere.
  static inline const Ops kOps{&RecordSlot::Clone, &RecordSlot::Destroy};

  Owner value_;
};

} // namespace qorv
