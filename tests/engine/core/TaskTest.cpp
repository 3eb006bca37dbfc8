/*
 * Checks that work handed to a thread pool comes back as task results, on the right thread and
 * with its errors intact, and that the queue and pool beneath keep their own rules. Run starts a
 * body on a worker, Then adds a step that also runs on a worker, and ThenOnMain adds one that
 * waits in MainThreadQueue until a thread drains it. That queue is static, so the tests that use
 * it clear it first. Where timing matters, a promise holds a worker back until the test has looked
 * at the unfinished state.
 */
#include "engine/core/Task.h"

#include <gtest/gtest.h>

#include "tests/support/DrainUntil.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TaskPool.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

using testsupport::DrainUntil;

// Turns the stored exception into text by letting Result rethrow it. A task that succeeded gives
// the marker string, so a comparison with an expected message fails instead of passing by
// accident.
template <class T>
std::string ErrorOf(const Task<T>& task) {
  try {
    task.Result();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::Clear(); }
  void TearDown() override { MainThreadQueue::Clear(); }
  // Taken when the fixture is built, on the same thread that later runs the test body, so it
  // identifies the caller and drainer.
  const std::thread::id _main = std::this_thread::get_id();
};

TEST_F(TaskTest, ThenRunsOnAWorkerWhetherOrNotTheTaskHasFinished) {
  std::promise<void> gate;
  // A shared future can be copied into the lambda, which a plain std::future cannot.
  auto opened = gate.get_future().share();
  auto pending = Tasks::Run([opened] {
    opened.wait();
    return 1;
  });
  auto finished = Task<int>::FromResult(2);

  struct Seen {
    int value;
    std::thread::id thread;
    bool onWorker;
  };
  auto probe = [](Task<int> t) {
    return Seen{t.Result(), std::this_thread::get_id(), TaskPool::Shared().IsWorkerThread()};
  };
  auto afterPending = pending.Then(probe);
  auto afterFinished = finished.Then(probe);
  // Proves that the first Then was added to an unfinished task; the gate must stay shut until
  // after this check.
  EXPECT_FALSE(pending.IsDone());
  gate.set_value();

  EXPECT_EQ(afterPending.Result().value, 1);
  EXPECT_EQ(afterFinished.Result().value, 2);
  for (const Seen& seen : {afterPending.Result(), afterFinished.Result()}) {
    EXPECT_NE(seen.thread, _main) << "continuation of task " << seen.value << " ran on the caller";
    EXPECT_TRUE(seen.onWorker);
  }
}

TEST_F(TaskTest, ThenOnMainRunsOnlyInsideDrainOnTheDrainingThread) {
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  auto work = Tasks::Run([opened] {
    opened.wait();
    return 5;
  });
  // Written by the continuation through a reference, so it may be read only once onMain is done.
  std::thread::id ranOn;
  auto onMain = work.ThenOnMain([&](Task<int> t) {
    ranOn = std::this_thread::get_id();
    return t.Result() * 2;
  });
  gate.set_value();
  work.Wait();
  // Gives a continuation that wrongly runs on a worker time to show itself before the check.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(onMain.IsDone()) << "ran without a drain";

  ASSERT_TRUE(DrainUntil([&] { return onMain.IsDone(); }));
  EXPECT_EQ(ranOn, _main);
  EXPECT_EQ(onMain.Result(), 10);

  // Already finished: still queued, not run inside ThenOnMain.
  bool ran = false;
  auto later = Task<void>::FromResult().ThenOnMain([&](Task<void>) { ran = true; });
  EXPECT_FALSE(ran);
  // Drain returns how many items it ran, so 1 means the continuation was queued exactly once.
  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(later.IsDone());
}

