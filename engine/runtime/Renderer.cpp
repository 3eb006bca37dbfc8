/*
 * Draws lists of coloured and textured triangles through SDL, into a window, a target texture or a
 * plain surface. A frame runs from BeginFrame through Draw to EndFrame, and ReadPixels then
 * returns the finished image, which for a window means drawing the recorded lists again. While
 * lists are drawn, pictures become textures on demand in a cache keyed by address, where pictures
 * of one source can share a texture. A tick counter gives those textures an age, by which the ones
 * long out of use are released at the end of a frame.
 */
#include "engine/runtime/Renderer.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/Picture.h"
#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"

namespace engine {

struct Renderer::Scratch {
  // Filled by DrawInto for the list being drawn and read back by CopyRectangle, which therefore
  // has to be called from within that loop.
  std::vector<SDL_Vertex> vertices;
  std::vector<std::uint8_t> pixels;
};

namespace {

// A texture unused this many scene frames is let go; a picture shown again is uploaded again.
constexpr std::uint64_t kKeepFrames = 120;

// Rounds to nearest, halves upwards: 0.5 gives 127.5 and so 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

constexpr bool kSanitized = kSanitizedBuild;

// An unset variable matches no name, and the comparison is exact, case included.
bool Wanted(const char* name) {
  const char* v = std::getenv("LANTERNFOLK_RENDERER");
  return v && std::strcmp(v, name) == 0;
}

bool ForcedSoftware() { return Wanted("software"); }

// Sanitized builds check our code, not Mesa's, whose GL driver leaks at exit: offscreen
// they draw in software unless OpenGL is asked for by name.
bool OffscreenInSoftware() { return ForcedSoftware() || (kSanitized && !Wanted("opengl")); }

}  // namespace

// The window stays the caller's: the destructor destroys just the hidden one made by Offscreen. An
// early return drops the half-built object, whose destructor frees what exists so far.
std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->_window = window;
  if (!ForcedSoftware())
    r->_renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Reached both when software is forced and when the accelerated attempt failed; in the latter
  // case the error reported is that of this second attempt.
  if (!r->_renderer) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // FitOutput asks SDL for the size because _window is already set; it also gives the screen and
  // the view their first values.
  if (!r->Setup(error) || !r->FitOutput(error)) return nullptr;
  return r;
}

