#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"

namespace engine {

class Asset;
class Component;
class EventBase;
struct TypeInfo;

enum class ValueKind {
  Bool, Int, Float, Double, String, Enum, Vec2, Vec3, Color,
  ObjectRef,     // Ref<SceneObject>
  ComponentRef,  // Ref<T>, T a component or an interface components implement
  Asset,         // std::shared_ptr<const T>, T an Asset
  List,          // std::vector<E> or std::array<E, N>
  Record,        // a plain described struct held by value
  Event,         // Event<...>: bindings from data
};

struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, std::int64_t>> values;
  const std::string* NameOf(std::int64_t v) const;
  const std::int64_t* ValueOf(const std::string& name) const;
};

// Runtime description of one field type; the scene parser, cloning, the validator and
// scripted expectations all work from it, so no JSON reaches component headers.
struct ValueType {
  ValueKind kind;
  std::string name;  // readable, for messages: "float", "list of Story", "Ref<Image>"
  void (*assign)(void* dst, const void* src) = nullptr;

  const TypeInfo* (*target)() = nullptr;  // ComponentRef/Record/Asset: described type, if any
  std::string targetName;                 // ComponentRef/Asset: C++ type name

  // List
  const ValueType* element = nullptr;
  int fixedSize = -1;
  std::size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;

  // Enum
  const EnumInfo* (*enumInfo)() = nullptr;
  std::int64_t (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, std::int64_t) = nullptr;

  // ObjectRef / ComponentRef
  ObjectHandle (*getRef)(const void*) = nullptr;
  bool (*setRef)(void*, ObjectHandle) = nullptr;  // false when the object is not of the type
  bool (*accepts)(Object*) = nullptr;

  // Asset
  std::shared_ptr<const Asset> (*getAsset)(const void*) = nullptr;
  bool (*setAsset)(void*, std::shared_ptr<const Asset>) = nullptr;  // false on a wrong type
  std::type_index assetType = typeid(void);

  // Event
  EventBase* (*event)(void*) = nullptr;
};

struct FieldInfo {
  std::string name;
  const ValueType* type;
  std::function<void*(void* self)> access;
  void* Get(void* self) const { return access(self); }
  const void* Get(const void* self) const { return access(const_cast<void*>(self)); }
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const Arg& arg)> invoke;
};

enum class TypeKind { Component, AssetRecord, Plain, SceneObject };

// A described type: its bare class name, fields and callable operations (inherited ones
// included, adjusted to this type). `self` pointers are always of this very type.
struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  TypeKind kind = TypeKind::Plain;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<const TypeInfo*> bases;

  std::unique_ptr<Component> (*createComponent)() = nullptr;
  std::shared_ptr<Asset> (*createAsset)() = nullptr;
  void* (*fromObject)(Object*) = nullptr;      // checked; null when not of this type
  Component* (*toComponent)(void*) = nullptr;
  void* (*fromAsset)(Asset*) = nullptr;

  const FieldInfo* FindField(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

}  // namespace engine
