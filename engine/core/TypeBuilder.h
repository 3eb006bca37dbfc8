/*
 * Turns member pointers into runtime descriptions that data-driven code can use without knowing
 * the C++ type. TypeOf builds a type's description on first use: BuildTypeInfo sets its kind and
 * factories, passes a TypeBuilder to the type's Describe, then registers the result. Each Field
 * call attaches a ValueType, a table of plain functions shared by all fields of that C++ type.
 * These functions work on void pointers and check nothing, so a caller must pass the address of
 * exactly the type the table was made for.
 */
#pragma once
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Forward declarations suffice for the trait checks below: is_same accepts incomplete types, and
// is_base_of needs only the derived class to be complete.
class Component;
class SceneObject;

template <class T>
class TypeBuilder;
template <class T>
const TypeInfo& TypeOf();

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsAssetPtr : std::false_type {};
// Matches only pointers to const assets; a shared_ptr to a mutable asset falls through to the
// static_assert in MakeValueType.
template <class T> struct IsAssetPtr<std::shared_ptr<const T>> : std::bool_constant<std::is_base_of_v<Asset, T>> { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsArray : std::false_type {};
template <class T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type { using Element = T; static constexpr int size = N; };
template <class T> struct IsEvent : std::false_type {};
template <class... A> struct IsEvent<Event<A...>> : std::true_type {};

// A Describe inherited from a base that takes TypeBuilder<Base>& does not satisfy this for the
// derived class, since the two builders are unrelated types.
template <class T>
concept Described = requires(TypeBuilder<T>& b) { T::Describe(b); };

template <class T>
void Assign(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
ValueType MakeValueType();

}  // namespace detail

// One static description per field type.
template <class M>
const ValueType* ValueTypeOf() {
  // Built once, so the returned pointer stays valid and is the same for every field of type M.
  static const ValueType type = detail::MakeValueType<M>();
  return &type;
}

namespace detail {

template <class M>
ValueType MakeValueType() {
  ValueType v{};
  // Events are left out here because their branch below installs an assign that copies only the
  // bindings.
  if constexpr (!IsEvent<M>::value) v.assign = &Assign<M>;
  if constexpr (std::is_same_v<M, bool>) {
    v.kind = ValueKind::Bool, v.name = "bool";
  } else if constexpr (std::is_enum_v<M>) {
    v.kind = ValueKind::Enum;
    v.name = TypeRegistry::BareName(typeid(M));
    // Looked up at call time, so an enum may be registered after the fields that use it. Until
    // then this yields null.
    v.enumInfo = [] { return TypeRegistry::FindEnum(typeid(M)); };
    v.getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const M*>(p)); };
    v.setEnum = [](void* p, std::int64_t e) { *static_cast<M*>(p) = static_cast<M>(e); };
  } else if constexpr (std::is_same_v<M, int>) {
    v.kind = ValueKind::Int, v.name = "int";
  } else if constexpr (std::is_same_v<M, float>) {
    v.kind = ValueKind::Float, v.name = "float";
  } else if constexpr (std::is_same_v<M, double>) {
    v.kind = ValueKind::Double, v.name = "double";
  } else if constexpr (std::is_same_v<M, std::string>) {
    v.kind = ValueKind::String, v.name = "string";
  } else if constexpr (std::is_same_v<M, Vec2>) {
    v.kind = ValueKind::Vec2, v.name = "Vec2";
  } else if constexpr (std::is_same_v<M, Vec3>) {
    v.kind = ValueKind::Vec3, v.name = "Vec3";
  } else if constexpr (std::is_same_v<M, Color>) {
    v.kind = ValueKind::Color, v.name = "Color";
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::Target;
    v.kind = std::is_same_v<T, SceneObject> ? ValueKind::ObjectRef : ValueKind::ComponentRef;
    v.targetName = TypeRegistry::BareName(typeid(T));
    v.name = "Ref<" + v.targetName + ">";
    // Kept as a function rather than called here: two types that refer to each other would
    // otherwise re-enter TypeOf while its static is still being initialised.
    if constexpr (Described<T>) v.target = [] { return &TypeOf<T>(); };
    v.getRef = [](const void* p) { return static_cast<const M*>(p)->Handle(); };
    v.setRef = [](void* p, ObjectHandle h) {
      auto r = M::FromHandle(h);
      *static_cast<M*>(p) = r;
      // An empty handle counts as success, which lets data clear a reference. On false the field
      // has already been overwritten, so the old reference is gone.
      return bool(r) || !h;
    };
    // The dynamic_cast starts from Object, so T may also be an interface that does not derive from
    // Object itself.
    v.accepts = [](Object* o) { return o && dynamic_cast<T*>(o) != nullptr; };
  } else if constexpr (IsAssetPtr<M>::value) {
    using T = typename IsAssetPtr<M>::Target;
    v.kind = ValueKind::Asset;
    v.targetName = TypeRegistry::BareName(typeid(T));
    v.name = v.targetName;
    v.assetType = typeid(T);
    if constexpr (Described<T>) v.target = [] { return &TypeOf<T>(); };
    v.getAsset = [](const void* p) -> std::shared_ptr<const Asset> { return *static_cast<const M*>(p); };
    v.setAsset = [](void* p, std::shared_ptr<const Asset> a) {
      auto typed = std::dynamic_pointer_cast<const T>(a);
      *static_cast<M*>(p) = typed;
      // Passing null clears the field and succeeds. An asset of another type also leaves the field
      // null, but returns false.
      return bool(typed) || !a;
    };
  } else if constexpr (IsVector<M>::value || IsArray<M>::value) {
    using E = typename M::value_type;
    v.kind = ValueKind::List;
    v.element = ValueTypeOf<E>();
    v.name = "list of " + v.element->name;
    v.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
    // No bounds check: i must be below size(p). For vectors the pointer goes stale once a resize
    // reallocates. std::vector<bool> cannot be described, as its elements have no address.
    v.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
    if constexpr (IsVector<M>::value) {
      v.resize = [](void* p, std::size_t n) { static_cast<M*>(p)->resize(n); };
    } else {
      v.fixedSize = IsArray<M>::size;
      // Does nothing, so filling an array from data needs a check against fixedSize first. With
      // three slots, a fourth item would make at(p, 3) run past the end.
      v.resize = [](void*, std::size_t) {};
    }
  } else if constexpr (IsEvent<M>::value) {
    v.kind = ValueKind::Event, v.name = "event";
    // Converts through M* because the EventBase part need not start at the same address as the
    // event.
    v.event = [](void* p) -> EventBase* { return static_cast<M*>(p); };
    v.assign = [](void* dst, const void* src) {
      static_cast<M*>(dst)->bindings = static_cast<const M*>(src)->bindings;
    };
  } else if constexpr (Described<M>) {
    v.kind = ValueKind::Record;
    v.name = TypeRegistry::BareName(typeid(M));
    v.target = [] { return &TypeOf<M>(); };
  } else {
    // The condition depends on M so that it fires only when this branch is instantiated, not
    // whenever the header is parsed.
    static_assert(sizeof(M) == 0, "this field type cannot be described");
  }
  return v;
}

