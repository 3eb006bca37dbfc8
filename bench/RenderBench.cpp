// One 1080 x 1920 frame offscreen: 60 rotated, tinted pictures and 10 text blocks, drawn
// through the scene drawing and, in the same run, by bare SDL calls drawing the same
// textures. The ratio counter is our time over the bare time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kPictures = 60, kTexts = 10;

std::shared_ptr<Picture> MakePicture(int seed) {
  auto p = std::make_shared<Picture>();
  p->width = 128;
  p->height = 192;
  p->rgba.resize(128 * 192 * 4);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 128; ++x) {
      // An ellipse with a soft rim: inside is 1 at the centre and 0 on the ellipse through the
      // edge midpoints. Alpha stays full while inside is at least 0.25, then fades. At x = 120, y
      // = 96, inside is about 0.234 and alpha 239; at the corner x = 0, y = 0 it is -1, clamped to
      // 0.
      const float dx = (x - 64) / 64.0f, dy = (y - 96) / 96.0f;
      const float inside = 1 - (dx * dx + dy * dy);
      std::uint8_t* px = &p->rgba[(y * 128 + x) * 4];
      // The seed changes only red. Seeds 0 to 5 give 200 to 245; a seed above 6 would no longer
      // fit in a byte.
      px[0] = static_cast<std::uint8_t>(200 + seed * 9);
      px[1] = static_cast<std::uint8_t>(90 + y / 3);
      px[2] = static_cast<std::uint8_t>(40 + x / 2);
      px[3] = static_cast<std::uint8_t>(std::clamp(inside * 4, 0.0f, 1.0f) * 255);
    }
  return p;
}

struct Placement {
  Vec2 center;
  float degrees;
  Color tint;
  int picture;
};

// Both the scene and the bare vertices take their placement from here, so they draw the same
// pictures. They stand in rows of six, 180 units apart: i = 8 gives centre (450, 280), 136
// degrees, tint (0.92, 0.8, 0.95, 0.9) and picture 2.
Placement Place(int i) {
  return {{90.0f + static_cast<float>(i % 6) * 180, 100.0f + static_cast<float>(i / 6) * 180},
          static_cast<float>(i * 17 % 360),
          {0.6f + 0.04f * static_cast<float>(i % 10), 0.8f,
           1.0f - 0.05f * static_cast<float>(i % 7), 0.9f},
          i % 6};
}

// Found from this source file's path at compile time, so the source tree must still be there when
// the benchmark runs.
std::string FontDir() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "fonts").string();
}

// Made once: the world, the renderer, and the bare calls' vertices.
struct Bench {
  Bench() {
    Screen::SetSize(kWidth, kHeight);
    std::string why;
    renderer = Renderer::Offscreen(kWidth, kHeight, &why);
    // Leaves renderer null and the rest unbuilt; the benchmarks test renderer before they draw.
    if (!renderer) return;
    for (int i = 0; i < 6; ++i) pictures.push_back(MakePicture(i));
    SceneObject& canvas = world.ActiveScene().CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < kPictures; ++i) {
      const Placement p = Place(i);
      SceneObject& o = canvas.CreateChild("Picture");
      LayoutRect& r = o.EnsureRect();
      r.anchorMin = r.anchorMax = {0, 0};
      r.anchoredPosition = p.center;
      r.sizeDelta = {128, 192};
      o.SetLocalEulerAngles({0, 0, p.degrees});
      auto& image = o.AddComponent<Image>();
      image.sprite = pictures[p.picture];
      image.color = p.tint;
    }
    for (int i = 0; i < kTexts; ++i) {
      SceneObject& o = canvas.CreateChild("Text");
      LayoutRect& r = o.EnsureRect();
      r.anchorMin = r.anchorMax = {0, 0};
      r.anchoredPosition = {540, 150.0f + static_cast<float>(i) * 180};
      r.sizeDelta = {900, 160};
      auto& text = o.AddComponent<Text>();
      // The number at the end makes the ten strings differ, so that no block can reuse another's
      // layout.
      text.text =
          "Жили-были дед да баба, и была у них курочка Ряба. Снесла курочка яичко, "
          "не простое — золотое. " +
          std::to_string(i);
      text.fontSize = 40;
      text.color = {0.1f, 0.05f, 0.02f, 1};
    }
    world.Step(1 / 60.0f);  // lays the canvas out
    options.screenSize = {kWidth, kHeight};
    // Built here because the text quads for the bare calls are copied out of this list further
    // down.
    builder.Build(world, options, list);