TEST_F(TaskTest, ExceptionsAreKeptInTheTaskAndTravelAlongContinuations) {
  LogCapture log;
  auto failed = Tasks::Run([]() -> int { throw std::runtime_error("lamp broke"); });
  failed.Wait();
  EXPECT_TRUE(failed.IsDone());
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_NE(failed.Exception(), nullptr);
  EXPECT_EQ(ErrorOf(failed), "lamp broke");
  EXPECT_THROW(failed.Result(), std::runtime_error);

  // Result rethrows inside the continuation, which makes the same exception the outcome of
  // passedOn. The next continuation asks IsFaulted first, so it ends normally with -1.
  auto passedOn = failed.Then([](Task<int> t) { return t.Result() + 1; });
  auto recovered = failed.Then([](Task<int> t) { return t.IsFaulted() ? -1 : t.Result(); });
  // The return type is spelled out because a body that only throws would be deduced as void,
  // giving a Task<void>.
  auto ownError = Task<int>::FromResult(1).Then(
      [](Task<int>) -> std::string { throw std::logic_error("continuation broke"); });
  auto voidBody = Tasks::Run([] { throw std::runtime_error("void broke"); });

  EXPECT_EQ(ErrorOf(passedOn), "lamp broke");
  EXPECT_EQ(recovered.Result(), -1);
  EXPECT_FALSE(recovered.IsFaulted());
  EXPECT_EQ(ErrorOf(ownError), "continuation broke");
  EXPECT_THROW(ownError.Result(), std::logic_error);
  EXPECT_EQ(ErrorOf(voidBody), "void broke");

  EXPECT_EQ(Tasks::Run([] { return std::string("from a temporary"); }).Result(),
            "from a temporary");
  EXPECT_NO_THROW(Tasks::Run([] {}).Result());
  auto fine = Tasks::Run([] { return 3; });
  EXPECT_EQ(fine.Result(), 3);
  EXPECT_FALSE(fine.IsFaulted());
  EXPECT_EQ(fine.Exception(), nullptr);
  EXPECT_TRUE(log.Lines().empty()) << "task exceptions are stored, not logged";
}

TEST_F(TaskTest, ChainedContinuationsPassValuesAcrossWorkersAndTheMainThread) {
  bool thirdOnMain = false;
  // The value goes 1, then 1 + 1 = 2 on a worker, 2 * 10 = 20 on the main thread, and is turned
  // into text on a worker again.
  auto chain = Tasks::Run([] { return 1; })
                   .Then([](Task<int> t) { return t.Result() + 1; })
                   .ThenOnMain([&](Task<int> t) {
                     thirdOnMain = std::this_thread::get_id() == _main;
                     return t.Result() * 10;
                   })
                   .Then([](Task<int> t) { return "lanterns: " + std::to_string(t.Result()); });
  std::string seen;
  auto end = chain.Then([&](Task<std::string> t) { seen = t.Result(); });
  static_assert(std::is_same_v<decltype(end), Task<void>>);

  // The third step needs this thread to drain. Blocking on end.Result() straight away would wait
  // for a step that nobody runs.
  ASSERT_TRUE(DrainUntil([&] { return end.IsDone(); }));
  // Rethrows if a step failed, so an error surfaces here rather than as a wrong string below.
  end.Result();
  EXPECT_TRUE(thirdOnMain);
  EXPECT_EQ(chain.Result(), "lanterns: 20");
  EXPECT_EQ(seen, "lanterns: 20");
}

TEST_F(TaskTest, ManyTasksFromManyThreadsAllFinishWithTheirContinuations) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  // The outer vectors get their full size before the threads start, and each thread appends only
  // to its own inner list, so no lock is needed.
  std::vector<std::vector<Task<long>>> tails(kThreads);
  std::vector<std::vector<Task<long>>> mainTails(kThreads);
  std::vector<std::thread> posters;
  for (int p = 0; p < kThreads; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPerThread; ++i) {
        const long n = p * kPerThread + i;
        // Then is added while the task may be finishing on a worker.
        auto task = Tasks::Run([n] { return n; });
        tails[p].push_back(task.Then([](Task<long> t) { return t.Result() * 2; }));
        if (i % 100 == 0) {
          mainTails[p].push_back(task.ThenOnMain([](Task<long> t) { return t.Result(); }));
        }
      }
    });
  }
  for (auto& t : posters) t.join();

  auto allDone = [&] {
    for (const auto* group : {&tails, &mainTails}) {
      for (const auto& list : *group) {
        for (const auto& t : list) {
          if (!t.IsDone()) return false;
        }
      }
    }
    return true;
  };
  // A plain wait would not do: the tasks in mainTails finish only while this thread drains.
  ASSERT_TRUE(DrainUntil(allDone));

  long sum = 0;
  for (const auto& list : tails) {
    for (const auto& t : list) sum += t.Result();
  }
  const long n = kThreads * kPerThread;
  // The values 0 to n - 1 sum to n * (n - 1) / 2 and each was doubled, so the halves cancel: 8000
  // * 7999 = 63992000. A lost or repeated value would shift the sum.
  EXPECT_EQ(sum, n * (n - 1));
  long mainCount = 0;
  for (const auto& list : mainTails) mainCount += static_cast<long>(list.size());
  EXPECT_EQ(mainCount, kThreads * (kPerThread / 100));
}

