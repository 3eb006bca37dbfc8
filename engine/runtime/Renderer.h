#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/runtime/CanvasView.h"
#include "engine/runtime/Pixels.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Draws frames in canvas pixels, the same way into a window or into memory. Frames are drawn
// into an offscreen image first, so the last finished frame can be read back at any time.
class Renderer {
 public:
  // Null, with the reason in *error, when SDL cannot draw there.
  static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, std::string* error);
  static std::unique_ptr<Renderer> Offscreen(int width, int height, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int Width() const { return _width; }  // output pixels
  int Height() const { return _height; }
  const CanvasView& View() const { return _view; }

  // Starts a frame: the canvas filled with `background`, the bars beside it black.
  void BeginFrame(Color background);
  // A filled rectangle of `size` centred on `center`, both in canvas pixels.
  void DrawRect(Vec2 center, Vec2 size, Color color);
  // Finishes the frame and shows it in the window, if any.
  void EndFrame();
  // The last finished frame; empty before the first.
  Pixels ReadPixels();

 private:
  Renderer() = default;
  bool FitOutput(std::string* error);

  SDL_Window* _window = nullptr;
  SDL_Surface* _surface = nullptr;  // offscreen: the frame itself
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _target = nullptr;  // window: the frame, copied to the window to show it
  int _width = 0, _height = 0;
  CanvasView _view{1, 1};
  bool _drawn = false;
};

}  // namespace engine
