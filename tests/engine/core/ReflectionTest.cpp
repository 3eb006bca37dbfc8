/*
 * Describes a few small types and then works with them only through their type information, as
 * tools would. Each Describe function hands its fields and operations to a TypeBuilder, and the
 * register macros make the types known by name. The tests look a type up, read, write and call
 * through it on a live component, print its values as text, and check that references to destroyed
 * objects read as none.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/core/Values.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

enum class Mood { Calm, Merry };
ENGINE_REGISTER_ENUM(Mood, {{"Calm", Mood::Calm}, {"Merry", Mood::Merry}});

// Has no register line of its own; it is reached as the element type of Derived's entries.
struct Entry {
  std::string label;
  Ref<SceneObject> where;
  static void Describe(TypeBuilder<Entry>& t) {
    t.Field("label", &Entry::label).Field("where", &Entry::where);
  }
};

class Base : public Component {
 public:
  float speed = 1;
  // Left out of Describe, so the test reads it directly to see that the operation ran.
  int hits = 0;
  void Hit() { ++hits; }
  static void Describe(TypeBuilder<Base>& t) {
    t.Field("speed", &Base::speed);
    t.Operation("Hit", &Base::Hit);
  }
};

class Derived : public Base {
 public:
  Mood mood = Mood::Merry;
  std::vector<Entry> entries;
  Ref<Base> buddy;
  static void Describe(TypeBuilder<Derived>& t) {
    // Links to the described base, through which speed and Hit are found on Derived.
    t.Base<Base>();
    t.Field("mood", &Derived::mood).Field("entries", &Derived::entries).Field("buddy", &Derived::buddy);
  }
};
ENGINE_REGISTER_TYPE(Base);
ENGINE_REGISTER_TYPE(Derived);

}  // namespace

TEST(ReflectionTest, DescribedTypesKnowNamesFieldsAndInheritedOperations) {
  const TypeInfo* t = TypeRegistry::Find("Derived");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, TypeKind::Component);
  EXPECT_TRUE(t->IsA(TypeOf<Base>()));
  EXPECT_TRUE(t->IsA(TypeOf<Component>()));
  ASSERT_NE(t->FindField("speed"), nullptr);
  EXPECT_NE(t->FindOperation("SetEnabled"), nullptr);
  EXPECT_EQ(t->FindField("entries")->type->name, "list of Entry");
  EXPECT_EQ(t->FindField("buddy")->type->kind, ValueKind::ComponentRef);

  World world;
  auto& d = world.ActiveScene().CreateRoot("D").AddComponent<Derived>();
  // Field access and operations work on the untyped pointer that fromObject makes from the
  // component.
  void* self = t->fromObject(&d);
  t->FindOperation("Hit")->invoke(self, Arg{});
  EXPECT_EQ(d.hits, 1);
  *static_cast<float*>(t->FindField("speed")->Get(self)) = 2.5f;
  EXPECT_EQ(d.speed, 2.5f);
}

TEST(ReflectionTest, ShowRendersValuesForScriptedChecks) {
  World world;
  SceneObject& root = world.ActiveScene().CreateRoot("Root");
  auto& d = root.CreateChild("Kid").AddComponent<Derived>();
  d.entries = {{"a", Ref<SceneObject>(root)}, {"b", nullptr}};
  // Points at its own component; a component reference is shown as the path of the object that
  // owns it, here Root/Kid.
  d.buddy = &d;
  const TypeInfo& t = TypeOf<Derived>();
  auto show = [&](const char* f) {
    const FieldInfo* field = t.FindField(f);
    return Values::Show(*field->type, field->Get(t.fromObject(&d)));
  };
  EXPECT_EQ(show("speed"), "1");
  EXPECT_EQ(show("mood"), "Merry");
  EXPECT_EQ(show("entries"), "[{label: a, where: Root}, {label: b, where: none}]");
  EXPECT_EQ(show("buddy"), "Root/Kid");
}

TEST(ReflectionTest, RefReadsNoneOnceDestroyedAndAfterSlotReuse) {
  World world;
  SceneObject& o = world.ActiveScene().CreateRoot("A");
  Ref<Base> ref = &o.AddComponent<Base>();
  Ref<SceneObject> objRef = o;
  World::DestroyImmediate(o);
  // Only the object was destroyed, yet the reference to its component reads as none too.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  // The freed slot is taken again by a new object; the old handle must not see it.
  world.ActiveScene().CreateRoot("B").AddComponent<Base>();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}
