#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class World;

// The desktop window: opens it, and turns its events into the game's input and app state.
class Window {
 public:
  // Null, with the reason in *error, when there is no display to open a window on.
  static std::unique_ptr<Window> Open(int width, int height, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return _window; }
  // Hands the events since the last call to the game: pointer and keys to Input (canvas
  // pixels), minimising to World::SetPaused, focus to World::SetFocused. False once the
  // window has been closed.
  bool PumpEvents(World& world);

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  bool _minimised = false;
};

}  // namespace engine
