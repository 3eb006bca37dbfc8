// The desktop window in this process: how its events reach the game, and the density it gives.
#include "engine/runtime/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/SceneDrawer.h"
#include "tests/support/XServer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define LANTERNFOLK_LSAN 1
#endif
#endif


using namespace engine;

namespace {

class AppStateProbe : public Component {
 public:
  std::vector<std::string> calls;
  void OnAppPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnAppFocus(bool focused) override { calls.push_back(focused ? "focus" : "unfocus"); }
  static void Describe(TypeBuilder<AppStateProbe>&) {}
};

// Environment variables set for one test and put back after it.
class Env {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Env() {
    for (auto it = _saved.rbegin(); it != _saved.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1)
                 : unsetenv(it->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

class WindowSdlTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
  // A window on SDL's offscreen driver: no display needed.
  std::unique_ptr<Window> OpenOffscreen() {
    env.Set("SDL_VIDEODRIVER", "offscreen");
    std::string why;
    auto w = Window::Open(540, 960, &why);
    EXPECT_TRUE(w) << why;
    return w;
  }
  void Push(Window& window, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window.Handle());
    e.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  Env env;
};

}  // namespace

ENGINE_REGISTER_TYPE(AppStateProbe);

// A desktop window losing focus stays in view: only minimising is a trip to the background,
// reported once however often the window manager repeats it.
TEST_F(WindowSdlTest, OnlyMinimisingPausesTheGameAndFocusChangesAreNotReported) {
  auto window = OpenOffscreen();
  ASSERT_TRUE(window);
  World world;
  auto& probe = world.ActiveScene().CreateRoot("Probe").AddComponent<AppStateProbe>();
  const struct {
    std::vector<SDL_WindowEventID> events;
    std::vector<std::string> calls;
  } cases[] = {
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED},
       {"pause"}},
      {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, {"resume"}},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED},
       {"pause", "resume"}},
      {{SDL_WINDOWEVENT_RESTORED}, {}},
  };
  for (const auto& c : cases) {
    probe.calls.clear();
    for (SDL_WindowEventID id : c.events) Push(*window, id);
    EXPECT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(probe.calls, c.calls) << "after " << c.events.size() << " events";
  }
}

// Minimised, nothing is drawn however the game moves on; restored, the frame is drawn again
// though it did not change, as the window's contents may be gone.
TEST_F(WindowSdlTest, AMinimisedWindowDrawsNothingAndIsDrawnAgainWhenRestored) {
  auto window = OpenOffscreen();
  ASSERT_TRUE(window);
#ifdef LANTERNFOLK_LSAN
  // A window's renderer is the GL driver's, which keeps a few blocks to the end of the process.
  __lsan::ScopedDisabler driverKeepsItsOwn;
#endif
  std::string why;
  auto renderer = Renderer::ForWindow(window->Handle(), &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  SceneDrawer drawer(fonts);
  World world;
  world.ActiveScene().CreateRoot("Box").EnsureRect().sizeDelta = {100, 100};
  auto frame = [&] {
    EXPECT_TRUE(window->PumpEvents(world));
    drawer.FollowWindow(*window);
    world.Step(1 / 60.0f);
    drawer.Draw(world, *renderer);
    return drawer.DrawnFrames();
  };
  frame();
  const std::uint64_t drawn = frame();
  ASSERT_GE(drawn, 1u);
  Push(*window, SDL_WINDOWEVENT_MINIMIZED);
  const std::uint64_t begun = renderer->Frames();
  world.ActiveScene().CreateRoot("Other").EnsureRect().sizeDelta = {50, 50};
  EXPECT_EQ(frame(), drawn);
  EXPECT_EQ(frame(), drawn);
  EXPECT_EQ(renderer->Frames(), begun);
  Push(*window, SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(frame(), drawn + 1);
  EXPECT_EQ(frame(), drawn + 1) << "still";
}

TEST_F(WindowSdlTest, ADensityGivenBeforeStandsAndAnUnknownOneStaysZero) {
  LogCapture log;
  {
    auto window = OpenOffscreen();  // the offscreen driver has no density to tell
    ASSERT_TRUE(window);
    EXPECT_EQ(window->DisplayDpi(), 0.0f);
    EXPECT_EQ(Screen::Dpi(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "window: the display does not tell its density"));
  }
  Screen::SetDpi(326);  // as --dpi does before the window opens
  auto window = OpenOffscreen();
  ASSERT_TRUE(window);
  EXPECT_EQ(Screen::Dpi(), 326.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "window: density 326 dpi, as given"));
}

namespace {

bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Xvfb tells its density only through the core protocol (its RandR output has no size), so
// SDL is told to read that one.
TEST_F(WindowSdlTest, AnXWindowGivesTheDensityOfItsDisplay) {
  if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  testsupport::XServer x({"-screen", "0", "1080x1920x24", "-dpi", "160"}, "/dev/null",
                         std::chrono::seconds(60));
  ASSERT_TRUE(x.Ready()) << "Xvfb did not come up";
  env.Set("DISPLAY", x.Display().c_str());
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("SDL_VIDEODRIVER", nullptr);
#ifdef LANTERNFOLK_LSAN
  // The X libraries keep a few blocks to the end of the process; they are not ours to free.
  __lsan::ScopedDisabler xLibrariesKeepTheirOwn;
#endif
  {
    std::string why;
    auto window = Window::Open(540, 960, &why);
    ASSERT_TRUE(window) << why;
    // SDL 2.26 finds none there: the window test's desktop then reads 0 dpi.
    EXPECT_EQ(Screen::Dpi(), window->DisplayDpi());
  }
  Screen::Reset();
  env.Set("SDL_VIDEO_X11_XRANDR", "0");
  std::string why;
  auto window = Window::Open(540, 960, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_NEAR(Screen::Dpi(), 160.0f, 1.0f);
  EXPECT_NEAR(window->DisplayDpi(), 160.0f, 1.0f);
}
