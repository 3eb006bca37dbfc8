#include "engine/runtime/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

void SetColor(SDL_Renderer* r, Color c) {
  SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

}  // namespace

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->_window = window;
  r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!r->_renderer) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!r->FitOutput(error)) return nullptr;
  return r;
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (r->_surface) r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
  if (!r->_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!r->FitOutput(error)) return nullptr;
  return r;
}

Renderer::~Renderer() {
  if (_target) SDL_DestroyTexture(_target);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

// Follows the window's size; a resized window gets a new frame image.
bool Renderer::FitOutput(std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  if (w == _width && h == _height && (_target || !_window)) return true;
  _width = w;
  _height = h;
  _view = CanvasView(w, h);
  _drawn = false;
  if (_window) {
    if (_target) SDL_DestroyTexture(_target);
    _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!_target) {
      if (error) *error = SDL_GetError();
      return false;
    }
  }
  return true;
}

void Renderer::BeginFrame(Color background) {
  if (_window) {
    FitOutput(nullptr);
    SDL_SetRenderTarget(_renderer, _target);
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  const Vec2 topLeft = _view.ToOutput({0, CanvasView::kHeight});
  const SDL_FRect canvas{topLeft.x, topLeft.y, CanvasView::kWidth * _view.Scale(),
                         CanvasView::kHeight * _view.Scale()};
  SetColor(_renderer, background);
  SDL_RenderFillRectF(_renderer, &canvas);
}

void Renderer::DrawRect(Vec2 center, Vec2 size, Color color) {
  const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
  const Vec2 topLeft = _view.ToOutput({center.x - half.x, center.y + half.y});
  const SDL_FRect rect{topLeft.x, topLeft.y, 2 * half.x * _view.Scale(),
                       2 * half.y * _view.Scale()};
  // Opaque fills skip blending, which the software renderer does slowly per pixel.
  SDL_SetRenderDrawBlendMode(_renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SetColor(_renderer, color);
  SDL_RenderFillRectF(_renderer, &rect);
}

void Renderer::EndFrame() {
  _drawn = true;
  if (!_window) return;
  SDL_SetRenderTarget(_renderer, nullptr);
  SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
  SDL_RenderPresent(_renderer);
}

Pixels Renderer::ReadPixels() {
  Pixels out;
  if (!_drawn) return out;
  if (_window) SDL_SetRenderTarget(_renderer, _target);
  out.width = _width;
  out.height = _height;
  out.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                           _width * 4) != 0)
    out = Pixels{};
  if (_window) SDL_SetRenderTarget(_renderer, nullptr);
  return out;
}

}  // namespace engine
