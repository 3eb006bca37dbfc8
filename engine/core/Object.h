#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Names one live engine object; stale once the object is gone (the generation moves on).
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names an object
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

// Base of scene objects and components: owns a slot in the handle table, so weak
// handles to it read as none the moment it is destroyed. Main thread only.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle Handle() const { return _handle; }
  static Object* Resolve(ObjectHandle h);

 private:
  ObjectHandle _handle;
};

}  // namespace engine
