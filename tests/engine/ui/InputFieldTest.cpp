/*
 * Taps and types into one input field and checks its text, caret, focus and end-of-edit callback.
 * Field builds the box with its text child and feeds keys; a tap has to focus the field before
 * keys reach it.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

struct Field {
  Field() {
    SceneObject& o = UiTestScene::Box(ui.canvasObject, "Field", {}, {400, 80});
    o.AddComponent<Image>();
    shown = &UiTestScene::Box(o, "Text", {}, {}, {0, 0}, {1, 1}).AddComponent<Text>();
    field = &o.AddComponent<InputField>();
    field->textComponent = shown;
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    ui.Frames(1);
  }
  // Press and release get a frame each, so a call takes two frames.
  void Key(const char* name) {
    Input::BeginFrame();
    Input::FeedKey(name, true);
    ui.Frame();
    Input::BeginFrame();
    Input::FeedKey(name, false);
    ui.Frame();
  }
  UiTestScene ui;
  Text* shown;
  InputField* field;
  std::vector<std::string> ended;
};

TEST(InputFieldTest, ATapFocusesItAndKeysEditAtTheCaret) {
  Field f;
  // The caret counts letters, so it stands at 2 and not 4, and backspace removes a whole letter.
  f.field->SetText("ёж");  // two letters, four bytes
  f.ui.Tap({540, 960});
  ASSERT_TRUE(f.field->IsFocused());
  EXPECT_EQ(f.field->caretPosition, 2);
  f.Key("backspace");
  EXPECT_EQ(f.field->text, "ё");
  f.Key("left");
  Input::BeginFrame();
  // Shift stays down across the frames of the next Key call, which makes "a" a capital. It goes in
  // at caret 0, the space at 1.
  Input::FeedKey("left shift", true);
  f.ui.Frame();
  f.Key("a");
  Input::FeedKey("left shift", false);
  f.Key("space");
  EXPECT_EQ(f.field->text, "A ё");
  EXPECT_EQ(f.shown->text, "A ё");
  f.Key("return");
  EXPECT_FALSE(f.field->IsFocused());
  EXPECT_EQ(f.ended, std::vector<std::string>{"A ё"});
  f.Key("b");  // no longer focused
  EXPECT_EQ(f.field->text, "A ё");
}

TEST(InputFieldTest, APressElsewhereEndsTheEditAndTheLimitHolds) {
  Field f;
  f.field->characterLimit = 2;
  f.ui.Tap({540, 960});
  f.Key("x");
  f.Key("y");
  // The text is full with two letters, so this one is dropped.
  f.Key("z");
  EXPECT_EQ(f.field->text, "xy");
  f.ui.Tap({100, 100});
  EXPECT_FALSE(f.field->IsFocused());
  EXPECT_EQ(f.ended, std::vector<std::string>{"xy"});
}

}  // namespace
}  // namespace engine
