#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Weak handle to a scene object or component; reads as none once it is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : _handle(p ? AsObject(p)->Handle() : ObjectHandle{}) {}  // NOLINT
  Ref(T& p) : Ref(&p) {}  // NOLINT
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : _handle(other.Handle()) {}  // NOLINT

  // Checked conversion from an untyped handle: none unless the object is a T.
  static Ref FromHandle(ObjectHandle h) {
    Ref r;
    if (auto* o = Object::Resolve(h); o && dynamic_cast<T*>(o)) r._handle = h;
    return r;
  }

  T* Get() const { return FromObject(Object::Resolve(_handle)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectHandle Handle() const { return _handle; }
  void Reset() { _handle = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

 private:
  // T may also be an interface that components implement.
  static const Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) return p;
    else return dynamic_cast<const Object*>(p);
  }
  static T* FromObject(Object* o) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(o);
    else return dynamic_cast<T*>(o);
  }
  ObjectHandle _handle;
};

}  // namespace engine
