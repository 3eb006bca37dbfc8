// The real program in a real X window (Xvfb), driven by xdotool as a user would drive it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BuildInfo.h"
#include "tests/support/Files.h"
#include "tests/support/XServer.h"

extern char** environ;

namespace {

using testsupport::ReadAll;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output, or nothing when it failed.
std::optional<std::string> Output(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Limits for waits on the program: generous, and several times more under the sanitizers, whose
// build starts and runs many times slower on a loaded two-core machine.
constexpr std::chrono::milliseconds Limit(std::chrono::milliseconds usual) {
  return usual * (engine::kSanitizedBuild ? 8 : 1);
}

// Time given to an animation on screen, where engine time is real time but frames come slower.
void Settle(std::chrono::milliseconds usual) {
  std::this_thread::sleep_for(usual * (engine::kSanitizedBuild ? 3 : 1));
}

template <class Pred>
bool WaitFor(std::chrono::milliseconds limit, Pred done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A child process that is ended, whatever way the test leaves.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const fs::path& output) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawnp(&_pid, args[0], &files, nullptr, args.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Child() {
    if (_pid <= 0 || _status) return;
    kill(_pid, SIGTERM);
    if (!Exited(2s)) {
      kill(_pid, SIGKILL);
      Exited(2s);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return _pid; }
  bool Running() { return _pid > 0 && !Exited(0ms); }
  // True once the child has ended within the time; its exit status, -1 if killed.
  bool Exited(std::chrono::milliseconds limit) {
    if (_status) return true;
    return WaitFor(limit, [&] {
      int raw = 0;
      if (waitpid(_pid, &raw, WNOHANG) != _pid) return false;
      _status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      return true;
    });
  }
  int Status() const { return _status.value_or(-2); }

 private:
  pid_t _pid = -1;
  std::optional<int> _status;
};

// The caller's environment with some names dropped and others set.
std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                     const std::vector<std::string>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = false;
    for (const auto& d : drop) dropped = dropped || d == name;
    for (const auto& s : set) dropped = dropped || s.substr(0, s.find('=')) == name;
    if (!dropped) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    // One folder per test: they may run side by side.
    out = fs::path(LANTERNFOLK_BINARY).parent_path() / "window" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(out);
    fs::create_directories(out / "user");
    logFile = out / "run.log";
  }

  std::string Log() const { return ReadAll(logFile); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
  bool WaitLog(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor(limit, [&] { return LogHas(text); });
  }
  std::string Xdotool(const std::string& args) const {
    return "env DISPLAY=" + display + " xdotool " + args;
  }
  bool Shot(const std::string& window, const std::string& name) const {
    const fs::path png = out / (name + ".png");
    return std::system(("import -display " + display + " -window " + window + " " + png.string() +
                        " >/dev/null 2>&1")
                           .c_str()) == 0 &&
           fs::exists(png);
  }

  // The program, English, on this test's display; --seconds only guards against a hang.
  std::unique_ptr<Child> Start(const std::string& size) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::make_unique<Child>(
        std::vector<std::string>{LANTERNFOLK_BINARY, "--scene", "main", "--size", size,
                                 "--seconds", std::to_string(Limit(120s).count() / 1000), "--data",
                                 LANTERNFOLK_DATA_DIR, "--user-dir", userDir.string(), "--log",
                                 logFile.string()},
        Environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANG", "LC_MESSAGES"},
                    {"DISPLAY=" + display, "LC_ALL=en_US.UTF-8", "SDL_AUDIODRIVER=dummy",
                     std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                         "detect_leaks=0"}),
        out / "run.err");
  }
  // The program's visible window, or empty.
  std::string FindWindow(pid_t pid) const {
    const auto found =
        Output("timeout " + std::to_string(Limit(30s).count() / 1000) + " " +
               Xdotool("search --sync --onlyvisible --pid " + std::to_string(pid)));
    return found && !found->empty() ? found->substr(0, found->find('\n')) : std::string();
  }
  bool Key(const std::string& window, const std::string& key) const {
    return std::system(Xdotool("windowfocus --sync " + window + " key " + key).c_str()) == 0;
  }
  // Log lines containing `text` so far.
  int LogCount(const std::string& text) const {
    const std::string log = Log();
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  fs::path out, logFile, userDir;
  std::string display;
};

// The shot's pixel (x, y from the top) as 0xRRGGBB, read through ImageMagick.
std::optional<int> Pixel(const fs::path& png, int x, int y) {
  const auto text = Output("convert " + png.string() + " -format '%[fx:int(255*p{" +
                           std::to_string(x) + "," + std::to_string(y) + "}.r)],%[fx:int(255*p{" +
                           std::to_string(x) + "," + std::to_string(y) + "}.g)],%[fx:int(255*p{" +
                           std::to_string(x) + "," + std::to_string(y) + "}.b)]' info:");
  int r = 0, g = 0, b = 0;
  if (!text || std::sscanf(text->c_str(), "%d,%d,%d", &r, &g, &b) != 3) return std::nullopt;
  return r << 16 | g << 8 | b;
}

TEST_F(WindowTest, DragTurnsThePageAndPlayOpensTheTaleCard) {
  testsupport::XServer xvfb({"-screen", "0", "1080x1920x24"}, (out / "xvfb.log").string(),
                            Limit(60s));
  ASSERT_TRUE(xvfb.Ready()) << "Xvfb did not come up: " << ReadAll(out / "xvfb.log");
  display = xvfb.Display();

  // English, so the second page is a tale; no sound card is needed. Under the sanitizers the
  // window's system libraries (D-Bus, the X GL driver) keep a few blocks to the end, which the
  // leak check would count against the program: it is left to the headless runs.
  const char* asan = std::getenv("ASAN_OPTIONS");
  Child app({LANTERNFOLK_BINARY, "--scene", "main", "--size", "540x960", "--seconds",
             std::to_string(Limit(120s).count() / 1000), "--data", LANTERNFOLK_DATA_DIR,
             "--user-dir", (out / "user").string(), "--log", logFile.string()},
            Environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANG", "LC_MESSAGES"},
                        {"DISPLAY=" + display, "LC_ALL=en_US.UTF-8", "SDL_AUDIODRIVER=dummy",
                         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "detect_leaks=0"}),
            out / "run.err");
  ASSERT_GT(app.Pid(), 0);
  ASSERT_TRUE(WaitLog("lanternfolk: running scene 'main'", Limit(60s)))
      << Log() << ReadAll(out / "run.err");
  ASSERT_TRUE(LogHas("in a window at 540x960")) << Log() << ReadAll(out / "run.err");

