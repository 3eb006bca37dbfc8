#include "engine/ui/Animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/scene/TempPack.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Takes the clip events.
class Marks : public Component {
 public:
  std::vector<float> marks;
  void Mark(float v) { marks.push_back(v); }
  static void Describe(TypeBuilder<Marks>& t) { t.Operation("Mark", &Marks::Mark); }
};
ENGINE_REGISTER_TYPE(Marks);

constexpr const char* kOpen = R"({
  // the panel slides and fades in the first second; its icon goes at half time
  "curves": [
    { "path": "Panel", "property": "anchoredPosition", "keys": [[0, [0, 0]], [1, [100, 50]]] },
    { "path": "Panel", "property": "CanvasGroup.alpha", "keys": [[0, 1], [2, 0]] },
    { "path": "", "property": "localScale.y", "keys": [[0, 1], [1, 3]] },
    { "path": "Panel/Icon", "property": "Image.color.a", "keys": [[0, 0], [1, 1]] },
    { "path": "Panel/Icon", "property": "active", "keys": [[0, true], [0.5, false]] },
    { "path": "Panel/Missing", "property": "localPosition", "keys": [[0, [1, 2, 3]]] }
  ],
  "events": [ { "time": 0.5, "operation": "Mark", "arg": 7 } ]
})";

struct AnimatedMenu {
  AnimatedMenu() {
    SceneObject& panel = UiTestScene::Box(menu, "Panel", {}, {100, 100});
    group = &panel.AddComponent<CanvasGroup>();
    SceneObject& iconObject = UiTestScene::Box(panel, "Icon", {}, {10, 10});
    icon = &iconObject.AddComponent<Image>();
    marks = &menu.AddComponent<Marks>();
    animator = &menu.AddComponent<Animator>();
    auto open = AnimationClip::Parse(kOpen, "open.anim.json");
    AnimatorLayer layer;
    layer.states = {{"Idle", nullptr, false, 1}, {"Open", open, false, 1}, {"Loop", open, true, 2}};
    animator->layers = {layer};
    // The controller given after the component started: it starts again like a scene would.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
  }
  SceneObject& Panel() { return *menu.FindChild("Panel"); }
  SceneObject& Icon() { return *menu.FindChild("Panel/Icon"); }

  UiTestScene ui;
  SceneObject& menu = ui.canvasObject.CreateChild("Menu");
  CanvasGroup* group;
  Image* icon;
  Marks* marks;
  Animator* animator;
};

