/*
 * Holds the typed reads of a table value, which look at the stored alternative and give nullopt
 * when it does not fit.
 */
#include "engine/tween/ArgValue.h"

#include "engine/core/SceneObject.h"

namespace engine {

ArgValue::ArgValue(SceneObject& v) : _v(Ref<SceneObject>(v)) {}
ArgValue::ArgValue(SceneObject* v) : _v(Ref<SceneObject>(v)) {}

// Numbers convert to float, so an int above 2^24 may be rounded: 16777217 becomes 16777216. A bool
// is not a number here.
std::optional<float> ArgValue::Number() const {
  if (auto* i = std::get_if<int>(&_v)) return static_cast<float>(*i);
  if (auto* f = std::get_if<float>(&_v)) return *f;
  if (auto* d = std::get_if<double>(&_v)) return static_cast<float>(*d);
  return std::nullopt;
}

std::optional<bool> ArgValue::Bool() const {
  if (auto* b = std::get_if<bool>(&_v)) return *b;
  return std::nullopt;
}

std::optional<Vec3> ArgValue::Vector() const {
  if (auto* v = std::get_if<Vec3>(&_v)) return *v;
  return std::nullopt;
}

std::optional<Ease> ArgValue::AsEase() const {
  if (auto* e = std::get_if<Ease>(&_v)) return *e;
  return std::nullopt;
}

const char* ArgValue::KindName() const {
  // Must keep the order of the variant's alternatives, as index() picks the name.
  static const char* const kNames[] = {"int",    "float", "double", "bool",
                                       "string", "Vec3",  "ease",   "object"};
  return kNames[_v.index()];
}

}  // namespace engine
