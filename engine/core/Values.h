#pragma once
#include <functional>
#include <string>

#include "engine/core/TypeInfo.h"

namespace engine {

// Generic operations on described values.
class Values {
 public:
  using Remap = std::function<ObjectHandle(ObjectHandle)>;
  // Copies src into dst; references (and bound event targets) pass through remap.
  static void Copy(const ValueType& type, const void* src, void* dst, const Remap& remap);
  static void CopyFields(const TypeInfo& type, const void* src, void* dst, const Remap& remap);
  // A short text of the value: numbers as written, references as paths, lists in brackets.
  static std::string Show(const ValueType& type, const void* value);
};

}  // namespace engine