// Arguments of operations called from data.
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  // References and const are stripped first, so std::string and const std::string& parameters both
  // give String.
  if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_pointer_v<D> || IsRef<D>::value) return ArgKind::Object;
  else static_assert(sizeof(A) == 0, "operations take no argument or a string, float, int, bool or object");
}

template <class A>
decltype(auto) ConvertArg(const Arg& a) {
  using D = std::remove_cvref_t<A>;
  // The parentheses make decltype(auto) return a reference into the Arg instead of a copy. It is
  // valid as long as the Arg lives, which covers the call made by AddOperation.
  if constexpr (std::is_same_v<D, std::string>) return (a.s);
  else if constexpr (std::is_same_v<D, float>) return a.f;
  else if constexpr (std::is_same_v<D, int>) return a.i;
  else if constexpr (std::is_same_v<D, bool>) return a.b;
  else if constexpr (std::is_pointer_v<D>) {
    using T = std::remove_pointer_t<D>;
    // An object of another type arrives as null, so operations that take pointers must be ready
    // for it.
    return dynamic_cast<T*>(Object::Resolve(a.object));
  } else {
    return D::FromHandle(a.object);
  }
}

}  // namespace detail

// Picks one overload of a member function: Overload<const std::string&>(&X::Load).
template <class... A>
struct OverloadPicker {
  template <class C, class R>
  constexpr auto operator()(R (C::*fn)(A...)) const { return fn; }
  // Pointers to const member functions are a distinct type and need their own overload.
  template <class C, class R>
  constexpr auto operator()(R (C::*fn)(A...) const) const { return fn; }
};
template <class... A>
inline constexpr OverloadPicker<A...> Overload{};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, M C::*member) {
    // Casts to T first and only then to C, because with several bases C may sit at an offset. If C
    // starts 16 bytes into T, a T at address 1000 has its C part at 1016; casting the void pointer
    // straight to C* would miss that.
    _info.fields.push_back({std::move(name), ValueTypeOf<M>(), [member](void* self) -> void* {
                              return &(static_cast<C*>(static_cast<T*>(self))->*member);
                            }});
    return *this;
  }

  template <class C, class R, class... A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Operation(std::string name, R (C::*fn)(A...)) {
    AddOperation<C, A...>(std::move(name), fn);
    return *this;
  }
  template <class C, class R, class... A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Operation(std::string name, R (C::*fn)(A...) const) {
    AddOperation<C, A...>(std::move(name), fn);
    return *this;
  }

  // Takes over the fields and operations of a described base class.
  template <class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Base() {
    // Describes the base completely before its lists are copied. Members reached through several
    // levels are wrapped once per level, each wrapper moving the pointer one class up.
    const TypeInfo& base = TypeOf<B>();
    _info.bases.push_back(&base);
    for (const auto& f : base.fields) {
      auto access = f.access;
      _info.fields.push_back({f.name, f.type, [access](void* self) {
                                return access(static_cast<B*>(static_cast<T*>(self)));
                              }});
    }
    for (const auto& op : base.operations) {
      auto invoke = op.invoke;
      _info.operations.push_back({op.name, op.arg, [invoke](void* self, const Arg& a) {
                                    invoke(static_cast<B*>(static_cast<T*>(self)), a);
                                  }});
    }
    return *this;
  }

 private:
  template <class C, class... A, class F>
  void AddOperation(std::string name, F fn) {
    static_assert(sizeof...(A) <= 1, "operations called from data take at most one argument");
    OperationInfo op;
    op.name = std::move(name);
    if constexpr (sizeof...(A) == 1) {
      // The fold has exactly one element here and yields its kind. Without an argument, op.arg
      // keeps its default, None.
      op.arg = (detail::ArgKindOf<A>(), ...);
      // The operation's return value is discarded.
      op.invoke = [fn](void* self, const Arg& a) {
        (static_cast<C*>(static_cast<T*>(self))->*fn)(detail::ConvertArg<A...>(a));
      };
    } else {
      op.invoke = [fn](void* self, const Arg&) { (static_cast<C*>(static_cast<T*>(self))->*fn)(); };
    }
    // A derived class's operation of the same name replaces the inherited one.
    std::erase_if(_info.operations, [&](const OperationInfo& o) { return o.name == op.name; });
    // Since equal names were just erased, describing two overloads under one name keeps only the
    // last.
    _info.operations.push_back(std::move(op));
  }

  TypeInfo& _info;
};