TEST(AnimatorTest, AStatePlaysItsClipOnTheObjectsBelow) {
  AnimatedMenu m;
  m.ui.Frames(3);
  EXPECT_EQ(m.animator->CurrentState(), "Idle");  // the first state to begin with
  m.animator->Play("Open");
  m.ui.Frames(30);  // half a second
  EXPECT_NEAR(m.Panel().Rect()->anchoredPosition.x, 50, 1e-3f);
  EXPECT_NEAR(m.Panel().Rect()->anchoredPosition.y, 25, 1e-3f);
  EXPECT_NEAR(m.group->alpha, 0.75f, 1e-4f);
  EXPECT_NEAR(m.menu.LocalScale().y, 2, 1e-4f);
  EXPECT_EQ(m.menu.LocalScale().x, 1);  // the other parts stay
  EXPECT_NEAR(m.icon->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(m.icon->color.r, 1);
  EXPECT_FALSE(m.Icon().ActiveSelf());
  EXPECT_EQ(m.marks->marks, std::vector<float>{7});
  // Past its end a state that does not loop holds its last values; its event came once.
  m.ui.Frames(60);
  EXPECT_NEAR(m.Panel().Rect()->anchoredPosition.x, 100, 1e-3f);
  EXPECT_NEAR(m.group->alpha, 0.25f, 1e-4f);
  EXPECT_EQ(m.marks->marks, std::vector<float>{7});
  EXPECT_NEAR(m.Panel().Position().x, 540 + 100, 1e-3f);  // laid out in the same frame
  // Play starts a state from its beginning, at once.
  m.animator->Play("Open");
  m.ui.Frames(1);
  EXPECT_NEAR(m.Panel().Rect()->anchoredPosition.x, 100 / 60.0f, 1e-3f);
}

TEST(AnimatorTest, ALoopingStateWrapsAndRepeatsItsEvents) {
  AnimatedMenu m;
  m.animator->Play("Loop");  // twice the speed over a clip of 2 s: one loop a second
  m.ui.Frames(150);
  EXPECT_NEAR(m.animator->StateTime(), 5, 1e-3f);
  EXPECT_NEAR(m.group->alpha, 0.5f, 1e-3f);  // 1 s into the clip
  EXPECT_EQ(m.marks->marks.size(), 3u);      // at clip times 0.5 in each of the 2.5 loops
}

// A clip event that switches other animators off and on in the middle of the pass.
class Switcher : public Component {
 public:
  std::vector<SceneObject*> off, on;
  void Switch(float) {
    for (SceneObject* o : off) o->SetActive(false);
    for (SceneObject* o : on) o->SetActive(true);
  }
  static void Describe(TypeBuilder<Switcher>& t) { t.Operation("Switch", &Switcher::Switch); }
};
ENGINE_REGISTER_TYPE(Switcher);

TEST(AnimatorTest, AnimatorsSwitchedByAnEventMidPassSkipThisFrameAndTheRestGoOn) {
  UiTestScene ui;
  auto clip = AnimationClip::Parse(R"({"events": [{"time": 0.5, "operation": "Switch"}]})",
                                   "switch.anim.json");
  const auto make = [&](const std::string& name, bool active) {
    SceneObject& o = ui.canvasObject.CreateChild(name);
    o.SetActive(active);
    auto& a = o.AddComponent<Animator>();
    AnimatorLayer layer;
    layer.states = {{"Run", clip, true, 1}};
    a.layers = {layer};
    a.SetEnabled(false);
    a.SetEnabled(true);
    return &a;
  };
  // The first one's event turns off two that come after it and one before, and turns one on.
  Animator* before = make("Before", true);
  Animator* first = make("First", true);
  Switcher& switcher = first->Owner().AddComponent<Switcher>();
  std::vector<Animator*> after;
  for (int i = 0; i < 3; ++i) after.push_back(make("After" + std::to_string(i), true));
  Animator* late = make("Late", false);
  switcher.off = {&before->Owner(), &after[0]->Owner(), &after[2]->Owner()};
  switcher.on = {&late->Owner()};

  ui.Frames(30);  // the event comes in the thirtieth frame
  const float t = 30 / 60.0f;
  EXPECT_NEAR(first->StateTime(), t, 1e-4f);
  EXPECT_NEAR(before->StateTime(), t, 1e-4f);                   // stepped before the event
  EXPECT_NEAR(after[0]->StateTime(), t - 1 / 60.0f, 1e-4f);     // switched off: not stepped
  EXPECT_NEAR(after[1]->StateTime(), t, 1e-4f);                 // the rest go on
  EXPECT_NEAR(after[2]->StateTime(), t - 1 / 60.0f, 1e-4f);
  EXPECT_NEAR(late->StateTime(), 0, 1e-4f);                     // switched on: next frame
  ui.Frames(1);
  EXPECT_NEAR(late->StateTime(), 1 / 60.0f, 1e-4f);
  EXPECT_NEAR(after[0]->StateTime(), t - 1 / 60.0f, 1e-4f);
  EXPECT_NEAR(after[1]->StateTime(), t + 1 / 60.0f, 1e-4f);
}

TEST(AnimatorTest, AStateThatDoesNotExistChangesNothing) {
  AnimatedMenu m;
  m.animator->Play("Open");
  m.ui.Frames(6);
  LogCapture log;
  m.animator->Play("Close");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'Canvas/Menu': no state 'Close'"));
  EXPECT_EQ(m.animator->CurrentState(), "Open");
  EXPECT_NEAR(m.animator->StateTime(), 0.1f, 1e-4f);
}

TEST(AnimatorTest, ClipFilesLoadThroughTheAssetDatabaseAndBadOnesNameThePlace) {
  TempPack pack;
  pack.Write("anim/open.anim.json", kOpen);
  AssetDatabase::SetRoot(pack.Dir());
  auto clip = AssetDatabase::Load<AnimationClip>("anim/open.anim.json");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "open");
  EXPECT_FLOAT_EQ(clip->length, 2);
  EXPECT_EQ(clip->curves.size(), 6u);
  AssetDatabase::SetRoot("");

  struct Bad {
    const char* json;
    const char* message;
  };
  const Bad bad[] = {
      {R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})",
       "f.anim.json: curves[0].property: unknown property 'colour'"},
      {R"({"curves": [{"property": "anchoredPosition", "keys": [[0, [1, 2, 3]]]}]})",
       "f.anim.json: curves[0].keys[0][1]: expected 2 numbers, got 3"},
      {R"({"curves": [{"property": "active", "keys": [[1, 1], [0, 0]]}]})",
       "f.anim.json: curves[0].keys[1]: keys must be in order of time"},
      {R"({"events": [{"time": "soon", "operation": "Go"}]})",
       "f.anim.json: events[0].time: expected a number"},
      {R"({"curves": [], "loop": true})", "f.anim.json: loop: unknown key"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.json);
    try {
      AnimationClip::Parse(b.json, "f.anim.json");
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
