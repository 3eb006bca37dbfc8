#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/CanvasView.h"
#include "engine/runtime/Pixels.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class DrawList;
struct DrawItem;
class Picture;
class PictureSource;

// Executes draw lists with SDL, the same way into a window or into memory. A window is drawn
// into straight, with no copy of the whole frame; reading its last frame back draws that
// frame again into a texture. Offscreen, frames are drawn into a target texture (or a
// surface) that is read back.
//
// Offscreen it prefers SDL's offscreen video driver with an OpenGL renderer (Mesa's CPU
// rasteriser where there is no GPU) and falls back to SDL's software renderer; setting
// LANTERNFOLK_RENDERER=software forces the fallback (the default in sanitizer builds, which
// LANTERNFOLK_RENDERER=opengl overrides). Pictures are uploaded premultiplied
// where the renderer can blend that way (smooth edges on scaled pictures), as they are
// otherwise. Clips are axis-aligned rectangles.
class Renderer {
 public:
  // Null, with the reason in *error, when SDL cannot draw there.
  static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, std::string* error);
  static std::unique_ptr<Renderer> Offscreen(int width, int height, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The game's screen in pixels: the whole output, or with SetFitCanvas the canvas-shaped
  // part of it the game is shown in.
  int Width() const { return _width; }
  int Height() const { return _height; }
  // The whole output (window or image), bars included.
  int OutputWidth() const { return _outWidth; }
  int OutputHeight() const { return _outHeight; }
  // Where the game's screen lies in the output.
  const CanvasView::PixelRect& Screen() const { return _fit; }
  // On: the game is shown whole at the canvas's shape in any output, centred, and the spare
  // sides are filled with the frame's background. Off (the default): the game has it all.
  void SetFitCanvas(bool fit);
  // Where the reference canvas sits, for what is drawn outside any UI canvas.
  const CanvasView& View() const { return _view; }
  // The SDL render driver in use: "opengl", "software", ...
  const std::string& Backend() const { return _backend; }

  // A window's output follows the window's size; call before laying out a frame for it.
  void FitWindow();
  // Frames begun so far: a frame drawn by someone else changes it.
  std::uint64_t Frames() const { return _frame; }
  // A frame of the scene passed, drawn or not: textures unused for a couple of seconds of
  // frames are let go, also where only some frames are drawn (headless, unchanged frames).
  void Tick() { ++_ticks; }
  // The last frame stays on screen as it is: its pictures count as used, others age.
  void KeepShown(const DrawList& list);

  // Starts a frame with the whole output filled with `background`, bars included.
  void BeginFrame(Color background);
  // The list's triangles, in order, over what is there. Positions are screen pixels, y up,
  // for a screen of the output's size.
  void Draw(const DrawList& list);
  // Finishes the frame and shows it in the window, if any.
  void EndFrame();
  // The last finished frame, the whole output; empty before the first.
  Pixels ReadPixels();

  // For measuring against bare SDL calls.
  SDL_Renderer* Handle() const { return _renderer; }
  SDL_Texture* Texture(const std::shared_ptr<const Picture>& picture);
  int TextureCount() const { return static_cast<int>(_textures.size()); }  // pictures held

 private:
  struct Cached {
    std::weak_ptr<const Picture> picture;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t usedInTick = 0;
    std::uint64_t content = 0;  // the key in _shared; 0 for a texture of its own
    std::weak_ptr<const PictureSource> uploaded;  // the source this texture counts as uploaded
  };
  // Pack pictures with the same pixels (one drawing under two names) share one texture.
  struct Shared {
    SDL_Texture* texture = nullptr;
    int users = 0;
    std::weak_ptr<const PictureSource> source;  // to tell a new source at a freed one's address
    int width = 0, height = 0;
  };
  Renderer() = default;
  bool Setup(std::string* error);
  // Makes `target` (null: the window) the output, filled with `background`, the game's
  // screen its viewport.
  void StartOutput(SDL_Texture* target, Color background);
  void DrawInto(const DrawList& list);
  bool FitOutput(std::string* error);
  bool Upload(Cached& c, const Picture& p);
  // Draws a textured rectangle (any rotation) as a copy; false when the item is no rectangle.
  bool CopyRectangle(SDL_Texture* texture, const DrawList& list, const DrawItem& item);
  void ForgetUnused();
  void Release(Cached& c);
  bool UploadShared(Cached& c, const std::shared_ptr<const Picture>& p);

  SDL_Window* _window = nullptr;
  SDL_Window* _hiddenWindow = nullptr;  // offscreen with OpenGL: the context's owner
  bool _videoStarted = false;
  SDL_Surface* _surface = nullptr;  // offscreen in software: the frame itself
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _target = nullptr;
  SDL_Texture* _white = nullptr;  // plain-colour triangles use it
  // A window's last frame, to draw again when it is read back.
  std::vector<DrawList> _replay;
  Color _replayBackground;
  SDL_Texture* _capture = nullptr;
  int _captureWidth = 0, _captureHeight = 0;
  std::string _backend;
  bool _premultiplied = false;
  bool _software = false;
  int _blendMode = 0;  // SDL_BlendMode for pictures
  int _width = 0, _height = 0;
  int _outWidth = 0, _outHeight = 0;
  bool _fitCanvas = false;
  CanvasView::PixelRect _fit;
  CanvasView _view{1, 1};
  bool _drawn = false;
  std::uint64_t _frame = 0;
  std::uint64_t _ticks = 0, _ticksAtBegin = 0;
  std::unordered_map<const Picture*, Cached> _textures;
  std::unordered_map<std::uint64_t, Shared> _shared;
  std::unordered_set<std::string> _refused;  // pictures warned about
  struct Scratch;                            // SDL vertices and upload buffers, kept between frames
  std::unique_ptr<Scratch> _scratch;
};

}  // namespace engine
