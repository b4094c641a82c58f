// The services that the program hands down to the layers below the ones that
// provide them, one record per type. The program builds one registry at start
// (app/program_wiring) and carries it in the root context; a test builds its
// own with its doubles. A lower layer asks `ctx.services->Find<T>()` and
// answers 4991 when the service is absent.
#pragma once

#include <map>
#include <memory>

#include "base/call_context.h"

namespace qorv {

class ServiceRegistry {
public:
  // Stores a copy of `service`, replacing one of the same type.
  template <class T> void Put(const T& service) { entries_[Key<T>()] = std::make_shared<const T>(service); }

  // The service of type T; nullptr when none was put.
  template <class T> const T* Find() const {
    const auto it = entries_.find(Key<T>());
    return it == entries_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }

private:
  // One address per type, the same in every unit.
  template <class T> static const void* Key() {
    static constexpr char key = 0;
    return &key;
  }

  std::map<const void*, std::shared_ptr<const void>> entries_;
};

// The context's service of type T; nullptr without a registry or service.
template <class T> const T* FindService(const CallContext& ctx) {
  return ctx.services == nullptr ? nullptr : ctx.services->Find<T>();
}

} // namespace qorv
