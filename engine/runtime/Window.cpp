/*
 * Opens the desktop window through SDL and translates its events for the game. Open settles
 * whether there is a usable display, makes the window and passes the display's density to Screen.
 * After that PumpEvents drains SDL's queue: mouse positions are mapped from window points to
 * canvas pixels, then go with buttons, keys and wheel to Pointer and Input, while size changes go
 * to Screen and minimising pauses the World. It also keeps the two flags that Shown and
 * TakeExposed report from, so those are only as fresh as the last pump.
 */
#include "engine/runtime/Window.h"

#include <SDL.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/Picture.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/runtime/CanvasView.h"
#include "engine/runtime/Pointer.h"
#include "engine/runtime/WindowHints.h"

namespace engine {
namespace {

// Lower-cases ASCII letters only, so "Left Shift" becomes "left shift" and the bytes of a UTF-8
// name stay as they are.
std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// SDL counts left 1, middle 2, right 3, while the game has right as 1 and middle as 2. The extra
// buttons just shift down: X1 is 4 in SDL and becomes 3.
int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return sdlButton - 1;  // X1, X2 follow
  }
}

// A variable set to an empty string counts as not set.
bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, std::string* error) {
  // Without a display SDL would fall back to drivers that show nothing, or print the
  // display libraries' complaints; a driver asked for by name is still tried.
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
    if (error) *error = "no DISPLAY or WAYLAND_DISPLAY";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  // SDL may settle on a driver without a screen when no real one works. That counts as failure
  // unless SDL_VIDEODRIVER is set, which tests and headless runs can use to get such a window.
  if ((driver == "offscreen" || driver == "dummy") && !IsSet("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no display, only the " + driver + " video driver";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->_window = SDL_CreateWindow("Lanternfolk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE);
  if (!w->_window) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->SetSizeLimits();
  // A density set beforehand wins over what the display reports.
  if (Screen::Dpi() > 0) {
    Log::Info(fmt::format("window: density {:g} dpi, as given", Screen::Dpi()));
  } else if (const float dpi = w->DisplayDpi(); dpi > 0) {
    Screen::SetDpi(dpi);
    Log::Info(fmt::format("window: the display's density is {:.0f} dpi", dpi));
  } else {
    Log::Info(fmt::format("window: the display does not tell its density ({}); 0 dpi",
                          SDL_GetError()));
  }
  return w;
}

float Window::DisplayDpi() const {
  const int display = SDL_GetWindowDisplayIndex(_window);
  float diagonal = 0;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
  // Drivers may report nonsense for a display of unknown size; infinite, NaN and negative values
  // all become 0, which callers read as unknown.
  return std::isfinite(diagonal) && diagonal > 0 ? diagonal : 0;
}

void Window::SetSizeLimits() {
  SDL_SetWindowMinimumSize(_window, kMinWidth, kMinHeight);
  KeepShape(_window, static_cast<int>(CanvasView::kWidth), static_cast<int>(CanvasView::kHeight));
}

void Window::SetIcon(const Picture& icon) {
  // The surface below reads width * height * 4 bytes straight from this buffer, so a shorter one
  // must be turned away. The cast makes the product std::size_t, where int could overflow.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4)
    return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  // SDL copies the pixels for the icon, so the surface can go at once, and the picture need not
  // outlive this call.
  SDL_SetWindowIcon(_window, surface);
  SDL_FreeSurface(surface);
}

bool Window::Fullscreen() const {
  // Asks SDL instead of keeping a flag. The mask holds the plain fullscreen bit too, so either
  // kind of fullscreen counts.
  return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
  const bool on = !Fullscreen();
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(fmt::format("window: cannot {} fullscreen: {}", on ? "go" : "leave",
                             SDL_GetError()));
    return;
  }
  Log::Info(on ? "window: fullscreen" : "window: fullscreen off");
}

Window::~Window() {
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PumpEvents(World& world) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(_window, &w, &h);
  SDL_GetWindowSizeInPixels(_window, &pw, &ph);
  // Window points to pixels (finer on dense displays), then to the game's screen: the
  // canvas-shaped part of the window the renderer shows the game in, y up.
  const float sx = w > 0 && pw > 0 ? float(pw) / float(w) : 1.0f;
  // A zero size would divide by zero or flatten every position, so the scale falls back to 1.
  const float sy = h > 0 && ph > 0 ? float(ph) / float(h) : 1.0f;
  const CanvasView::PixelRect fit = CanvasView::Fit(pw, ph);
  // Takes off the left bar and measures y up from the canvas's bottom edge. With a scale of 2,
  // fit.x 440 and a bottom edge at 1280, the point (300, 600) becomes (160, 80).
  auto canvas = [&](int x, int y) {
    return Vec2{float(x) * sx - float(fit.x), float(fit.y + fit.height) - float(y) * sy};
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on, so the events queued behind the quit still reach the game.
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vec2 at = canvas(e.button.x, e.button.y);
        if (e.button.button == SDL_BUTTON_LEFT) {
          down ? Pointer::Down(at) : Pointer::Up(at);
        } else {
          // The position goes first, so that the button is pressed or released where the mouse is
          // now.
          Input::FeedMousePosition(at);
          Input::FeedMouseButton(MouseButton(e.button.button), down);
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        const Vec2 at = canvas(e.motion.x, e.motion.y);
        if (e.motion.state & SDL_BUTTON_LMASK)
          Pointer::Move(at);
        else
          Pointer::Hover(at);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Both the press and the release are swallowed here, and a held key's repeats do not
        // toggle again.
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) ToggleFullscreen();
          break;
        }
        // Auto-repeat is dropped: a held key is one press and one release to the game.
        if (!e.key.repeat) Input::FeedKey(KeyName(key), e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        // Whole notches (positive: away from the user), in the direction the user meant.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::FeedMouseScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
            // SetPaused is called only when the state changes. A window restored from maximised,
            // for instance, does not resume a world that something else paused.
            if (!_minimised) world.SetPaused(true);
            _minimised = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (_minimised) world.SetPaused(false);
            _minimised = false;
            _exposed = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
            _exposed = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int nw = e.window.data1, nh = e.window.data2;
            SDL_GetWindowSizeInPixels(_window, &nw, &nh);
            const CanvasView::PixelRect screen = CanvasView::Fit(nw, nh);
            // Screen gets the canvas part, not the whole window, to agree with the positions the
            // canvas lambda yields.
            Screen::SetSize(screen.width, screen.height);
            _exposed = true;  // the bars moved
            break;
          }
        }
        break;
    }
  }
  return open;
}

bool Window::Shown() const {
  return !_minimised &&
         (SDL_GetWindowFlags(_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool Window::TakeExposed() {
  // Reading clears the flag, so a second caller would miss the exposure.
  const bool exposed = _exposed;
  _exposed = false;
  return exposed;
}

}  // namespace engine