// Tries a hidden OpenGL window with a target texture first. If a step of that fails, its renderer
// and window are undone, so the code after it finds no renderer and starts afresh with a surface.
std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->_outWidth = width;
  r->_outHeight = height;
  if (!OffscreenInSoftware()) {
    // Headless runs want the offscreen driver whatever the environment names; a window run
    // that already started video keeps its driver and just hides this window.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
      // Remembered so that the destructor shuts video down just when this object started it.
      r->_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      // The override would otherwise also decide the driver of a later video start.
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The window's small size does not limit the frame, which goes into a texture of the requested
    // size.
    if (SDL_WasInit(SDL_INIT_VIDEO))
      r->_hiddenWindow = SDL_CreateWindow("lanternfolk offscreen", 0, 0, 16, 16,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (r->_hiddenWindow)
      r->_renderer = SDL_CreateRenderer(r->_hiddenWindow, -1,
                                        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (r->_renderer) {
      r->_target = SDL_CreateTexture(r->_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
      // A renderer that cannot give a target has nowhere to put the frame, so it is dropped here
      // to let the software path take over.
      if (!r->_target) {
        SDL_DestroyRenderer(r->_renderer);
        r->_renderer = nullptr;
      }
    }
    if (!r->_renderer && r->_hiddenWindow) {
      SDL_DestroyWindow(r->_hiddenWindow);
      r->_hiddenWindow = nullptr;
    }
  }
  if (!r->_renderer) {
    // The software renderer draws straight into this surface, so _target stays null and the
    // default render target is the frame.
    r->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (r->_surface) r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
  }
  if (!r->_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!r->Setup(error) || !r->FitOutput(error)) return nullptr;
  return r;
}

// Order matters: textures go before the renderer that made them, the renderer before the surface
// or window it draws on, and video last. The null checks let this run after a creation that
// stopped halfway.
Renderer::~Renderer() {
  for (auto& [key, c] : _textures) Release(c);
  if (_white) SDL_DestroyTexture(_white);
  if (_target) SDL_DestroyTexture(_target);
  if (_capture) SDL_DestroyTexture(_capture);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
  if (_hiddenWindow) SDL_DestroyWindow(_hiddenWindow);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Renderer::Setup(std::string* error) {
  _scratch = std::make_unique<Scratch>();
  SDL_RendererInfo info{};
  // The struct starts zeroed, so a failed query leaves the name null and the flags empty, which
  // reads as "unknown" and not software.
  SDL_GetRendererInfo(_renderer, &info);
  _backend = info.name ? info.name : "unknown";
  _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || _backend == "software";
  // White times a vertex colour is that colour, so items without a picture go through the same
  // path as textured ones.
  _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!_white) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const Uint8 white[4] = {255, 255, 255, 255};
  SDL_UpdateTexture(_white, nullptr, white, 4);
  // Premultiplied blending where the renderer has it; the software one does not.
  const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // The call fails where the renderer lacks the mode, so this texture serves as the probe. The
  // answer then decides for the other textures and for the vertex colours too: both must be
  // premultiplied or neither.
  _premultiplied = SDL_SetTextureBlendMode(_white, premultiplied) == 0;
  _blendMode = _premultiplied ? premultiplied : SDL_BLENDMODE_BLEND;
  if (!_premultiplied) SDL_SetTextureBlendMode(_white, SDL_BLENDMODE_BLEND);
  return true;
}

// Follows the window's size; a resized window gets a new frame image.
bool Renderer::FitOutput(std::string* error) {
  // Offscreen the size stays as given at creation; a window is asked for its current one. On
  // failure nothing has been changed yet, so the previous layout stays in force.
  int w = _outWidth, h = _outHeight;
  if (_window && (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0)) {
    if (error) *error = SDL_GetError();
    return false;
  }
  if (w <= 0 || h <= 0) {
    if (error) *error = "an output needs a size";
    return false;
  }
  const CanvasView::PixelRect fit =
      _fitCanvas ? CanvasView::Fit(w, h) : CanvasView::PixelRect{0, 0, w, h};
  // Checked apart from the output's size, since switching the canvas fit moves the screen within
  // an output that has not changed.
  if (fit != _fit) {
    _fit = fit;
    _width = fit.width;
    _height = fit.height;
    _view = CanvasView(_width, _height);
    ++_frame;  // what was drawn before no longer stands for this output
  }
  const bool ready = _window || _target || _surface;
  if (w == _outWidth && h == _outHeight && ready) return true;
  _outWidth = w;
  _outHeight = h;
  // The kept frame belongs to the old size, so ReadPixels returns an empty image until EndFrame
  // has run again.
  _drawn = false;
  // A window is drawn straight into; a frame is kept only when someone reads it.
  if (_surface || _window) return true;
  if (_target) SDL_DestroyTexture(_target);
  _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!_target) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

void Renderer::SetFitCanvas(bool fit) {
  _fitCanvas = fit;
  // A failure is not reported: the flag is kept and applied the next time the output is fitted.
  FitOutput(nullptr);
}

void Renderer::FitWindow() {
  if (_window) FitOutput(nullptr);
}

void Renderer::BeginFrame(Color background) {
  // Has to come before StartOutput, which places the viewport from the sizes found here.
  if (_window) FitOutput(nullptr);
  ++_frame;
  // Where Tick() is called between frames, _ticks has already moved on and is left alone, so a
  // frame is not counted twice. With both at 5 it becomes 6.
  if (_ticks == _ticksAtBegin) ++_ticks;  // drawn by hand: each frame drawn is a frame passed
  _ticksAtBegin = _ticks;
  if (_window) {
    // Holds the lists of the current frame alone. Offscreen none are recorded, as the frame itself
    // can be read.
    _replay.clear();
    _replayBackground = background;
  }
  StartOutput(_target, background);
}

void Renderer::StartOutput(SDL_Texture* target, Color background) {
  // Comes first because SDL keeps viewport and clip with the render target: set earlier, they
  // would apply to the previous one.
  SDL_SetRenderTarget(_renderer, target);
  SDL_RenderSetViewport(_renderer, nullptr);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  // The background's own alpha is ignored: the output starts opaque.
  SDL_SetRenderDrawColor(_renderer, Channel(background.r), Channel(background.g),
                         Channel(background.b), 255);
  SDL_RenderClear(_renderer);
  // Drawing and clips from here on are relative to the game's screen.
  if (_fit.width != _outWidth || _fit.height != _outHeight) {
    // With a screen 600 high placed at y 100 in an output 800 high, a vertex at y 0 lands on
    // output row 100.
    const SDL_Rect screen{_fit.x, _fit.y, _fit.width, _fit.height};
    SDL_RenderSetViewport(_renderer, &screen);
  }
}

// Fills the entry's texture from the picture's pixels, in place when the size is unchanged. It
// must not be given an entry whose texture is shared, as the other users would see the new pixels.
// False when there are no pixels or no texture could be made.
bool Renderer::Upload(Cached& c, const Picture& p) {
  const PixelView px = p.Pixels();
  if (!px) return false;
  const std::size_t bytes = static_cast<std::size_t>(px.width) * px.height * 4;
  if (!c.texture || c.width != px.width || c.height != px.height) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  px.width, px.height);
    if (!c.texture) return false;
    c.width = px.width;
    c.height = px.height;
    SDL_SetTextureBlendMode(c.texture, static_cast<SDL_BlendMode>(_blendMode));
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
  }
  const std::uint8_t* data = px.rgba;
  if (_premultiplied) {
    auto& out = _scratch->pixels;
    out.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
      const unsigned a = data[i + 3];
      // Adding 127 rounds to nearest: 200 at alpha 128 is 25600, plus 127 is 25727, divided by 255
      // gives 100. Alpha 255 leaves a colour as it was and alpha 0 makes it 0.
      out[i] = static_cast<std::uint8_t>((data[i] * a + 127) / 255);
      out[i + 1] = static_cast<std::uint8_t>((data[i + 1] * a + 127) / 255);
      out[i + 2] = static_cast<std::uint8_t>((data[i + 2] * a + 127) / 255);
      out[i + 3] = static_cast<std::uint8_t>(a);
    }
    data = out.data();
  }
  // SDL copies the data during the call, so the scratch buffer is free for the next upload.
  SDL_UpdateTexture(c.texture, nullptr, data, px.width * 4);
  c.version = p.version;
  // The texture is its copy now; a pack picture is decoded again if it is ever needed.
  p.ReleasePixels();
  return true;
}

