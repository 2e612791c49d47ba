// The set of live objects of one kind, keyed by the handle the platform hands
// out for them, so a stale or foreign handle is refused instead of followed.
#pragma once

#include <unordered_set>

namespace platform {

template <typename T>
class HandleRegistry {
 public:
  // The registry of T for the whole process. Made on first use and never
  // torn down: objects still alive at exit (and late destructors that remove
  // them) keep finding it.
  static HandleRegistry& live() {
    static auto* registry = new HandleRegistry();
    return *registry;
  }

  void add(const T* object) {
    if (object != nullptr) objects_.insert(object);
  }
  void remove(const T* object) { objects_.erase(object); }
  bool contains(const void* handle) const {
    return handle != nullptr && objects_.count(static_cast<const T*>(handle)) != 0;
  }
  // The object behind a handle, or null for a null, stale or unknown one.
  T* find(const void* handle) const {
    return contains(handle) ? static_cast<T*>(const_cast<void*>(handle)) : nullptr;
  }

 private:
  HandleRegistry() = default;
  std::unordered_set<const T*> objects_;
};

}  // namespace platform
