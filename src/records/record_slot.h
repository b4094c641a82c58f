// An owning, deep-copying holder of one value whose type may still be
// incomplete where the holder is declared. The screen stack carries object
// lists of many subsystems; binding the copy and release when a value is
// stored (where its type is complete) keeps the stack free of their headers.
#pragma once

#include <utility>

namespace qorv {

template <class T> class RecordSlot {
public:
  RecordSlot() = default;
  RecordSlot(const RecordSlot& other)
      : ops_(other.ops_), value_(other.value_ != nullptr ? other.ops_->clone(other.value_) : nullptr) {}
  RecordSlot(RecordSlot&& other) noexcept
      : ops_(other.ops_), value_(std::exchange(other.value_, nullptr)) {}
  RecordSlot& operator=(const RecordSlot& other) {
    if (this != &other) {
      RecordSlot copy(other);
      swap(copy);
    }
    return *this;
  }
  RecordSlot& operator=(RecordSlot&& other) noexcept {
    if (this != &other) {
      reset();
      ops_ = other.ops_;
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  ~RecordSlot() { reset(); }

  // Stores a value (copied or moved in); T must be complete and copyable here.
  template <class U> T& Set(U&& value) {
    T* fresh = new T(std::forward<U>(value));
    reset();
    value_ = fresh;
    ops_ = &kOps;
    return *value_;
  }

  // Releases the value; the slot is empty (null) afterwards.
  void reset() {
    if (value_ != nullptr) ops_->destroy(value_);
    value_ = nullptr;
  }

  T* get() const { return value_; }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  bool empty() const { return value_ == nullptr; }

  void swap(RecordSlot& other) noexcept {
    std::swap(ops_, other.ops_);
    std::swap(value_, other.value_);
  }

private:
  struct Ops {
    T* (*clone)(const T*);
    void (*destroy)(T*);
  };
  static T* Clone(const T* p) { return new T(*p); }
  static void Destroy(T* p) { delete p; }
  // Instantiated only by Set, so T need not be complete elsewhere.
  static inline const Ops kOps{&RecordSlot::Clone, &RecordSlot::Destroy};

  const Ops* ops_ = nullptr;
  T* value_ = nullptr;
};

} // namespace qorv