// Undoes what Texture did for the entry: takes back the count on the source, then gives up the
// texture. With two users of a shared texture the first release leaves it alive and the second
// destroys it. The entry ends up without a texture, so releasing it again does nothing.
void Renderer::Release(Cached& c) {
  if (auto source = c.uploaded.lock()) source->AddUploaded(-1);
  c.uploaded.reset();
  if (c.texture && c.content) {
    auto s = _shared.find(c.content);
    if (s != _shared.end() && s->second.texture == c.texture) {
      if (--s->second.users == 0) {
        SDL_DestroyTexture(c.texture);
        _shared.erase(s);
      }
    }
  } else if (c.texture) {
    SDL_DestroyTexture(c.texture);
  }
  c.texture = nullptr;
  c.content = 0;
}

// Expects an entry without a texture, since a match overwrites the pointer. The source's address
// is the key, and content is set only when the entry takes part in sharing, which is how Release
// knows whom to count.
bool Renderer::UploadShared(Cached& c, const std::shared_ptr<const Picture>& p) {
  // Pictures of one source have the same pixels: they are known apart without decoding.
  std::uint64_t key = reinterpret_cast<std::uintptr_t>(p->source.get());
  if (key == 0) return Upload(c, *p);
  auto s = _shared.find(key);
  if (s != _shared.end()) {
    // The weak pointer is null once the old source is gone, so a new source at the same address
    // does not get the old picture.
    if (s->second.source.lock() != p->source)
      return Upload(c, *p);  // cannot tell it is the same: a texture of its own
    ++s->second.users;
    p->ReleasePixels();  // decoded for culling perhaps; the shared texture is the copy
    c.texture = s->second.texture;
    c.content = key;
    c.width = s->second.width;
    c.height = s->second.height;
    c.version = p->version;
    return true;
  }
  // On failure nothing is entered in _shared, so a later attempt starts clean.
  if (!Upload(c, *p)) return false;
  _shared[key] = Shared{c.texture, 1, p->source, c.width, c.height};
  c.content = key;
  return true;
}

