#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  // The description of an object's dynamic type, if it has one.
  static const TypeInfo* Of(const Object& object) { return Find(typeid(object)); }
  static std::vector<const TypeInfo*> All();
  // The name of a C++ type without the engine's namespace ("Image", "StoryController").
  static std::string BareName(const std::type_info& type);

  static void Add(const TypeInfo* info);
  static void AddEnum(std::type_index type, const EnumInfo* info);
  static const EnumInfo* FindEnum(std::type_index type);
};

}  // namespace engine
