/*
 * Checks that MainMenuAnimator turns button presses into animator states, shows or hides the
 * reading controls and switches the lamp. The fixture wires the component through its field table,
 * and one world step then starts it. After that, tests press buttons and read the animator's
 * current state, the buttons' active flags and TorchModel. TorchModel is shared outside the world,
 * so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/menu/MainMenuAnimator.h"
#include "app/platform/FlashlightPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/services/TorchModel.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// These names serve both as field names of MainMenuAnimator and as keys in the fixture's button
// map, so they have to match the registered fields exactly.
const std::vector<std::string> kToggles = {"voiceOffButton",        "voiceOnButton",
                                           "flashOffButton",        "flashOnButton",
                                           "pauseAutoScrollButton", "startAutoScrollButton"};

// The menu as the scene wires it: every field set by its name, as scene data does.
class MenuStatesTest : public ::testing::Test {
 protected:
  // The wiring is done here and not in a constructor because the ASSERT macros return from the
  // function, which a constructor does not allow.
  void SetUp() override {
    TorchModel::Reset();
    world.ActiveScene().CreateRoot("Lamp").AddComponent<FlashlightPlugin>();
    SceneObject& menu = world.ActiveScene().CreateRoot("Menu");
    animator = &menu.AddComponent<Animator>();
    AnimatorLayer layer;
    // "TextToList" has to stay last: the unknown-state test removes it with pop_back.
    for (const char* s : {"Idle", "MainToList", "ListToMain", "ListToStory", "StoryToList",
                          "StoryToText", "TextToList"})
      layer.states.push_back({s, nullptr, false, 1});
    animator->layers = {layer};
    states = &menu.AddComponent<MainMenuAnimator>();
    Set("UIanimator", *animator);
    for (const char* f :
         {"stories", "back", "instagram", "openTextButton", "closeStoryButton", "closeTextButton"})
      Set(f, MakeButton(menu, f));
    for (const std::string& f : kToggles) Set(f, MakeButton(menu, f));
    // The list of tale buttons is filled through type-erased calls: it is resized to three first,
    // then each element is pointed at a button by handle. Setting an element before the resize
    // would reach past the end.
    const FieldInfo* list = TypeOf<MainMenuAnimator>().FindField("storyButtons");
    ASSERT_NE(list, nullptr);
    void* tales = list->Get(static_cast<void*>(states));
    list->type->resize(tales, 3);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(list->type->element->setRef(
          list->type->at(tales, i), MakeButton(menu, "Tale" + std::to_string(i)).Handle()));
  }
  void TearDown() override { TorchModel::Reset(); }

  // The name becomes both the object's name and the map key, so a repeated name would replace the
  // earlier entry and leave that button out of reach of Press and Shown.
  Button& MakeButton(SceneObject& parent, const std::string& name) {
    Button& b = parent.CreateChild(name).AddComponent<Button>();
    buttons[name] = &b;
    return b;
  }
  // Fails on an unknown field and on a reference the field does not accept. Either failure leaves
  // only this helper, not the test.
  void Set(const std::string& field, Object& target) {
    const FieldInfo* f = TypeOf<MainMenuAnimator>().FindField(field);
    ASSERT_NE(f, nullptr) << field;
    ASSERT_TRUE(f->type->setRef(f->Get(static_cast<void*>(states)), target.Handle())) << field;
  }
  // One frame starts the component. Tests that change its wiring or the animator's states do so
  // before this call.
  void Start() { world.Step(1 / 60.0f); }
  void Press(const std::string& name) { buttons.at(name)->Press(); }
  bool Shown(const std::string& name) { return buttons.at(name)->Owner().ActiveSelf(); }

  LogCapture log;
  World world;
  Animator* animator = nullptr;
  MainMenuAnimator* states = nullptr;
  std::map<std::string, Button*> buttons;
};

}  // namespace

TEST_F(MenuStatesTest, EachButtonPlaysItsMoveWhateverScreenIsCurrent) {
  Start();
  for (auto [button, state] : {std::pair{"stories", "MainToList"},
                               {"back", "ListToMain"},
                               {"Tale0", "ListToStory"},
                               {"closeStoryButton", "StoryToList"},
                               {"Tale2", "ListToStory"},
                               {"stories", "MainToList"},
                               {"Tale1", "ListToStory"}}) {
    SCOPED_TRACE(button);
    // Going back to "Idle" before each press shows that the move depends on the button alone, and
    // keeps a state left by the previous case from passing for this one.
    animator->Play("Idle");
    Press(button);
    EXPECT_EQ(animator->CurrentState(), state);
    // No step follows the press, so a time of zero means the state was entered at its beginning.
    EXPECT_EQ(animator->StateTime(), 0);
  }
  Press("instagram");  // not this component's button
  EXPECT_EQ(animator->CurrentState(), "ListToStory");
}

TEST_F(MenuStatesTest, OpeningTheTextLightsTheLampAndShowsTheRunningControls) {
  Start();
  // Each toggle is turned to the opposite of what the start left, so the checks below cannot pass
  // on the start's state alone.
  for (const std::string& t : kToggles) buttons[t]->Owner().SetActive(!Shown(t));
  Press("openTextButton");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "TryOpenTextTryOpenTextTryOpenText"));
  EXPECT_TRUE(TorchModel::IsOn());
  EXPECT_EQ(animator->CurrentState(), "StoryToText");
  for (const char* shown : {"pauseAutoScrollButton", "voiceOffButton", "flashOffButton"})
    EXPECT_TRUE(Shown(shown)) << shown;
  for (const char* hidden : {"startAutoScrollButton", "voiceOnButton", "flashOnButton"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
}

TEST_F(MenuStatesTest, ClosingTheTextReturnsToTheListAndHidesEveryToggleInOnePress) {
  Start();
  Press("openTextButton");
  // With both buttons of each pair showing, a handler that merely swapped a pair would leave one
  // visible; the press has to hide all six.
  for (const std::string& t : kToggles) buttons[t]->Owner().SetActive(true);
  Press("closeTextButton");
  EXPECT_EQ(animator->CurrentState(), "TextToList");
  for (const std::string& t : kToggles) EXPECT_FALSE(Shown(t)) << t;
  EXPECT_TRUE(TorchModel::IsOn());  // putting the lamp out is the scene's own binding
  states->TurnOffFlash();
  EXPECT_FALSE(TorchModel::IsOn());
}

TEST_F(MenuStatesTest, HandlersJoinWhatTheSceneBindsAndNoTaleButtonsIsFine) {
  int sceneHandler = 0;
  // Added before the component starts, so the test fails if the component replaces the existing
  // listeners when it adds its own.
  buttons["stories"]->onClick.AddListener([&] { ++sceneHandler; });
  const FieldInfo* list = TypeOf<MainMenuAnimator>().FindField("storyButtons");
  // Emptied before the start: the Tale buttons still exist in the scene but are no longer in the
  // list, so pressing "Tale1" below must leave the state alone.
  list->type->resize(list->Get(static_cast<void*>(states)), 0);
  Start();
  Press("stories");
  EXPECT_EQ(sceneHandler, 1);
  EXPECT_EQ(animator->CurrentState(), "MainToList");
  Press("Tale1");
  EXPECT_EQ(animator->CurrentState(), "MainToList");
  Press("closeStoryButton");
  EXPECT_EQ(animator->CurrentState(), "StoryToList");
}

TEST_F(MenuStatesTest, UnknownStateChangesNothingAndLampSwitchesAreBindable) {
  animator->layers[0].states.pop_back();  // no "TextToList"
  Start();
  Press("openTextButton");
  Press("closeTextButton");
  // The animator keeps its last state when asked for one it lacks, while the toggles are still
  // hidden: the missing state must not cut the rest of the closing short.
  EXPECT_EQ(animator->CurrentState(), "StoryToText");
  for (const std::string& t : kToggles) EXPECT_FALSE(Shown(t)) << t;
  for (const char* op : {"TurnOnFlash", "TurnOffFlash"})
    EXPECT_NE(TypeOf<MainMenuAnimator>().FindOperation(op), nullptr) << op;
}