TEST(MainThreadQueueTest, DrainRunsWhatWasQueuedAndLeavesNewWorkForTheNextDrain) {
  MainThreadQueue::Clear();
  std::vector<int> order;
  MainThreadQueue::Post([&] { order.push_back(1); });
  MainThreadQueue::Post([&] {
    order.push_back(2);
    // Posted while a drain is running, so it must wait for the next one; otherwise an item that
    // keeps reposting itself could hold a drain forever.
    MainThreadQueue::Post([&] { order.push_back(3); });
  });
  EXPECT_EQ(MainThreadQueue::Drain(), 2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MainThreadQueue::Drain(), 0);
}

TEST(MainThreadQueueTest, AThrowingItemIsLoggedWithItsMessageAndTheRestStillRun) {
  MainThreadQueue::Clear();
  LogCapture log;
  bool after = false;
  MainThreadQueue::Post([] { throw std::runtime_error("the lantern went out"); });
  MainThreadQueue::Post([&] { after = true; });
  // The item that threw counts as run too, hence 2.
  EXPECT_EQ(MainThreadQueue::Drain(), 2);
  EXPECT_TRUE(after);
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "the lantern went out");
}

TEST(MainThreadQueueTest, PostingFromManyThreadsLosesNothing) {
  MainThreadQueue::Clear();
  int ran = 0;  // only the draining thread touches it
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p) {
    posters.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) MainThreadQueue::Post([&] { ++ran; });
    });
  }
  int drained = 0;
  // Drains while the posters are still adding, so posting and draining overlap.
  while (drained < 4000) {
    drained += MainThreadQueue::Drain();
    std::this_thread::yield();
  }
  for (auto& t : posters) t.join();
  // With all posters joined, this picks up anything beyond the expected count, so an item run
  // twice would push the total over 4000.
  drained += MainThreadQueue::Drain();
  EXPECT_EQ(drained, 4000);
  EXPECT_EQ(ran, 4000);
}

TEST(TaskPoolTest, ShutdownRunsEverythingQueuedThenRefusesNewWork) {
  LogCapture log;
  std::atomic<int> ran{0};
  TaskPool pool(2);
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  pool.Post([opened] { opened.wait(); });  // lets the queue build up behind it
  for (int i = 0; i < 200; ++i) {
    pool.Post([&, i] {
      ++ran;
      // Items post further items, possibly after Shutdown has begun, and those must be accepted
      // too. Of the 200 items, every tenth adds one: 200 + 20 = 220.
      if (i % 10 == 0) pool.Post([&] { ++ran; });
    });
  }
  // Shutdown blocks until the gated item ends, so another thread has to open the gate. The sleep
  // makes it likely that Shutdown is already waiting by then.
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    gate.set_value();
  });
  pool.Shutdown();
  opener.join();
  EXPECT_EQ(ran.load(), 220);

  EXPECT_FALSE(pool.Post([&] { ++ran; }));
  EXPECT_EQ(ran.load(), 220);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "task pool is shut down"));
}

TEST(TaskPoolTest, AFailingItemIsLoggedAndNeitherKillsNorStopsItsWorker) {
  LogCapture log;
  std::atomic<bool> after{false};
  // With a single worker, the later items can run only if that same thread survives the exception.
  TaskPool pool(1);
  pool.Post([] { throw std::runtime_error("shadow torn"); });
  pool.Post([&] { pool.Shutdown(); });  // a shutdown from inside would join itself
  // This may be posted after the inner Shutdown has run, so the refused request must leave the
  // pool open.
  pool.Post([&] { after = true; });
  pool.Shutdown();
  EXPECT_TRUE(after.load());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "shadow torn"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "shutdown requested from its own worker"));
}

}  // namespace
}  // namespace engine
