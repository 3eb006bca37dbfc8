#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class World;
class Picture;

// The desktop window: opens it, and turns its events into the game's input and app state.
class Window {
 public:
  // Null, with the reason in *error, when there is no display to open a window on. Gives
  // Screen the display's density, unless one was set before (--dpi is) or SDL cannot tell.
  static std::unique_ptr<Window> Open(int width, int height, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return _window; }
  // Hands the events since the last call to the game: pointer, wheel and keys to Input (the
  // game's screen pixels: the canvas-shaped part of the window the renderer shows it in, so
  // a press lands where its target is drawn, bars or not), minimising and restoring to
  // World::SetPaused. False once the window has been closed.
  //
  // The window's focus is not the app's: on a phone focus goes when something covers the
  // app, while a desktop window that loses it stays in view and goes on playing. So only
  // minimising stands for a phone's trip to the background, and focus changes are dropped.
  bool PumpEvents(World& world);

  // False while minimised or hidden: nobody sees what is drawn.
  bool Shown() const;
  // True once after the window's contents may have been lost (uncovered, shown again).
  bool TakeExposed();

  // The density of the display the window is on, in dots per inch; 0 when SDL cannot tell.
  float DisplayDpi() const;

  // The picture window managers and task bars show for the window.
  void SetIcon(const Picture& icon);
  // F11 and Alt+Enter do it too; the game never sees those keys.
  void ToggleFullscreen();
  bool Fullscreen() const;

  // A minimum size, and the canvas's shape kept on resizes where the window manager can.
  // Again after a renderer is made: SDL may make the window anew for it, without them.
  void SetSizeLimits();
  // The smallest window, in points: a third of the reference canvas.
  static constexpr int kMinWidth = 360, kMinHeight = 640;

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  bool _minimised = false;
  bool _exposed = false;
};

}  // namespace engine
