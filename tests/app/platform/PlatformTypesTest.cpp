/*
 * Compares the type registry with a table of component types, looking each one up by name and
 * checking its kind, its factory, its fields and its operations. Renaming, adding or reordering a
 * registered member therefore needs the same change in the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

struct Expected {
  const char* type;
  std::vector<std::string> fields;
  std::vector<std::string> operations;  // besides those every component has
};

// What scene files may name; a type missing here cannot be loaded from a scene.
const Expected kTypes[] = {
    {"ClickOnButton", {"buttonToClick"}, {"Click"}},
    {"BannerController", {"banner"}, {}},
    {"SwipeDetector",
     {"fingerDownPos", "fingerUpPos", "detectSwipeAfterRelease", "SWIPE_THRESHOLD"},
     {"DetectSwipe", "OnSwipeUp", "OnSwipeDown", "OnSwipeLeft", "OnSwipeRight"}},
    {"EscapeHandler",
     {"backButtons", "previousButtons", "nextButtons", "pauseButtons", "carousels"},
     {}},
    {"Tester", {}, {}},
    {"Storymanager", {}, {}},
    {"ScrollingManager", {}, {}},
    {"ScreenShot", {}, {}},
};

TEST(PlatformTypesTest, RegisteredWithTheirFieldsAndOperations) {
  for (const Expected& e : kTypes) {
    SCOPED_TRACE(e.type);
    const TypeInfo* t = TypeRegistry::Find(e.type);
    // A fatal check, since t is dereferenced next; types further down the table are then not
    // looked at.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TypeKind::Component);
    EXPECT_NE(t->createComponent, nullptr);
    std::vector<std::string> fields, operations;
    for (const FieldInfo& f : t->fields) fields.push_back(f.name);
    for (const OperationInfo& o : t->operations)
      if (o.name != "SetEnabled") operations.push_back(o.name);
    // The whole lists must match in order, so an extra member fails just as a lost one does.
    EXPECT_EQ(fields, e.fields);
    EXPECT_EQ(operations, e.operations);
  }
}

}  // namespace
