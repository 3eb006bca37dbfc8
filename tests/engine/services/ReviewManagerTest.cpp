/*
 * Tests the two-step review flow: RequestReviewFlow() yields a ReviewInfo, and LaunchReviewFlow()
 * uses it. Both return operations that complete only when the main-thread queue is drained, so
 * each test either drains until IsDone() or steps a World that resumes a waiting routine. Failures
 * are forced by writing an error code's name into one of two settings, one for each step. Those
 * settings are process-wide and are deleted after every test.
 */
#include "engine/services/ReviewManager.h"

#include <gtest/gtest.h>

#include "tests/support/DrainUntil.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Works for both the request and the launch operation, since all it needs is IsDone().
template <class Operation>
bool DrainUntilDone(const Operation& operation) {
  return testsupport::DrainUntil([&] { return operation.IsDone(); });
}

// The way a scene component asks for a review: one routine across frames.
class Reviewer : public Component {
 public:
  std::vector<std::string> steps;
  bool finished = false;
  // The manager and both operations are locals of the coroutine, so they stay alive while it is
  // suspended between frames. Each step's code is recorded by name, and finished is set last, once
  // both steps have ended.
  Routine Ask() {
    ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    co_await request;
    steps.push_back(ReviewErrorCodeName(request.Error()));
    auto launch = manager.LaunchReviewFlow(request.GetResult());
    co_await launch;
    steps.push_back(ReviewErrorCodeName(launch.Error()));
    finished = true;
  }
};

class ReviewManagerTest : public testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::Clear(); }
  // Deletes both settings here as well, because a failed ASSERT in the loop below would skip the
  // deletion there and leave the error forced for later tests.
  void TearDown() override {
    Settings::DeleteKey(ReviewManager::kForceRequestErrorSetting);
    Settings::DeleteKey(ReviewManager::kForceLaunchErrorSetting);
    MainThreadQueue::Clear();
  }
};

TEST_F(ReviewManagerTest, RoutineRequestsAndLaunchesTheFlowAcrossFrames) {
  World world;
  auto& reviewer = world.ActiveScene().CreateRoot("Review").AddComponent<Reviewer>();
  LogCapture log;
  reviewer.StartRoutine(reviewer.Ask());
  // A limit in real time, so a routine that never resumes fails the test and does not hang it.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!reviewer.finished && std::chrono::steady_clock::now() < deadline) {
    world.Step(1.0f / 60);
    // Gives work on other threads a chance to finish between frames; without it the loop would
    // only spin.
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(reviewer.steps, (std::vector<std::string>{"NoError", "NoError"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "nothing to show"));
}

TEST_F(ReviewManagerTest, StepsFinishOnlyWhenTheMainThreadPicksThemUp) {
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  // Leaves time for any background work to end. The operation must still be unfinished, because
  // nothing has drained the queue.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(request.IsDone());
  ASSERT_TRUE(DrainUntilDone(request));
  EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
  EXPECT_TRUE(request.GetResult().IsValid());
}

TEST_F(ReviewManagerTest, EachForcedFailureIsReportedByItsStep) {
  struct Case {
    std::string_view setting;
    ReviewErrorCode code;
  };
  // StoreNotFound appears under both settings, since either step can report it. In the last row
  // the request succeeds with NoError and the launch then returns StoreNotFound.
  const Case cases[] = {
      {ReviewManager::kForceRequestErrorSetting, ReviewErrorCode::StoreNotFound},
      {ReviewManager::kForceRequestErrorSetting, ReviewErrorCode::RequestFlowFailed},
      {ReviewManager::kForceRequestErrorSetting, ReviewErrorCode::InternalError},
      {ReviewManager::kForceLaunchErrorSetting, ReviewErrorCode::LaunchFlowFailed},
      {ReviewManager::kForceLaunchErrorSetting, ReviewErrorCode::StoreNotFound},
  };
  ReviewManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(ReviewErrorCodeName(c.code));
    Settings::SetString(c.setting, ReviewErrorCodeName(c.code));
    const bool failsAtRequest = c.setting == ReviewManager::kForceRequestErrorSetting;
    auto request = manager.RequestReviewFlow();
    ASSERT_TRUE(DrainUntilDone(request));
    EXPECT_EQ(request.Error(), failsAtRequest ? c.code : ReviewErrorCode::NoError);
    // A failed request carries an invalid ReviewInfo, so there is nothing to launch in that case.
    EXPECT_EQ(request.GetResult().IsValid(), !failsAtRequest);
    if (!failsAtRequest) {
      auto launch = manager.LaunchReviewFlow(request.GetResult());
      ASSERT_TRUE(DrainUntilDone(launch));
      EXPECT_EQ(launch.Error(), c.code);
    }
    // Without this the request error from the third row would still be set in the fourth, which
    // expects its request to succeed.
    Settings::DeleteKey(c.setting);
  }

  // Launching without a successful request's information is refused.
  auto launch = manager.LaunchReviewFlow(ReviewInfo{});
  ASSERT_TRUE(DrainUntilDone(launch));
  EXPECT_EQ(launch.Error(), ReviewErrorCode::InvalidRequest);
  EXPECT_STREQ(ReviewErrorCodeName(launch.Error()), "InvalidRequest");
}

TEST_F(ReviewManagerTest, UnknownForcedCodeIsNamedAndIgnored) {
  Settings::SetString(ReviewManager::kForceRequestErrorSetting, "Sulking");
  LogCapture log;
  // The manager is a temporary that is gone after this statement, so the operation has to complete
  // without it.
  auto request = ReviewManager().RequestReviewFlow();
  ASSERT_TRUE(DrainUntilDone(request));
  // An unknown name forces nothing: the request succeeds and only the warning shows that the
  // setting was wrong.
  EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   "setting review.forceRequestError: unknown review error code \"Sulking\""));
}

}  // namespace
}  // namespace engine