  const auto found =
      Output("timeout " + std::to_string(Limit(30s).count() / 1000) + " " +
             Xdotool("search --sync --onlyvisible --pid " + std::to_string(app.Pid())));
  ASSERT_TRUE(found && !found->empty()) << "no visible window of the program";
  const std::string window = found->substr(0, found->find('\n'));
  const auto geometry = Output(Xdotool("getwindowgeometry " + window));
  ASSERT_TRUE(geometry && geometry->find("540x960") != std::string::npos)
      << geometry.value_or("no geometry");

  // The menu fades in and takes input only once it is up.
  Settle(3s);
  ASSERT_TRUE(Shot(window, "menu"));

  // Right to left across the carousel, slowly enough to be a drag and no fling: past half a
  // page, so it turns one page on.
  std::string drag = "mousemove --window " + window + " 480 480 mousedown 1";
  for (int x = 450; x >= 150; x -= 30)
    drag += " sleep 0.05 mousemove --window " + window + " " + std::to_string(x) + " 480";
  drag += " sleep 0.05 mouseup 1";
  ASSERT_EQ(std::system(Xdotool(drag).c_str()), 0);
  ASSERT_TRUE(WaitLog("menu page 1", Limit(20s))) << Log();
  EXPECT_FALSE(LogHas("menu page 2")) << Log();
  Settle(1500ms);  // the page snaps home
  ASSERT_TRUE(Shot(window, "page"));
  EXPECT_NE(ReadAll(out / "menu.png"), ReadAll(out / "page.png"));

  // The play button of the page in view: canvas (540, 330) from the bottom left.
  ASSERT_EQ(std::system(Xdotool("mousemove --window " + window + " 270 795 click 1").c_str()), 0);
  ASSERT_TRUE(WaitLog("open tale: Repka", Limit(30s))) << Log();
  EXPECT_TRUE(LogHas("load story: Repka")) << Log();
  Settle(2s);  // the card's entrance
  ASSERT_TRUE(Shot(window, "card"));
  EXPECT_NE(ReadAll(out / "menu.png"), ReadAll(out / "card.png"));

