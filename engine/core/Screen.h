#pragma once
#include <functional>

namespace engine {

// The display as the game sees it. The runtime sets the size and density; the game sets the
// sleep timeout and the runtime applies it through the handler.
class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static int Width();  // pixels
  static int Height();
  static float Dpi();  // 0 when unknown
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);

  // Seconds of idleness before the display may sleep, or NeverSleep / SystemSetting (the
  // default). Any other negative value is refused with a warning.
  static int SleepTimeout();
  static void SetSleepTimeout(int seconds);
  // Called with the new value whenever it changes, and once with the current value when
  // installed, so a timeout the game set before the window existed still takes effect.
  static void SetSleepTimeoutHandler(std::function<void(int)> handler);

  // Back to the start-up state, handler removed.
  static void Reset();
};

}  // namespace engine
