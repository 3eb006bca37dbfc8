#include "engine/runtime/Program.h"

#include <SDL.h>
#include <malloc.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/SvgFile.h"
#include "engine/runtime/AudioOutput.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/SceneDrawer.h"
#include "engine/runtime/ScriptContext.h"
#include "engine/runtime/ScriptError.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/runtime/Window.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/Scenes.h"
#include "engine/services/AddressOpener.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/Messaging.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr float kHeadlessDelta = 1.0f / 60.0f;
constexpr int kHeadlessWidth = 1080, kHeadlessHeight = 1920;
constexpr int kWindowWidth = 540, kWindowHeight = 960;

// Mesa's CPU rasteriser starts a thread per core, and on a phone-sized frame those threads
// spend most of their time handing work to each other: the menu took 1.6 cores with fifteen
// of them and 0.9 with two, at the same frame rate. One thread per quarter-million pixels of
// the largest output; LP_NUM_THREADS, when set, decides. Set before any thread reads it.
void PickRasterThreads(int width, int height) {
  if (std::getenv("LP_NUM_THREADS")) return;
  const long pixels = static_cast<long>(width) * height;
  const long cores = std::max(1u, std::thread::hardware_concurrency());
  const long threads = std::clamp((pixels + 259199) / 259200, 1L, cores);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

// glibc raises its threshold for serving large blocks from their own mappings each time such
// a block is freed, after which decoded pictures and texture copies come from the heap and
// stay with the process when let go: a 20-minute soak grew from 256 to 296 MB that way, and
// from 191 to 201 MB with a fixed threshold. MALLOC_MMAP_THRESHOLD_, when set, decides.
void KeepLargeBlocksReturnable() {
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

volatile std::sig_atomic_t gSignal = 0;
void OnSignal(int sig) { gSignal = sig; }

bool gLogToFile = false;

// One line on stderr, and into the log file too so a run's record shows how it ended.
void Complain(const std::string& message) {
  if (gLogToFile) Log::Error(message);
  std::fprintf(stderr, "lanternfolk: %s\n", message.c_str());
}

std::string ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// What stands at `path`, never throwing: a path too long or behind an unsearchable folder is
// a reason, not a crash.
fs::file_type TypeAt(const std::string& path, std::string* why) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) *why = ec.message();
  return st.type();
}

bool MakeDir(const std::string& dir, std::string* why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  why->clear();
  if (TypeAt(dir, why) == fs::file_type::directory) return true;
  if (why->empty()) *why = ec ? ec.message() : "not a directory";
  return false;
}

std::string SceneNames(const Project& p) {
  std::string names;
  for (const auto& e : p.scenes) names += (names.empty() ? "" : ", ") + e.name;
  return names.empty() ? "none" : names;
}

// Cleared on every way out, so nothing installed for this run outlives it.
struct RunScope {
  ~RunScope() {
    CrashReporter::Uninstall();
    Messaging::Reset();
    Application::TakeQuitRequest();
    Screen::SetSleepTimeoutHandler(nullptr);
    Application::SetOpener(nullptr);
    Time::SetRealClock(nullptr);
    Settings::Close();
    Log::CloseFile();
    Log::SetStderr(true);
    gLogToFile = false;
  }
};

// The pack's icon, else the bundled one; a window without it still works.
void SetWindowIcon(Window& window, const std::string& dataDir, const std::string& bundledDir) {
  constexpr const char* kIcon = "pictures/app-icon.svg";
  fs::path file = fs::path(dataDir) / kIcon;
  if (!fs::is_regular_file(file)) file = fs::path(bundledDir) / kIcon;
  if (!fs::is_regular_file(file)) {
    Log::Warning(fmt::format("window: no icon at '{}'", file.string()));
    return;
  }
  try {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto picture = SvgFile::Decode(bytes, file.string());
    // Task bars show icons of at most a few hundred pixels: 128 is plenty.
    const float scale = picture && picture->width > 0 ? 128.0f / float(picture->width) : 1.0f;
    const auto icon = scale < 1 ? SvgFile::Decode(bytes, file.string(), scale) : picture;
    if (icon) window.SetIcon(*icon);
  } catch (const SceneError& e) {
    Log::Warning(fmt::format("window: icon not set: {}", e.what()));
  }
}

}  // namespace