  // Ended as a desktop session ends it; --seconds only guards against a hung test.
  kill(app.Pid(), SIGTERM);
  ASSERT_TRUE(app.Exited(Limit(20s))) << "the program did not end on SIGTERM";
  EXPECT_EQ(app.Status(), 128 + SIGTERM) << Log() << ReadAll(out / "run.err");
  EXPECT_FALSE(LogHas("[error]")) << Log();
}

// The window is drawn into straight, and a script's screenshot still shows the last frame,
// the whole window with its bars.
TEST_F(WindowTest, AScriptScreenshotInAWindowShowsTheFrameWithItsBars) {
  testsupport::XServer xvfb({"-screen", "0", "1280x1080x24"}, (out / "xvfb.log").string(),
                            Limit(60s));
  ASSERT_TRUE(xvfb.Ready()) << "Xvfb did not come up: " << ReadAll(out / "xvfb.log");
  display = xvfb.Display();
  {
    std::ofstream script(out / "shot.txt");
    script << "wait 3\nscreenshot menu\nquit\n";
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  Child app({LANTERNFOLK_BINARY, "--scene", "main", "--size", "1000x700", "--seconds",
             std::to_string(Limit(120s).count() / 1000), "--data", LANTERNFOLK_DATA_DIR,
             "--user-dir", (out / "user").string(), "--log", logFile.string(), "--script",
             (out / "shot.txt").string(), "--screenshot-dir", out.string()},
            Environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANG", "LC_MESSAGES"},
                        {"DISPLAY=" + display, "LC_ALL=en_US.UTF-8", "SDL_AUDIODRIVER=dummy",
                         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "detect_leaks=0"}),
            out / "run.err");
  ASSERT_GT(app.Pid(), 0);
  ASSERT_TRUE(app.Exited(Limit(90s))) << Log();
  ASSERT_EQ(app.Status(), 0) << Log() << ReadAll(out / "run.err");
  ASSERT_TRUE(LogHas("in a window at 1000x700, the game 394x700")) << Log();
  const fs::path png = out / "menu.png";
  ASSERT_TRUE(fs::exists(png));
  const auto size = Output("identify -format '%wx%h' " + png.string());
  EXPECT_EQ(size.value_or("?"), "1000x700");
  const auto bar = Pixel(png, 0, 350);
  ASSERT_TRUE(bar);
  EXPECT_EQ(Pixel(png, 302, 10), bar);
  EXPECT_EQ(Pixel(png, 697, 690), bar);
  EXPECT_NE(Pixel(png, 500, 100), bar);  // the sky
}

