/*
 * Checks which addresses the menu's link buttons hand to the application's opener, and that an
 * address it refuses never gets there. The fixture replaces the opener with one that records each
 * address in `opened`, and the tests press buttons by invoking the registered operations by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu/PlanetUIManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class MenuLinksTest : public ::testing::Test {
 protected:
  MenuLinksTest() {
    Application::Reset();
    // The opener captures `this`, so the destructor has to reset Application, or later code could
    // call into a destroyed fixture.
    Application::SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    menu = &world.ActiveScene().CreateRoot("Menu").AddComponent<PlanetUIManager>();
  }
  ~MenuLinksTest() override { Application::Reset(); }

  void Press(const char* operation) {
    const OperationInfo* op = TypeRegistry::Find("PlanetUIManager")->FindOperation(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->invoke(menu, {});
  }

  LogCapture log;
  World world;
  PlanetUIManager* menu = nullptr;
  std::vector<std::string> opened;
};

TEST_F(MenuLinksTest, ButtonsOpenTheirAddresses) {
  struct Case {
    const char* operation;
    const char* address;
  };
  for (const Case& c : {Case{"OnRateUs", "market://details?id=com.lanternly.lanternfolk"},
                        Case{"OnGoToStore", "https://lanternly.example/shop"},
                        Case{"OnInsta", "https://lanternly.example/social"}}) {
    // Emptied for each case, so the comparison sees exactly one address from its own press.
    opened.clear();
    Press(c.operation);
    EXPECT_EQ(opened, std::vector<std::string>{c.address}) << c.operation;
  }
}

TEST_F(MenuLinksTest, SceneDataChoosesTheAddressesAndUnsafeOnesAreRefused) {
  const TypeInfo* type = TypeRegistry::Find("PlanetUIManager");
  // Writes through the field table as scene data would. The cast holds only for string fields, and
  // an unknown name would silently set nothing.
  auto set = [&](const char* field, const std::string& value) {
    for (const FieldInfo& f : type->fields)
      if (f.name == field) *static_cast<std::string*>(f.Get(menu)) = value;
  };
  set("shopAddress", "https://shop.example/lanterns");
  set("socialAddress", "file:///etc/passwd");
  Press("OnGoToStore");
  Press("OnInsta");
  // Both operations ran, yet only the shop address was recorded; the file address ends in a
  // warning instead.
  EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/lanterns"});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused to open address"));
}

}  // namespace