int Program::Run(const CommandLine& o, const std::string& bundledDataDir) {
  LogCapture log;  // the whole run, for expect-log
  RunScope scope;
  KeepLargeBlocksReturnable();
  if (o.headless)
    PickRasterThreads(o.width.value_or(kHeadlessWidth), o.height.value_or(kHeadlessHeight));
  else
    PickRasterThreads(o.width.value_or(kWindowWidth), o.height.value_or(kWindowHeight));

  // Everything named on the command line is checked before anything starts.
  if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
    std::fprintf(stderr, "lanternfolk: --log: cannot open '%s': %s\n", o.logFile.c_str(),
                 std::strerror(errno));
    return kBadUsage;
  }
  if (!o.logFile.empty()) {
    // A run asked to keep its log keeps the terminal for failures.
    Log::SetStderr(false);
    gLogToFile = true;
  }
  const std::string dataDir =
      o.dataDir.empty() ? CommandLine::DefaultDataDir(bundledDataDir, ExecutablePath()) : o.dataDir;
  std::string why;
  if (TypeAt(dataDir, &why) != fs::file_type::directory) {
    const std::string reason = why.empty() ? "" : ": " + why;
    Complain(o.dataDir.empty() ? fmt::format("no bundled content pack at '{}'{}", dataDir, reason)
                               : fmt::format("--data: no directory '{}'{}", dataDir, reason));
    return kBadUsage;
  }
  const std::string userDir =
      o.userDir.empty() ? CommandLine::DefaultUserDir(std::getenv) : o.userDir;
  if (userDir.empty()) {
    Complain("no user directory: neither XDG_DATA_HOME nor HOME is set; pass --user-dir");
    return kBadUsage;
  }
  if (!MakeDir(userDir, &why)) {
    Complain(fmt::format("--user-dir: cannot create '{}': {}", userDir, why));
    return kBadUsage;
  }
  const std::string screenshotDir = o.screenshotDir.empty() ? "." : o.screenshotDir;
  if (!MakeDir(screenshotDir, &why)) {
    Complain(fmt::format("--screenshot-dir: cannot create '{}': {}", screenshotDir, why));
    return kBadUsage;
  }
  std::optional<ScriptRunner> script;
  if (!o.scriptFile.empty()) {
    why.clear();
    if (TypeAt(o.scriptFile, &why) != fs::file_type::regular) {
      Complain(
          fmt::format("--script: no file '{}'{}", o.scriptFile, why.empty() ? "" : ": " + why));
      return kBadUsage;
    }
    try {
      script = ScriptRunner::Load(o.scriptFile);
    } catch (const ScriptError& e) {
      Complain(e.what());
      return kFailed;
    }
  }

  Application::SetDataDir(dataDir);
  // A pack without fonts of its own still has the bundled ones.
  FontCache::SetSharedDirectory(
      (fs::path(TypeAt((fs::path(dataDir) / "fonts" / FontCache::kFiles[0]).string(), &why) ==
                        fs::file_type::regular
                    ? dataDir
                    : bundledDataDir) /
       "fonts")
          .string());
  Application::SetUserDir(userDir);
  if (o.seed) Random::Seed(*o.seed);
  if (o.dpi) Screen::SetDpi(*o.dpi);
  Settings::Open((fs::path(userDir) / "settings.db").string());
  // From here on a fatal signal leaves a report in USER_DIR/crashes.
  CrashReporter::Install();
  Application::TakeQuitRequest();  // one left by an earlier run in this process is not ours

  Project project;
  try {
    project = Project::Load(dataDir);
  } catch (const SceneError& e) {
    Complain(e.what());
    return kFailed;
  }
  int start = 0;
  if (!o.scene.empty()) {
    start = project.IndexOf(o.scene);
    if (start < 0) {
      Complain(fmt::format("--scene: no scene '{}' in the project (scenes: {})", o.scene,
                           SceneNames(project)));
      return kBadUsage;
    }
  } else if (project.scenes.empty()) {
    Complain(fmt::format("{}: the project lists no scenes",
                         (fs::path(dataDir) / "project.json").string()));
    return kFailed;
  }
  const std::string sceneName = project.scenes[start].name;
  Scenes::UseProject(std::move(project), dataDir);

  bool headless = o.headless;
  std::unique_ptr<Window> window;
  if (!headless) {
    window = Window::Open(o.width.value_or(kWindowWidth), o.height.value_or(kWindowHeight), &why);
    if (!window) {
      std::fprintf(stderr, "lanternfolk: no display; running headless\n");
      headless = true;
    }
  }
  Application::SetHeadless(headless);
  if (!headless) Application::SetOpener(AddressOpener::Open);
  if (window) SetWindowIcon(*window, dataDir, bundledDataDir);

  std::unique_ptr<Renderer> renderer =
      window ? Renderer::ForWindow(window->Handle(), &why)
             : Renderer::Offscreen(o.width.value_or(kHeadlessWidth),
                                   o.height.value_or(kHeadlessHeight), &why);
  if (!renderer) {
    Complain(fmt::format("cannot draw: {}", why));
    return kFailed;
  }
  if (window) window->SetSizeLimits();
  // The game sees a screen of the canvas's shape, shown whole in any window or image size.
  renderer->SetFitCanvas(true);
  Screen::SetSize(renderer->Width(), renderer->Height());
  PictureLoader::SetDrawScale(CanvasView(renderer->Width(), renderer->Height()).Scale());
  if (window) {
    Screen::SetSleepTimeoutHandler([](int timeout) {
      if (timeout == Screen::NeverSleep)
        SDL_DisableScreenSaver();
      else
        SDL_EnableScreenSaver();
    });
  }

  SceneDrawer drawer;
  drawer.SetOnDemand(headless);
  World world;
  if (window) {
    const Uint64 origin = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Time::SetRealClock([origin, frequency] {
      return static_cast<double>(SDL_GetPerformanceCounter() - origin) / frequency;
    });
  }
  // Sound: the device in a window, engine time headless; --audio-out records the mix.
  std::unique_ptr<AudioOutput> audio = AudioOutput::Start(world, !headless, o.audioOut, &why);
  if (!audio) {
    Complain(why);
    return kBadUsage;
  }
  if (!Scenes::LoadNow(start)) {
    Complain(fmt::format("scene '{}' could not be loaded (the log says why)", sceneName));
    return kFailed;
  }
  Log::Info(fmt::format("lanternfolk: running scene '{}' {} at {}x{}, the game {}x{} ({} drawing)",
                        sceneName, headless ? "headless" : "in a window", renderer->OutputWidth(),
                        renderer->OutputHeight(), renderer->Width(), renderer->Height(),
                        renderer->Backend()));
  world.AddSystem(FramePhase::Draw, [&] {
    if (window) drawer.FollowWindow(*window);  // sound goes on while minimised
    drawer.Draw(world, *renderer);
  });
  // Messages dropped into the inbox reach whoever listens once messaging has connected.
  Messaging::AddPollSystem(world);

  gSignal = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  ScriptContext ctx{world, renderer.get(), &log, screenshotDir};
  ctx.drawer = &drawer;
  const bool limited = o.frames || o.seconds;
  const std::optional<std::int64_t> headlessLimit = o.HeadlessFrameLimit();
  auto limitReached = [&](std::int64_t frames) {
    if (headless) return headlessLimit && frames >= *headlessLimit;
    return (o.frames && frames >= *o.frames) ||
           (o.seconds && Time::UnscaledTime() >= *o.seconds - 1e-9);
  };

  std::int64_t frames = 0;
  bool closed = false;
  std::optional<Application::QuitRequest> quit;  // the game asked to end
  Uint64 last = window ? SDL_GetPerformanceCounter() : 0;
  for (;;) {
    Input::BeginFrame();
    if (window && !window->PumpEvents(world)) {
      closed = true;
      break;
    }
    if (script && !script->Finished()) {
      try {
        script->Tick(ctx);
      } catch (const ScriptError& e) {
        Complain(e.what());
        return kFailed;
      }
    }
    if (ctx.quit || gSignal) break;
    if (script && script->Finished() && !limited) break;
    if (limitReached(frames)) break;

    float delta = kHeadlessDelta;
    if (window) {
      const Uint64 now = SDL_GetPerformanceCounter();
      delta = static_cast<float>(static_cast<double>(now - last) /
                                 static_cast<double>(SDL_GetPerformanceFrequency()));
      last = now;
      if (frames == 0) delta = 1.0f / static_cast<float>(Application::EffectiveFrameRate());
    }
    world.Step(delta);
    ++frames;
    if ((quit = Application::TakeQuitRequest())) break;

    if (window) {
      const double frameTime = 1.0 / Application::EffectiveFrameRate();
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
      if (spent < frameTime) SDL_Delay(static_cast<Uint32>((frameTime - spent) * 1000.0));
    }
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  if (gSignal) return 128 + gSignal;
  if (quit) {
    Complain(quit->reason);
    return quit->status;
  }
  if (script && !script->Finished() && !ctx.quit && !closed) {
    Complain(fmt::format("{}: the run ended after {} frames before this step was done",
                         script->Where(), frames));
    return kFailed;
  }
  return 0;
}

}  // namespace engine
