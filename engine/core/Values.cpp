/*
 * Copies and prints values whose type is known only at run time, by switching on the kind in a
 * type description. Both operations recurse, a list through its element type and a record through
 * its fields, until they reach a kind that holds no further values. Copying passes object
 * references through the caller's remap, so a cloned tree can end up pointing into itself.
 * Printing resolves references to paths and changes nothing.
 */
#include "engine/core/Values.h"

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

// dst must already be a constructed value of the same described type, since the cases write into
// an existing value.
void Values::Copy(const ValueType& t, const void* src, void* dst, const Remap& remap) {
  switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      t.setRef(dst, remap(t.getRef(src)));
      return;
    case ValueKind::List: {
      const std::size_t n = t.size(src);
      // Sizing comes first so that each index has a destination element to write to; a longer old
      // list is cut to n.
      t.resize(dst, n);
      for (std::size_t i = 0; i < n; ++i)
        Copy(*t.element, t.at(const_cast<void*>(src), i), t.at(dst, i), remap);
      return;
    }
    case ValueKind::Record:
      CopyFields(*t.target(), src, dst, remap);
      return;
    case ValueKind::Event: {
      auto* from = t.event(const_cast<void*>(src));
      auto* to = t.event(dst);
      to->bindings = from->bindings;
      // The bindings were copied whole, so just their targets still name the source's objects.
      for (auto& b : to->bindings) b.target = remap(b.target);
      return;
    }
    default:
      t.assign(dst, src);
  }
}

void Values::CopyFields(const TypeInfo& type, const void* src, void* dst, const Remap& remap) {
  for (const FieldInfo& f : type.fields) Copy(*f.type, f.Get(src), f.Get(dst), remap);
}

namespace {
// Six significant digits hide float noise: 0.1f widened to double prints as 0.1.
std::string Num(double v) { return fmt::format("{:g}", v); }

std::string ShowObject(Object* o) {
  if (!o) return "none";
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so->Path();
  // A component shows its owner's path, so two components on one object print alike.
  if (auto* c = dynamic_cast<Component*>(o)) return c->Owner().Path();
  return "object";
}
}  // namespace

std::string Values::Show(const ValueType& t, const void* v) {
  switch (t.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(v) ? "true" : "false";
    case ValueKind::Int: return std::to_string(*static_cast<const int*>(v));
    case ValueKind::Float: return Num(*static_cast<const float*>(v));
    case ValueKind::Double: return Num(*static_cast<const double*>(v));
    case ValueKind::String: return *static_cast<const std::string*>(v);
    case ValueKind::Enum: {
      const auto e = t.getEnum(v);
      const EnumInfo* info = t.enumInfo();
      const std::string* name = info ? info->NameOf(e) : nullptr;
      // A value without a name, or a type without enum info, prints as its number.
      return name ? *name : std::to_string(e);
    }
    case ValueKind::Vec2: {
      auto p = *static_cast<const Vec2*>(v);
      return fmt::format("{} {}", Num(p.x), Num(p.y));
    }
    case ValueKind::Vec3: {
      auto p = *static_cast<const Vec3*>(v);
      return fmt::format("{} {} {}", Num(p.x), Num(p.y), Num(p.z));
    }
    case ValueKind::Color: {
      auto c = *static_cast<const Color*>(v);
      return fmt::format("{} {} {} {}", Num(c.r), Num(c.g), Num(c.b), Num(c.a));
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: return ShowObject(Object::Resolve(t.getRef(v)));
    case ValueKind::Asset: {
      auto a = t.getAsset(v);
      return a ? a->path : "none";
    }
    case ValueKind::List: {
      std::string out = "[";
      const std::size_t n = t.size(v);
      for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ", ";
        out += Show(*t.element, t.at(const_cast<void*>(v), i));
      }
      return out + "]";
    }
    case ValueKind::Record: {
      std::string out = "{";
      bool first = true;
      // Fields x = 1 and y = 2 give "{x: 1, y: 2}".
      for (const FieldInfo& f : t.target()->fields) {
        out += fmt::format("{}{}: {}", first ? "" : ", ", f.name, Show(*f.type, f.Get(v)));
        first = false;
      }
      return out + "}";
    }
    case ValueKind::Event: return "event";
  }
  return "?";
}

}  // namespace engine