// Returns the texture to draw with, uploading it if it is new or its version moved on; null means
// the item is skipped. The renderer keeps ownership, and a later ForgetUnused may destroy it.
SDL_Texture* Renderer::Texture(const std::shared_ptr<const Picture>& picture) {
  if (!picture) return _white;
  auto [it, fresh] = _textures.try_emplace(picture.get());
  Cached& c = it->second;
  // The same address may come back for a new picture once the old one is gone.
  const bool same = !fresh && c.picture.lock() == picture;
  if (!same || c.version != picture->version) {
    // After a version change an entry with its own texture keeps it, so Upload can overwrite it in
    // place.
    if (!same || c.content) Release(c);  // a shared texture is never written over
    c.picture = picture;
    // Counted before its pixels are let go, so a decoding ahead sees it is not needed.
    if (picture->source && c.uploaded.expired()) {
      picture->source->AddUploaded(1);
      c.uploaded = picture->source;
    }
    // Pack pictures never change; pictures made at run time do, so they keep their own.
    const bool shareable = picture->source && picture->version == 0;
    if (!(shareable && !c.texture ? UploadShared(c, picture) : Upload(c, *picture))) {
      Release(c);
      // With the entry gone, the next draw tries again; _refused keeps those repeats from logging
      // the same name each frame.
      _textures.erase(it);
      // A file that fails to decode has said so already.
      if (picture->source && !picture->Pixels()) return nullptr;
      picture->ReleasePixels();
      const std::string name = picture->path.empty() ? "a picture made at run time" : picture->path;
      if (_refused.insert(name).second)
        Log::Warning(
            fmt::format("drawing: {}: the renderer cannot take this {}x{} picture ({}); "
                        "not drawn",
                        name, picture->width, picture->height, SDL_GetError()));
      return nullptr;
    }
  }
  c.usedInTick = _ticks;
  return c.texture;
}

void Renderer::Draw(const DrawList& list) {
  // A copy, so the frame can be repeated whatever the caller does with its list afterwards.
  if (_window) _replay.push_back(list);
  DrawInto(list);
}

void Renderer::DrawInto(const DrawList& list) {
  if (list.items.empty()) return;
  auto& verts = _scratch->vertices;
  verts.resize(list.vertices.size());
  const float h = static_cast<float>(_height);
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    const DrawVertex& v = list.vertices[i];
    SDL_Vertex& o = verts[i];
    // Lists have y up and SDL has y down: on a screen 600 high, y 10 becomes 590. The game
    // screen's height is used because the viewport starts at that screen's top.
    o.position = {v.position.x, h - v.position.y};
    o.tex_coord = {v.uv.x, v.uv.y};
    const float a = Clamp01(v.color.a);
    // Vertex colours have to match the textures: red 1 at alpha 0.5 is sent as 128, 128. Left at
    // 255, translucent items would come out too bright.
    const float k = _premultiplied ? a : 1.0f;
    o.color = {Channel(v.color.r * k), Channel(v.color.g * k), Channel(v.color.b * k), Channel(a)};
  }
  // A negative clip means none. Starting at -2 makes a first item with -1 still set the state.
  int clip = -2;
  for (const DrawItem& item : list.items) {
    if (item.indexCount <= 0) continue;
    if (item.clip != clip) {
      clip = item.clip;
      if (clip < 0) {
        SDL_RenderSetClipRect(_renderer, nullptr);
      } else {
        const ClipRect& c = list.clips[clip];
        // Rounded outwards so partly covered pixels stay. The flip makes top the smaller y: with
        // height 600, a top of 500.5 gives 99 and a bottom of 100.2 gives 500.
        const int x0 = static_cast<int>(std::floor(c.left)),
                  x1 = static_cast<int>(std::ceil(c.right));
        const int y0 = static_cast<int>(std::floor(h - c.top)),
                  y1 = static_cast<int>(std::ceil(h - c.bottom));
        if (x1 <= x0 || y1 <= y0) continue;  // clipped away whole
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(_renderer, &r);
      }
    }
    // An item with the same clip as the one before skips the block above, so an empty clip is
    // tested here as well.
    if (clip >= 0 && list.clips[clip].Empty()) continue;
    SDL_Texture* texture = Texture(item.picture);
    if (!texture) continue;
    // SDL's software triangle filler reads past the end of large scaled-down textures
    // (SDL 2.26); its copy path does not, so rectangles go that way there.
    SDL_SetTextureBlendMode(texture, item.opaque ? SDL_BLENDMODE_NONE
                                                 : static_cast<SDL_BlendMode>(_blendMode));
    if (_software && CopyRectangle(texture, list, item)) continue;
    // Indices count from the start of the list's vertices, so the whole array is passed for each
    // item.
    SDL_RenderGeometry(_renderer, texture, verts.data(), static_cast<int>(verts.size()),
                       list.indices.data() + item.firstIndex, item.indexCount);
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
}

