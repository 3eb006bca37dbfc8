/*
 * Compares a scripted click with a real tap: both run the button's listeners in order, but Click()
 * also gets through when the button is not interactable. The listeners write to calls, which
 * starts empty because the fixture is rebuilt for each test.
 */
#include "app/platform/ClickOnButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

class ClickOnButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button.onClick.AddListener([this] { calls.push_back("first"); });
    button.onClick.AddListener([this] { calls.push_back("second"); });
    clicker.buttonToClick = &button;
  }
  // Declared first because button and clicker are created inside it.
  World world;
  Button& button = world.ActiveScene().CreateRoot("Play").AddComponent<Button>();
  ClickOnButton& clicker = world.ActiveScene().CreateRoot("Clicker").AddComponent<ClickOnButton>();
  std::vector<std::string> calls;
};

TEST_F(ClickOnButtonTest, ClickRunsWhatATapRuns) {
  button.Press();
  const auto tapped = calls;
  calls.clear();
  const TypeInfo& t = TypeOf<ClickOnButton>();
  t.FindOperation("Click")->invoke(&clicker, Arg{});  // as a scene's event would call it
  EXPECT_EQ(calls, tapped);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClickOnButtonTest, ClickIgnoresWhatStopsATap) {
  // Each block is tried alone: first not interactable, then interactable but disabled. Either one
  // must be enough to stop Press().
  button.interactable = false;
  button.Press();
  button.interactable = true;
  button.SetEnabled(false);
  button.Press();
  EXPECT_TRUE(calls.empty());

  button.SetEnabled(true);
  button.interactable = false;
  clicker.Click();
  // Both listeners ran once, although Press() was refused in this same state.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ClickOnButtonTest, MissingButtonIsReportedWithTheObjectPath) {
  LogCapture log;
  clicker.buttonToClick = nullptr;
  clicker.Click();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ClickOnButton on Clicker: buttonToClick is not set"));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
