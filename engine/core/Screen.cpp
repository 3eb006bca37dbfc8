/*
 * Keeps the display's size, density and sleep timeout in one process-wide state. Size and density
 * are atomics read without locking. The timeout and its handler change under one mutex, so
 * whichever is set first, the handler still receives the timeout.
 */
#include "engine/core/Screen.h"

#include <fmt/format.h>

#include <atomic>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  std::atomic<int> width{0};
  std::atomic<int> height{0};
  std::atomic<float> dpi{0};
  std::mutex mutex;  // guards sleepTimeout and handler
  int sleepTimeout = Screen::SystemSetting;
  std::function<void(int)> handler;
};

State& TheState() {
  // Built on first use, so calls made during static initialization work too.
  static State state;
  return state;
}

}  // namespace

int Screen::Width() { return TheState().width.load(); }
int Screen::Height() { return TheState().height.load(); }
float Screen::Dpi() { return TheState().dpi.load(); }

void Screen::SetSize(int width, int height) {
  auto& s = TheState();
  s.width = width;
  s.height = height;
}

void Screen::SetDpi(float dpi) { TheState().dpi = dpi; }

int Screen::SleepTimeout() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.sleepTimeout;
}

void Screen::SetSleepTimeout(int seconds) {
  // 0, -1 and -2 pass; -3 is logged and the old timeout stays.
  if (seconds < 0 && seconds != NeverSleep && seconds != SystemSetting) {
    Log::Warning(
        fmt::format("ignored screen sleep timeout {}: expected seconds, NeverSleep ({}) "
                    "or SystemSetting ({})",
                    seconds, NeverSleep, SystemSetting));
    return;
  }
  auto& s = TheState();
  std::function<void(int)> handler;
  {
    std::lock_guard lock(s.mutex);
    if (s.sleepTimeout == seconds) return;
    s.sleepTimeout = seconds;
    // Copied so the call runs unlocked; a handler calling SleepTimeout() would otherwise deadlock
    // on this non-recursive mutex.
    handler = s.handler;
  }
  if (handler) handler(seconds);
}

void Screen::SetSleepTimeoutHandler(std::function<void(int)> handler) {
  auto& s = TheState();
  int current;
  {
    std::lock_guard lock(s.mutex);
    s.handler = handler;
    current = s.sleepTimeout;
  }
  // An empty handler just uninstalls the previous one.
  if (handler) handler(current);
}

void Screen::Reset() {
  auto& s = TheState();
  s.width = 0;
  s.height = 0;
  s.dpi = 0;
  // The old handler is dropped without being told of the reset timeout.
  std::lock_guard lock(s.mutex);
  s.sleepTimeout = SystemSetting;
  s.handler = nullptr;
}

}  // namespace engine
