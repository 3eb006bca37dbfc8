/*
 * Writes a flood of message files into a temporary user directory, then times repeated polls and
 * queue drains until all of them have been delivered. The handler added to Messaging counts
 * deliveries, and that count ends the timed loop. Writing the files is kept out of the benchmark's
 * time.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/Messaging.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A flooded inbox taken poll by poll, as the frame loop does: the longest single poll is what
// a frame has to wait for.
void BM_InboxFlood(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path user = fs::temp_directory_path() / fmt::format("lf-inbox-bench-{}", getpid());
  const fs::path inbox = user / "messaging" / "inbox";
  Application::SetUserDir(user.string());
  Messaging::Reset();
  int delivered = 0;
  Messaging::MessageReceived().Add([&](const MessageReceivedEventArgs&) { ++delivered; });
  double longest = 0, total = 0;
  int polls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(user);
    fs::create_directories(inbox);
    for (int i = 0; i < files; ++i)
      std::ofstream(inbox / fmt::format("{:06}.json", i)) << R"({"messageId": "m"})";
    delivered = 0;
    state.ResumeTiming();
    // One poll need not deliver everything, so the loop goes by the delivered count, not by a
    // number of polls.
    while (delivered < files) {
      const auto start = std::chrono::steady_clock::now();
      Messaging::Poll();
      MainThreadQueue::Drain();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      longest = std::max(longest, ms);
      total += ms;
      ++polls;
    }
  }
  state.counters["longest_poll_ms"] = longest;
  state.counters["polls"] = polls;
  state.counters["total_ms"] = total;
  Messaging::Reset();
  Application::SetUserDir("");
  fs::remove_all(user);
}
// One iteration, because longest, total and polls are not cleared between iterations: the counters
// then describe a single flood of 50,000 files.
BENCHMARK(BM_InboxFlood)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