// True means the item is dealt with, even when there was nothing to draw; false sends the caller
// on to the triangles. To qualify, an item needs four distinct corners, one colour, a uv box with
// a corner at each end, and square angles.
bool Renderer::CopyRectangle(SDL_Texture* texture, const DrawList& list, const DrawItem& item) {
  if (item.indexCount != 6) return false;
  const auto& verts = _scratch->vertices;
  const int* idx = list.indices.data() + item.firstIndex;
  int corner[4] = {-1, -1, -1, -1};
  int count = 0;
  // Gathers the distinct corners: 0 1 2 0 2 3 gives 0 1 2 3. A fifth one, or fewer than four, is
  // no rectangle.
  for (int k = 0; k < 6; ++k) {
    bool seen = false;
    for (int c = 0; c < count; ++c) seen = seen || corner[c] == idx[k];
    if (seen) continue;
    if (count == 4) return false;
    corner[count++] = idx[k];
  }
  if (count != 4) return false;
  float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
  for (int c : corner) {
    const SDL_FPoint& t = verts[c].tex_coord;
    u0 = std::min(u0, t.x), u1 = std::max(u1, t.x), v0 = std::min(v0, t.y), v1 = std::max(v1, t.y);
  }
  // An item whose corners share one texture coordinate has no uv box to orient it by, and stays
  // with the triangles.
  if (u1 <= u0 || v1 <= v0) return false;
  // The corners by texture coordinate: a rectangle has one at each corner of the uv box.
  const SDL_Vertex* at[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  for (int c : corner) {
    const SDL_Vertex& v = verts[c];
    const bool right = std::abs(v.tex_coord.x - u1) < 1e-6f,
               left = std::abs(v.tex_coord.x - u0) < 1e-6f;
    const bool bottom = std::abs(v.tex_coord.y - v1) < 1e-6f,
               top = std::abs(v.tex_coord.y - v0) < 1e-6f;
    // Equal flags mean the corner lies on neither side or on both, so it has no single place in
    // the box.
    if (right == left || bottom == top) return false;
    at[right][bottom] = &v;
    // A copy is tinted as a whole, so a gradient across the corners cannot be drawn this way.
    if (std::memcmp(&v.color, &verts[corner[0]].color, sizeof v.color) != 0) return false;
  }
  // Two corners with the same texture coordinate fill one slot twice and leave another empty.
  if (!at[0][0] || !at[1][0] || !at[0][1] || !at[1][1]) return false;
  const SDL_FPoint p = at[0][0]->position;
  const float ex = at[1][0]->position.x - p.x, ey = at[1][0]->position.y - p.y;
  const float fx = at[0][1]->position.x - p.x, fy = at[0][1]->position.y - p.y;
  const float w = std::hypot(ex, ey), h = std::hypot(fx, fy);
  if (w < 1e-3f || h < 1e-3f) return true;  // nothing to see
  // The dot product of the edges grows with their lengths, so the limit does too: 100 by 50 allows
  // 5.01, an angle about 0.06 degrees off square.
  const float tolerance = 1e-3f * w * h + 0.01f;
  const SDL_FPoint q = at[1][1]->position;
  if (std::abs(ex * fx + ey * fy) > tolerance || std::abs(q.x - (p.x + ex + fx)) > 0.05f ||
      std::abs(q.y - (p.y + ey + fy)) > 0.05f)
    return false;  // skewed
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // Back to whole texels: 0.25 to 0.5 of a texture 256 wide is 64 to 128.
  const int sx0 = static_cast<int>(std::lround(u0 * tw)),
            sx1 = static_cast<int>(std::lround(u1 * tw));
  const int sy0 = static_cast<int>(std::lround(v0 * th)),
            sy1 = static_cast<int>(std::lround(v1 * th));
  if (sx1 <= sx0 || sy1 <= sy0) return true;
  const SDL_Rect source{sx0, sy0, sx1 - sx0, sy1 - sy0};
  // SDL turns the copy about its centre, so dest is the unturned box around the middle of the
  // item. With p at (100, 0), e (0, 40) and f (-20, 0), the centre is (90, 20), dest is 40 by 20
  // at (70, 10) and the angle 90.
  const float cx = p.x + (ex + fx) / 2, cy = p.y + (ey + fy) / 2;
  const SDL_FRect dest{cx - w / 2, cy - h / 2, w, h};
  const SDL_FPoint centre{w / 2, h / 2};
  const double angle = std::atan2(ey, ex) * 180.0 / M_PI;
  // The picture's down edge turned the other way round is a mirror image.
  const SDL_RendererFlip flip = ex * fy - ey * fx < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  const SDL_Color& colour = at[0][0]->color;
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(texture, colour.a);
  SDL_RenderCopyExF(_renderer, texture, &source, &dest, angle, &centre, flip);
  // The tint stays with the texture, which later items may draw as triangles with colours of their
  // own, so it is put back.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void Renderer::ForgetUnused() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    // Used in tick 10, a texture is kept through tick 130 and released in tick 131. One whose
    // picture is gone goes at once, since its address may be taken by another.
    if (it->second.picture.expired() || _ticks - it->second.usedInTick > kKeepFrames) {
      Release(it->second);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Marks before it sweeps, or pictures still on screen could be released for their age. Pictures
// without a texture are not uploaded here.
void Renderer::KeepShown(const DrawList& list) {
  for (const DrawItem& item : list.items) {
    if (!item.picture) continue;
    auto it = _textures.find(item.picture.get());
    if (it != _textures.end()) it->second.usedInTick = _ticks;
  }
  ForgetUnused();
}

void Renderer::EndFrame() {
  _drawn = true;
  ForgetUnused();
  if (!_window) {
    // Nothing is presented offscreen, so the commands SDL has batched are sent off here.
    SDL_RenderFlush(_renderer);
    return;
  }
  SDL_RenderPresent(_renderer);
}

// Gives an empty image before the first finished frame and when the capture or the read fails.
Pixels Renderer::ReadPixels() {
  Pixels out;
  if (!_drawn) return out;
  SDL_Texture* from = _target;
  if (_window) {
    // What the window shows is gone once presented: the frame is drawn again, off screen.
    if (_capture && (_captureWidth != _outWidth || _captureHeight != _outHeight)) {
      SDL_DestroyTexture(_capture);
      _capture = nullptr;
    }
    if (!_capture) {
      _capture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   _outWidth, _outHeight);
      _captureWidth = _outWidth;
      _captureHeight = _outHeight;
    }
    if (!_capture) return out;
    StartOutput(_capture, _replayBackground);
    // DrawInto and not Draw, which would append to _replay while it is being walked.
    for (const DrawList& list : _replay) DrawInto(list);
    from = _capture;
  }
  // Null in the software case, where the default target already is the surface.
  if (from) SDL_SetRenderTarget(_renderer, from);
  // The viewport may still be the game's screen; widened, the read takes in the bars as well.
  SDL_RenderSetViewport(_renderer, nullptr);
  out.width = _outWidth;
  out.height = _outHeight;
  out.rgba.resize(static_cast<std::size_t>(_outWidth) * _outHeight * 4);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                           _outWidth * 4) != 0)
    out = Pixels{};
  // Otherwise later drawing would go into the capture texture and not the window.
  if (_window) SDL_SetRenderTarget(_renderer, nullptr);
  return out;
}

}  // namespace engine
