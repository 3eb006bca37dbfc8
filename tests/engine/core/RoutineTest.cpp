/*
 * Runs coroutine routines on a component by stepping a World in frames of 0.1 s. The routines
 * append to a shared trace, and the tests compare it to see which steps ran and in which order.
 * They cover waits in game time, nested routines, exceptions, stopping and awaiting conditions or
 * tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> gTrace;

class Runner : public Component {
 public:
  Routine Timed() {
    gTrace.push_back("begin");
    co_await WaitSeconds(0.5f);
    gTrace.push_back("after 0.5 at frame " + std::to_string(Time::FrameCount()));
    // Awaiting another routine holds this one until that routine has ended.
    co_await Child();
    gTrace.push_back("after child");
  }
  Routine Child() {
    co_await NextFrame();
    gTrace.push_back("child ran at frame " + std::to_string(Time::FrameCount()));
  }
  Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
  }
  Routine SelfStopping() {
    co_await NextFrame();
    // Stopping from inside does not cut the running step short: the code goes on to the next
    // co_await and is not resumed after it.
    StopAllRoutines();
    gTrace.push_back("still here once");
    co_await NextFrame();
    gTrace.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace.clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1f);
  }
  World world;
  // Must stay below world, since members are initialized in order and this one is made from it.
  Runner& runner = world.ActiveScene().CreateRoot("R").AddComponent<Runner>();
};

}  // namespace

TEST_F(RoutineTest, FirstStepsRunAtOnceThenWaitsCountGameTime) {
  runner.StartRoutine(runner.Timed());
  EXPECT_EQ(gTrace, (std::vector<std::string>{"begin"}));
  // Five steps of 0.1 s fill the 0.5 s wait, and the child takes one frame more, so seven are
  // enough.
  Frames(7);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"begin", "after 0.5 at frame 4",
                                               "child ran at frame 5", "after child"}));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, TimeScaleSlowsGameTimeWaitsOnly) {
  Time::SetTimeScale(0.5f);
  runner.StartRoutine(runner.Timed());
  Frames(5);  // 0.25 s of game time
  // EXPECT lets the test go on after a failure, so the time scale, which is shared by later tests,
  // is still put back.
  EXPECT_EQ(gTrace.size(), 1u);
  Time::SetTimeScale(1);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  LogCapture log;
  runner.StartRoutine(runner.Failing());
  runner.StartRoutine(runner.Timed());
  Frames(8);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
  EXPECT_EQ(gTrace.back(), "after child");
}

TEST_F(RoutineTest, StoppingFromInsideFinishesTheCurrentStepOnly) {
  runner.StartRoutine(runner.SelfStopping());
  Frames(4);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"still here once"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  auto h = runner.StartRoutine(runner.Timed());
  runner.Owner().SetActive(false);
  EXPECT_FALSE(world.Routines().IsRunning(h));
  LogCapture log;
  // A refused start throws nothing: the returned handle tests false and the reason is logged.
  EXPECT_FALSE(runner.StartRoutine(runner.Timed()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, AwaitsConditionsAndTasks) {
  bool flag = false;
  auto task = Task<int>::Run([] { return 42; });
  struct Waiter : Component {
    // The coroutine keeps flag as a reference, so the caller's variable must outlive the routine;
    // task is held by value.
    Routine Go(bool& flag, Task<int> task) {
      co_await WaitUntil([&] { return flag; });
      gTrace.push_back("flag");
      co_await task;
      gTrace.push_back("task " + std::to_string(task.Result()));
    }
  };
  auto& w = runner.Owner().AddComponent<Waiter>();
  w.StartRoutine(w.Go(flag, task));
  Frames(3);
  EXPECT_TRUE(gTrace.empty());
  flag = true;
  // Makes sure the result is there, so the frames below do not depend on how fast the task ran.
  task.Wait();
  Frames(3);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"flag", "task 42"}));
}
