/*
 * Builds small canvases of overlapping images, feeds touches to them and checks which object the
 * event system hits and which handlers it calls. Widgets lays out the images and asks for
 * raycasts; Pointers adds recorders that write into one shared log, so a test can compare the
 * whole sequence of events together with their receivers. A test changes the scene, runs a frame
 * so the change is taken in, then feeds touches and reads the log. Positions are screen pixels,
 * with the centre at (540, 960).
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Writes down the events it takes, as "Name:Kind".
class Recorder : public Component, public PointerHandler {
 public:
  // Must be set before the first event arrives, since Note writes through it unchecked;
  // Pointers::Record does so.
  std::vector<std::string>* log = nullptr;
  // A kind not listed here is refused, which sends the event further up the hierarchy; an empty
  // list refuses everything.
  std::vector<PointerEventType> takes;

  bool HandlesPointerEvent(PointerEventType type) const override {
    return std::find(takes.begin(), takes.end(), type) != takes.end();
  }
  void OnPointerDown(const PointerEvent&) override { Note("Down"); }
  void OnPointerUp(const PointerEvent&) override { Note("Up"); }
  void OnPointerClick(const PointerEvent&) override { Note("Click"); }
  void OnBeginDrag(const PointerEvent&) override { Note("BeginDrag"); }
  void OnDrag(const PointerEvent&) override { Note("Drag"); }
  void OnEndDrag(const PointerEvent&) override { Note("EndDrag"); }

 private:
  void Note(const char* kind) { log->push_back(Owner().Name() + ":" + kind); }
};

// Canvas: Back (full screen), A (200 × 200 at the centre), B (200 × 200, 50 to the right,
// over A), and Clip (a 100 × 100 mask left of them) holding the larger Inside.
struct Widgets {
  // Stays the first member: the references below are initialised in order and need its canvas, and
  // inside needs clip. That order is also the sibling order, which puts B over A.
  UiTestScene ui;
  SceneObject& back = Drawn(UiTestScene::Box(ui.canvasObject, "Back", {}, {}, {0, 0}, {1, 1}));
  SceneObject& a = Drawn(UiTestScene::Box(ui.canvasObject, "A", {0, 0}, {200, 200}));
  SceneObject& b = Drawn(UiTestScene::Box(ui.canvasObject, "B", {50, 0}, {200, 200}));
  SceneObject& clip = Drawn(UiTestScene::Box(ui.canvasObject, "Clip", {-300, 0}, {100, 100}));
  SceneObject& inside = Drawn(UiTestScene::Box(clip, "Inside", {0, 0}, {300, 300}));

  static SceneObject& Drawn(SceneObject& o) {
    o.AddComponent<Image>();
    return o;
  }
  // Runs a frame before the raycast so that what a case has just changed counts. Gives "none" when
  // nothing is hit.
  std::string HitAt(Vec2 p) {
    ui.Frames(1);
    SceneObject* hit = EventSystem::Of(ui.world).Raycast(p);
    return hit ? hit->Name() : "none";
  }
};

// A spans x from 440 to 640 and B from 490 to 690, so 615 lies in both and 450 in A alone.
constexpr Vec2 kOverlap{615, 960};  // in A and B
constexpr Vec2 kOnlyA{450, 960};
constexpr Vec2 kInMask{240, 960};
// Clip ends at y = 1010 and Inside at 1110, so 1060 falls between the two edges.
constexpr Vec2 kOutsideMask{240, 1060};  // in Inside, outside Clip

TEST(EventSystemTest, RaycastsFindTheTopmostTargetThatTakesThePointer) {
  struct Case {
    const char* name;
    std::function<void(Widgets&)> change;
    Vec2 at;
    const char* hit;
  };
  const Case cases[] = {
      {"later sibling on top", [](Widgets&) {}, kOverlap, "B"},
      {"only one there", [](Widgets&) {}, kOnlyA, "A"},
      {"nothing but the back", [](Widgets&) {}, {100, 100}, "Back"},
      {"inactive object", [](Widgets& w) { w.b.SetActive(false); }, kOverlap, "A"},
      {"group that lets raycasts through",
       [](Widgets& w) { w.b.AddComponent<CanvasGroup>().blocksRaycasts = false; }, kOverlap, "A"},
      {"a group below one that lets through takes them again",
       [](Widgets& w) {
         // Inside has a group of its own that ignores Clip's, so Clip's blocksRaycasts = false no
         // longer reaches it.
         w.clip.AddComponent<CanvasGroup>().blocksRaycasts = false;
         auto& g = w.inside.AddComponent<CanvasGroup>();
         g.ignoreParentGroups = true;
       },
       kInMask, "Inside"},
      {"raycast target off", [](Widgets& w) { w.b.GetComponent<Image>()->raycastTarget = false; },
       kOverlap, "A"},
      {"disabled image", [](Widgets& w) { w.b.GetComponent<Image>()->SetEnabled(false); }, kOverlap,
       "A"},
      {"child inside its mask", [](Widgets& w) { w.clip.AddComponent<Mask>(); }, kInMask, "Inside"},
      {"child outside its mask", [](Widgets& w) { w.clip.AddComponent<Mask>(); }, kOutsideMask,
       "Back"},
      {"mask switched off", [](Widgets& w) { w.clip.AddComponent<Mask>().SetEnabled(false); },
       kOutsideMask, "Inside"},
      {"moved to the front",
       [](Widgets& w) { w.a.SetSiblingIndex(w.ui.canvasObject.ChildCount() - 1); }, kOverlap, "A"},
      {"a canvas sorted above",
       [](Widgets& w) {
         SceneObject& top = w.ui.world.ActiveScene().CreateRoot("Top");
         top.AddComponent<Canvas>().sortingOrder = 1;
         Widgets::Drawn(UiTestScene::Box(top, "Cover", {-100, 0}, {100, 100}));
         // A root canvas earlier in the hierarchy but sorted above the first.
         top.SetSiblingIndex(0);
       },
       kOnlyA, "Cover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, because the changes are not undone.
    Widgets w;
    c.change(w);
    EXPECT_EQ(w.HitAt(c.at), c.hit);
  }
}

TEST(EventSystemTest, RaycastsFollowRotatedRectangles) {
  Widgets w;
  w.b.SetActive(false);
  // Unturned, A would cover x 340 to 740 and y 940 to 980: the first point would miss it and the
  // second hit it. Both answers swap only if the raycast follows the rotation.
  w.a.EnsureRect().sizeDelta = {400, 40};
  w.a.SetLocalEulerAngles({0, 0, 90});  // now 40 wide, 400 tall
  EXPECT_EQ(w.HitAt({540, 1140}), "A");
  EXPECT_EQ(w.HitAt({700, 960}), "Back");
}

struct Pointers : Widgets {
  std::vector<std::string> log;
  // Points the recorder at the shared log, so events from several objects stand in one list in the
  // order they came.
  Recorder& Record(SceneObject& o, std::vector<PointerEventType> takes) {
    auto& r = o.AddComponent<Recorder>();
    r.log = &log;
    r.takes = std::move(takes);
    return r;
  }
};

const std::vector<PointerEventType> kPressAndRelease = {
    PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick};

// Back records too, so an event that went to the object under the release instead of the pressed
// one would show up in the log as "Back:Up".
TEST(EventSystemTest, TheReleaseGoesWhereThePressWentWhereverThePointerIs) {
  struct Case {
    const char* name;
    Vec2 release;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"tap", kOnlyA, {"A:Down", "A:Up", "A:Click"}},
      {"slid a little", kOnlyA + Vec2{6, -5}, {"A:Down", "A:Up", "A:Click"}},
      {"slid off: no click", {100, 100}, {"A:Down", "A:Up"}},
      {"slid past the drag threshold and back: no click", kOnlyA, {"A:Down", "A:Up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pointers p;
    p.b.SetActive(false);
    p.Record(p.a, kPressAndRelease);
    p.Record(p.back, kPressAndRelease);
    p.ui.Frames(1);
    p.ui.Touch(TouchPhase::Began, kOnlyA);
    // The case is picked by the word "back" in its name, so renaming the cases can change what
    // they do. The detour of 30 pixels ends at x = 480, still inside A: the click is lost to the
    // drag, not to leaving the button.
    if (std::string(c.name).find("back") != std::string::npos)
      p.ui.Touch(TouchPhase::Moved, kOnlyA + Vec2{30, 0});
    p.ui.Touch(TouchPhase::Moved, c.release);
    p.ui.Touch(TouchPhase::Ended, c.release);
    EXPECT_EQ(p.log, c.events);
  }
}

// Each kind of event looks for its own taker, starting from the object hit. One press can
// therefore be answered by three objects: Label for the press, A for the click and the canvas for
// the drag.
TEST(EventSystemTest, EventsBubbleToTheNearestObjectTakingThem) {
  Pointers p;
  p.b.SetActive(false);
  SceneObject& label = Widgets::Drawn(UiTestScene::Box(p.a, "Label", {}, {50, 50}));
  // The label takes presses only; the drag and the click go on to A's parent and A.
  p.Record(label, {PointerEventType::PointerDown});
  p.Record(p.a, {PointerEventType::PointerClick});
  p.Record(p.ui.canvasObject,
           {PointerEventType::BeginDrag, PointerEventType::Drag, PointerEventType::EndDrag});
  p.ui.Frames(1);
  // No "Up" is expected, as none of the three recorders takes PointerUp.
  p.ui.Tap({540, 960});
  EXPECT_EQ(p.log, (std::vector<std::string>{"Label:Down", "A:Click"}));
  p.log.clear();
  // Four steps give four Drag events, so the step that starts the drag sends both BeginDrag and
  // Drag. A's click is missing because the press became a drag.
  p.ui.Drag({540, 960}, {540, 1060}, 4);
  EXPECT_EQ(p.log, (std::vector<std::string>{"Label:Down", "Canvas:BeginDrag", "Canvas:Drag",
                                             "Canvas:Drag", "Canvas:Drag", "Canvas:Drag",
                                             "Canvas:EndDrag"}));
}

// A click needs both the button and the group above it to be interactable; each is switched off in
// turn while the other stays on, and the count must stay at 1.
TEST(EventSystemTest, ButtonsClickWhenInteractable) {
  Pointers p;
  p.b.SetActive(false);
  auto& button = p.a.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  p.ui.Frames(1);
  p.ui.Tap(kOnlyA);
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  p.ui.Tap(kOnlyA);
  EXPECT_EQ(clicks, 1);
  button.interactable = true;
  auto& group = p.ui.canvasObject.AddComponent<CanvasGroup>();
  group.interactable = false;
  p.ui.Tap(kOnlyA);
  EXPECT_EQ(clicks, 1);
  group.interactable = true;
  // Held down, the button shows its pressed tint; released, its normal one again.
  p.ui.Touch(TouchPhase::Began, kOnlyA);
  // Several frames, so that the tint has reached its final colour before it is compared exactly.
  p.ui.Frames(10);
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(p.a.GetComponent<Image>()->tint, button.pressedColor);
  p.ui.Touch(TouchPhase::Ended, kOnlyA);
  p.ui.Frames(10);
  // The two blocked taps added nothing, so the press held for ten frames makes the second click.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(p.a.GetComponent<Image>()->tint, button.normalColor);
}

TEST(EventSystemTest, EventTriggersRunTheirEntries) {
  Pointers p;
  p.b.SetActive(false);
  // The trigger sits on A, and the drag ends outside it at (100, 100). "up at 100" thus shows that
  // the release still reaches A and carries the pointer's latest position, not that of the press.
  auto& trigger = p.a.AddComponent<EventTrigger>();
  std::vector<std::string> ran;
  trigger.Add(PointerEventType::PointerDown).AddListener([&] { ran.push_back("down"); });
  // A callback bound in a scene file reads the pointer from the event system.
  trigger.Add(PointerEventType::PointerUp).AddListener([&] {
    ran.push_back("up at " + std::to_string(int(EventSystem::CurrentEvent()->position.x)));
  });
  p.ui.Frames(1);
  p.ui.Drag(kOnlyA, {100, 100}, 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"down", "up at 100"}));
  // The current event exists only while handlers run; outside a callback the pointer is null and
  // must not be read.
  EXPECT_EQ(EventSystem::CurrentEvent(), nullptr);
}

}  // namespace
}  // namespace engine