// In a tall, a wide and a nearly square window the whole 9:16 menu shows between bars of
// one colour, and taps at the top, the middle and the bottom of the canvas land, mapped
// through the same fit; the keys go back, turn the page and close the card.
TEST_F(WindowTest, AnyWindowShowsTheWholeCanvasAndTheKeysGetAround) {
  testsupport::XServer xvfb({"-screen", "0", "1280x1080x24"}, (out / "xvfb.log").string(),
                            Limit(60s));
  ASSERT_TRUE(xvfb.Ready()) << "Xvfb did not come up: " << ReadAll(out / "xvfb.log");
  display = xvfb.Display();
  struct Shape {
    int w, h;
    int barX, barY;  // the canvas's top-left corner in the window
  } shapes[] = {{540, 960, 0, 0}, {1000, 700, 303, 0}, {1200, 1000, 318, 0}};
  for (const Shape& shape : shapes) {
    const std::string size = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    SCOPED_TRACE(size);
    // A first start each time, with a log of its own.
    logFile = out / ("run-" + size + ".log");
    userDir = out / ("user-" + size);
    fs::create_directories(userDir);
    std::unique_ptr<Child> app = Start(size);
    ASSERT_GT(app->Pid(), 0);
    ASSERT_TRUE(WaitLog("lanternfolk: running scene 'main'", Limit(60s)))
        << Log() << ReadAll(out / "run.err");
    const std::string window = FindWindow(app->Pid());
    ASSERT_FALSE(window.empty()) << "no visible window of the program";
    const auto geometry = Output(Xdotool("getwindowgeometry " + window));
    ASSERT_TRUE(geometry && geometry->find(size) != std::string::npos)
        << geometry.value_or("no geometry");
    // The window manager is asked to keep the shape and not to go below a third of the canvas.
    const auto hints = Output("xprop -display " + display + " -id " + window +
                              " WM_NORMAL_HINTS _NET_WM_ICON");
    ASSERT_TRUE(hints);
    EXPECT_NE(hints->find("minimum size: 360 by 640"), std::string::npos) << *hints;
    EXPECT_NE(hints->find("minimum aspect ratio: 1080/1920"), std::string::npos) << *hints;
    EXPECT_NE(hints->find("Icon (128 x 128)"), std::string::npos)
        << hints->substr(0, 400);

    const float scale = float(shape.h - 2 * shape.barY) / 1920.0f;
    const int canvasW = static_cast<int>(std::lround(1080 * scale));
    auto tap = [&](float cx, float cy) {
      const int x = shape.barX + static_cast<int>(std::lround(cx * scale));
      const int y = shape.barY + static_cast<int>(std::lround((1920 - cy) * scale));
      return std::system(Xdotool("mousemove --window " + window + " " + std::to_string(x) +
                                 " " + std::to_string(y) + " click 1")
                             .c_str()) == 0;
    };
    Settle(3s);  // the menu fades in and takes input only once it is up
    const std::string name = "menu-" + size;
    ASSERT_TRUE(Shot(window, name));
    const fs::path shot = out / (name + ".png");
    if (shape.barX > 0) {
      // Bars of the backdrop's one colour on both sides; the canvas itself reaches the edges.
      const auto bar = Pixel(shot, 0, 0);
      ASSERT_TRUE(bar);
      for (int y : {0, shape.h / 2, shape.h - 1}) {
        EXPECT_EQ(Pixel(shot, 1, y), bar) << "left bar at y " << y;
        EXPECT_EQ(Pixel(shot, shape.barX - 1, y), bar) << "left bar at y " << y;
        EXPECT_EQ(Pixel(shot, shape.barX + canvasW, y), bar) << "right bar at y " << y;
        EXPECT_EQ(Pixel(shot, shape.w - 1, y), bar) << "right bar at y " << y;
      }
    }

    // The title band's button at the top opens the list; Escape goes back from it.
    ASSERT_TRUE(tap(540, 1710));
    Settle(1500ms);
    ASSERT_TRUE(Key(window, "Escape"));
    ASSERT_TRUE(WaitLog("key escape: presses Canvas/ListHeader/Back", Limit(20s))) << Log();
    Settle(1500ms);
    // The bottom bar's menu button opens the side menu; Escape closes it.
    ASSERT_TRUE(tap(110, 100));
    ASSERT_TRUE(WaitLog("ShowMenu", Limit(20s))) << Log();
    Settle(2s);
    ASSERT_TRUE(Key(window, "Escape"));
    ASSERT_TRUE(WaitLog("key escape: presses Canvas/BackToPlanets", Limit(20s))) << Log();
    ASSERT_TRUE(WaitLog("ShowPlanet", Limit(20s))) << Log();
    Settle(2s);
    // Right turns to the first tale, whose play button in the middle opens its preview.
    ASSERT_TRUE(Key(window, "Right"));
    ASSERT_TRUE(WaitLog("menu page 1", Limit(20s))) << Log();
    Settle(1500ms);
    ASSERT_TRUE(tap(540, 330));
    ASSERT_TRUE(WaitLog("open tale: Repka", Limit(30s))) << Log();
    Settle(3s);  // the card's entrance
    ASSERT_TRUE(Shot(window, "tale-" + size));
    ASSERT_TRUE(Key(window, "Escape"));
    ASSERT_TRUE(WaitLog("key escape: presses Canvas/Preview/Close", Limit(20s))) << Log();
    // On the menu itself Escape does nothing.
    Settle(3s);
    const int before = LogCount("key escape");
    ASSERT_TRUE(Key(window, "Escape"));
    Settle(1s);
    EXPECT_EQ(LogCount("key escape"), before) << Log();

    // F11 and Alt+Enter switch fullscreen (here, with no window manager to grant it, the
    // request is all there is to see); the game is not handed either key.
    ASSERT_TRUE(Key(window, "F11"));
    ASSERT_TRUE(WaitLog("window: fullscreen", Limit(20s))) << Log();
    ASSERT_TRUE(Key(window, "alt+Return"));
    ASSERT_TRUE(WaitLog("window: fullscreen off", Limit(20s))) << Log();
    EXPECT_FALSE(LogHas("key return:")) << Log();

    kill(app->Pid(), SIGTERM);
    ASSERT_TRUE(app->Exited(Limit(20s))) << "the program did not end on SIGTERM";
    EXPECT_FALSE(LogHas("[error]")) << Log();
  }
}

}  // namespace