namespace detail {

template <class T>
const TypeInfo& BuildTypeInfo() {
  auto* info = new TypeInfo();  // lives for the whole run
  info->name = TypeRegistry::BareName(typeid(T));
  info->cppType = typeid(T);
  TypeBuilder<T> builder(*info);
  if constexpr (std::is_same_v<T, SceneObject>) {
    info->kind = TypeKind::SceneObject;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    info->kind = TypeKind::Component;
    info->toComponent = [](void* p) -> Component* { return static_cast<T*>(p); };
    // Runs before Describe so that the type's own operations can replace Component's. Component
    // itself is skipped, since it would re-enter its own TypeOf.
    if constexpr (!std::is_same_v<T, Component>) builder.template Base<Component>();
    // Abstract types and those without a default constructor leave the factory null, so check it
    // before creating by name.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createComponent = [] { return std::unique_ptr<Component>(new T()); };
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    info->kind = TypeKind::AssetRecord;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
    info->fromAsset = [](Asset* a) -> void* { return dynamic_cast<T*>(a); };
  }
  if constexpr (std::is_base_of_v<Object, T>)
    info->fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  if constexpr (Described<T>) T::Describe(builder);
  // Registered last, so a lookup does not find a half-filled description.
  TypeRegistry::Add(info);
  return *info;
}
}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  // The static runs the build once per type; calling TypeOf<T>() directly from T's own Describe
  // would re-enter it.
  static const TypeInfo& info = detail::BuildTypeInfo<T>();
  return info;
}

template <class E>
void DescribeEnum(std::vector<std::pair<std::string, E>> values) {
  // Not freed, because the registry keeps the pointer. Describing the same enum again replaces the
  // registered entry.
  auto* info = new EnumInfo();
  info->typeName = TypeRegistry::BareName(typeid(E));
  for (auto& [n, v] : values) info->values.push_back({n, static_cast<std::int64_t>(v)});
  TypeRegistry::AddEnum(typeid(E), info);
}

}  // namespace engine

// Two levels are needed so that __COUNTER__ expands before the tokens are pasted, giving names
// such as lfRegistered_7. Pasting directly would produce the same name for every use in a file.
#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Makes a type known by name to scene and record files. Use once, in the type's .cpp.
#define ENGINE_REGISTER_TYPE(T) \
  [[maybe_unused]] static const bool ENGINE_CONCAT(lfRegistered_, __COUNTER__) = (::engine::TypeOf<T>(), true)
// Registers an enum's names: ENGINE_REGISTER_ENUM(Ease, {{"Linear", Ease::Linear}, ...});
#define ENGINE_REGISTER_ENUM(E, ...)                                         \
  [[maybe_unused]] static const bool ENGINE_CONCAT(lfEnum_, __COUNTER__) = \
      (::engine::DescribeEnum<E>(__VA_ARGS__), true)
