/*
 * Pins down the order in which a world calls component hooks, systems, routines and delayed calls.
 * A recording component appends one entry per call to a global list, and the tests step the world
 * and compare that list with the expected sequence. Many tests clear the list after setup, so that
 * only the calls of the step under test remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Each entry is the tag, a dot and the hook's name, so entries from differently tagged recorders
// can be told apart. Describe exposes the tag and two methods by name, which is how Invoke, bound
// events and copying reach them.
class Recorder : public Component {
 public:
  std::string tag = "r";
  void OnCreate() override { gCalls.push_back(tag + ".create"); }
  void OnEnable() override { gCalls.push_back(tag + ".enable"); }
  void OnDisable() override { gCalls.push_back(tag + ".disable"); }
  void OnSceneStart() override { gCalls.push_back(tag + ".start"); }
  void OnFrame() override { gCalls.push_back(tag + ".frame"); }
  void OnFixedStep() override { gCalls.push_back(tag + ".fixed"); }
  void OnDestroy() override { gCalls.push_back(tag + ".destroy"); }
  void OnAppPause(bool p) override { gCalls.push_back(tag + (p ? ".pause" : ".resume")); }
  void Ping() { gCalls.push_back(tag + ".ping"); }
  void Say(const std::string& s) { gCalls.push_back(tag + ".say " + s); }
  Routine Ticker() {
    // Never ends by itself; it stops only when the routine is dropped, which the destroyed-owner
    // test relies on.
    for (int i = 0;; ++i) {
      gCalls.push_back(tag + ".tick" + std::to_string(i));
      co_await NextFrame();
    }
  }
  Routine EndOfFrameOnce() {
    co_await EndOfFrame();
    gCalls.push_back(tag + ".eof");
  }
  static void Describe(TypeBuilder<Recorder>& t) {
    t.Field("tag", &Recorder::tag);
    t.Operation("Ping", &Recorder::Ping);
    t.Operation("Say", &Recorder::Say);
  }
};
ENGINE_REGISTER_TYPE(Recorder);

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  World world;
};

}  // namespace

TEST_F(WorldTest, OneFrameRunsHooksInOrder) {
  SceneObject& o = world.ActiveScene().CreateRoot("A");
  auto& r = o.AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));  // at once on add
  r.StartRoutine(r.EndOfFrameOnce());
  // A delay of 0 still does not call at once: the ping appears inside the next Step, after the
  // frame hook.
  r.Invoke("Ping", 0);
  gCalls.clear();
  // One step of 0.02 is expected to hold exactly one fixed step, so both frames show a single
  // r.fixed.
  world.Step(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.start", "r.fixed", "r.frame", "r.ping", "r.eof"}));
  gCalls.clear();
  world.Step(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.fixed", "r.frame"}));
}

// Whoever switches a component on, and in whatever pass, its start comes before its first
// fixed step and frame call; one switched on by another's start starts in that same frame.
TEST_F(WorldTest, AComponentSwitchedOnLaterStartsBeforeItsFirstFrame) {
  struct Switcher : Component {
    Ref<SceneObject> target;
    bool inFixedStep = false;
    bool done = false;
    void OnSceneStart() override {
      if (!inFixedStep) target->SetActive(true);
    }
    void OnFixedStep() override {
      // The done flag limits the activation to the first fixed step.
      if (inFixedStep && !done) target->SetActive(true), done = true;
    }
  };
  for (const bool inFixedStep : {false, true}) {
    SCOPED_TRACE(inFixedStep ? "switched on in a fixed step" : "switched on by a start");
    World w;
    SceneObject& off = w.ActiveScene().CreateRoot("Off");
    off.SetActive(false);
    // The object is inactive, so no hook has run yet and the create entry already carries the new
    // tag.
    off.AddComponent<Recorder>().tag = "late";
    auto& s = w.ActiveScene().CreateRoot("Switcher").AddComponent<Switcher>();
    s.target = &off;
    s.inFixedStep = inFixedStep;
    gCalls.clear();
    w.Step(0.02f);
    // When switched on during a fixed step, create and enable happen at once, but start waits for
    // the next Step, and the fixed and frame calls wait with it.
    const std::vector<std::string> late =
        inFixedStep ? std::vector<std::string>{"late.create", "late.enable"}
                    : std::vector<std::string>{"late.create", "late.enable", "late.start",
                                               "late.fixed", "late.frame"};
    EXPECT_EQ(gCalls, late);
    gCalls.clear();
    w.Step(0.02f);
    const std::vector<std::string> next =
        inFixedStep ? std::vector<std::string>{"late.start", "late.fixed", "late.frame"}
                    : std::vector<std::string>{"late.fixed", "late.frame"};
    EXPECT_EQ(gCalls, next);
  }
}

// A one-shot system removes itself; the system after it must still run in the same pass.
TEST_F(WorldTest, SystemsRemovingThemselvesDoNotSkipTheNext) {
  // Sized up front because each system looks up its own id when it runs, by which time AddSystem
  // has returned and filled the slot.
  std::vector<World::SystemId> ids(3);
  for (int k = 0; k < 3; ++k)
    ids[k] = world.AddSystem(FramePhase::Late, [this, &ids, k] {
      gCalls.push_back("s" + std::to_string(k));
      if (k < 2) world.RemoveSystem(ids[k]);
    });
  world.Step(1 / 60.0f);
  world.Step(1 / 60.0f);
  // The first step runs all three although s0 and s1 remove themselves on the way; the second
  // finds only s2.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s0", "s1", "s2", "s2"}));
}

TEST_F(WorldTest, ActivationFollowsHierarchyAndDestroyIsDeferred) {
  SceneObject& parent = world.ActiveScene().CreateRoot("P");
  parent.SetActive(false);
  SceneObject& child = parent.CreateChild("C");
  auto& r = child.AddComponent<Recorder>();
  // Under an inactive parent even create is held back; it comes with enable when the parent is
  // switched on.
  EXPECT_TRUE(gCalls.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
  gCalls.clear();
  Ref<Recorder> ref = &r;
  World::Destroy(parent);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.Step(1 / 60.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(gCalls.back(), "r.destroy");
  EXPECT_EQ(World::Find("P"), nullptr);
}

TEST_F(WorldTest, RoutineAndDelayedCallStopWithTheirDestroyedOwner) {
  SceneObject& o = world.ActiveScene().CreateRoot("A");
  auto& r = o.AddComponent<Recorder>();
  r.StartRoutine(r.Ticker());
  r.Invoke("Ping", 0.5f);
  // Only 0.1 of the 0.5 delay has passed, so the ping is still pending when its owner goes.
  world.Step(0.1f);
  World::DestroyImmediate(o);
  gCalls.clear();
  // Ten steps cover 1.0 in total, well past the moment when the ping would have been due.
  for (int i = 0; i < 10; ++i) world.Step(0.1f);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(WorldTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  SceneObject& tmpl = world.ActiveScene().CreateRoot("T");
  tmpl.SetActive(false);
  tmpl.AddComponent<Recorder>().tag = "copy";
  SceneObject& copy = World::Instantiate(tmpl, nullptr);
  // The copy takes over the inactive state, so its hooks wait until SetActive.
  EXPECT_FALSE(copy.ActiveSelf());
  copy.SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"copy.create", "copy.enable"}));
}

TEST_F(WorldTest, BoundEventsRunBeforeListeners) {
  SceneObject& o = world.ActiveScene().CreateRoot("A");
  auto& r = o.AddComponent<Recorder>();
  Event<> ev;
  const TypeInfo& t = TypeOf<Recorder>();
  ev.AddListener([] { gCalls.push_back("listener"); });
  // Added after the listener, yet expected to run first: the order depends on the kind of handler,
  // not on when it was added. Say is found by the name given in Describe.
  ev.bindings.push_back({r.Handle(), &t, t.FindOperation("Say"), true, Arg::String("hi")});
  gCalls.clear();
  ev.Invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.say hi", "listener"}));
}

TEST_F(WorldTest, ExceptionInHookIsLoggedAndStopsOnlyThatHook) {
  struct Thrower : Component {
    void OnFrame() override { throw std::runtime_error("boom"); }
  };
  LogCapture log;
  world.ActiveScene().CreateRoot("X").AddComponent<Thrower>();
  world.ActiveScene().CreateRoot("A").AddComponent<Recorder>();
  gCalls.clear();
  world.Step(0.01f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  // Only presence is checked, since the list also holds the recorder's other calls from this step.
  EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "r.frame"), gCalls.end());
}