    // The bare calls: one SDL_RenderGeometry per picture, corners worked out directly.
    for (int i = 0; i < kPictures; ++i) {
      const Placement p = Place(i);
      const float c = std::cos(p.degrees * kDeg2Rad), s = std::sin(p.degrees * kDeg2Rad);
      const Vec2 corner[4] = {{-64, -96}, {-64, 96}, {64, 96}, {64, -96}};
      const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      for (int k = 0; k < 4; ++k) {
        const Vec2 q = corner[k];
        // Rotates the corner about the centre with y pointing up; the vertex then flips y, since
        // SDL counts it downwards. Picture 0 is unrotated at (90, 100), so its corner (-64, -96)
        // lands at (26, 4) and is stored as (26, 1916).
        const float x = p.center.x + q.x * c - q.y * s, y = p.center.y + q.x * s + q.y * c;
        const float a = p.tint.a;
        // The tint is multiplied by its alpha: red 0.6 at alpha 0.9 becomes 137, not 153.
        bareVertices.push_back(
            {{x, kHeight - y},
             {static_cast<Uint8>(p.tint.r * a * 255), static_cast<Uint8>(p.tint.g * a * 255),
              static_cast<Uint8>(p.tint.b * a * 255), static_cast<Uint8>(a * 255)},
             {uv[k].x, uv[k].y}});
      }
      // One texture per four vertices, in the same order: Bare pairs texture i with the vertices
      // from i * 4 on.
      bareTextures.push_back(renderer->Texture(pictures[p.picture]));
    }
    // The texts' cached bitmaps, as quads.
    for (const DrawItem& item : list.items) {
      // A width of 128 marks the pictures, whose vertices were added above.
      if (!item.picture || item.picture->width == 128) continue;
      for (int k = 0; k < 4; ++k) {
        // Takes each item as one quad whose four vertices lie in a row from its first index.
        const DrawVertex& v = list.vertices[list.indices[item.firstIndex] + k];
        bareVertices.push_back(
            {{v.position.x, kHeight - v.position.y}, {255, 255, 255, 255}, {v.uv.x, v.uv.y}});
      }
      bareTextures.push_back(renderer->Texture(item.picture));
    }
  }

  void Finish() {
    // Waits for the frame to be drawn, not only queued.
    Uint8 px[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer->Handle(), &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    benchmark::DoNotOptimize(px[0]);
  }

  // The draw list is rebuilt on each call, so the measured time covers walking the scene as well
  // as drawing it.
  void Ours() {
    builder.Build(world, options, list);
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    Finish();
  }

  void Bare() {
    SDL_Renderer* r = renderer->Handle();
    // Set on each call because Ours draws through the same SDL renderer in between. Finish then
    // reads its pixel back from this target.
    SDL_SetRenderTarget(r, bareTarget());
    SDL_SetRenderDrawColor(r, 33, 20, 15, 255);
    SDL_RenderClear(r);
    // Two triangles that share the diagonal from corner 0 to corner 2; the corners must be stored
    // in order round the quad.
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < bareTextures.size(); ++i)
      SDL_RenderGeometry(r, bareTextures[i], &bareVertices[i * 4], 4, quad, 6);
    SDL_RenderFlush(r);
    Finish();
  }

  SDL_Texture* bareTarget() {
    if (!_bareTarget)
      _bareTarget = SDL_CreateTexture(renderer->Handle(), SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    return _bareTarget;
  }

  World world;
  std::unique_ptr<Renderer> renderer;
  std::vector<std::shared_ptr<Picture>> pictures;
  // Must stay above builder, which is constructed from it: members are initialised in the order
  // they are declared.
  FontCache fonts{FontDir()};
  DrawListBuilder builder{fonts};
  DrawListBuilder::Options options;
  DrawList list;
  std::vector<SDL_Vertex> bareVertices;
  std::vector<SDL_Texture*> bareTextures;
  SDL_Texture* _bareTarget = nullptr;
};

Bench& TheBench() {
  static Bench* bench = new Bench;  // kept: SDL goes down with the process
  return *bench;
}

// The middle value, so a few slow frames, such as the first Bare call that creates its target,
// hardly move the result. With an even count it takes the upper of the two: {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_RenderFrame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  const bool ours = state.range(0) == 1;
  for (auto _ : state) ours ? b.Ours() : b.Bare();
  state.SetLabel(std::string(ours ? "ours" : "bare SDL") + " on " + b.renderer->Backend());
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both, alternating frame by frame, so they see the same machine state.
void BM_RenderOverhead(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> ours, bare;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.Bare();
    const auto t1 = Clock::now();
    b.Ours();
    const auto t2 = Clock::now();
    bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ours.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    // Only our frame is reported as the iteration's time; the bare frame shows up in the counters
    // alone.
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["bare_ms"] = Median(bare);
  state.counters["ratio"] = Median(bare) > 0 ? Median(ours) / Median(bare) : 0;
  state.counters["texts_laid_out"] = static_cast<double>(b.builder.Texts().LayoutCount());
  state.SetLabel(b.renderer->Backend());
}
// The three-second minimum is counted in the reported time, so the bare frames lengthen the run
// beyond it.
BENCHMARK(BM_RenderOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
