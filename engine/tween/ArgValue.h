#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;

// One value of a table of named arguments (see Args): a number (int, float and double are
// accepted alike wherever a number is wanted), a bool, a string, a Vec3, an ease or a scene
// object.
class ArgValue {
 public:
  ArgValue(int v) : _v(v) {}  // NOLINT: tables are written as literals
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, int>) ArgValue(T v)
      : _v(static_cast<int>(v)) {}                 // NOLINT
  ArgValue(float v) : _v(v) {}                     // NOLINT
  ArgValue(double v) : _v(v) {}                    // NOLINT
  ArgValue(bool v) : _v(v) {}                      // NOLINT
  ArgValue(const char* v) : _v(std::string(v)) {}  // NOLINT
  ArgValue(std::string v) : _v(std::move(v)) {}    // NOLINT
  ArgValue(Vec3 v) : _v(v) {}                      // NOLINT
  ArgValue(Ease v) : _v(v) {}                      // NOLINT
  ArgValue(SceneObject& v);                        // NOLINT
  ArgValue(SceneObject* v);                        // NOLINT
  ArgValue(Ref<SceneObject> v) : _v(v) {}          // NOLINT

  std::optional<float> Number() const;
  std::optional<bool> Bool() const;
  const std::string* String() const { return std::get_if<std::string>(&_v); }
  std::optional<Vec3> Vector() const;
  std::optional<Ease> AsEase() const;
  const Ref<SceneObject>* Object() const { return std::get_if<Ref<SceneObject>>(&_v); }
  // For messages: "int", "string", "Vec3", ...
  const char* KindName() const;

 private:
  std::variant<int, float, double, bool, std::string, Vec3, Ease, Ref<SceneObject>> _v;
};

}  // namespace engine
