// A bundled tale's text on the reading screen (880 units wide, 46-unit type, a 1440-unit
// window), and the same tale ten times over. First show: a fresh font and text cache set the
// text and draw its first window. Scroll: after that first window, the window moves down 24
// units a frame; the slowest frame is one that draws a new row of tiles. Whole: the text
// drawn as one bitmap, as it was before tiles, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/render/FontCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextRasterizer.h"

using namespace engine;

namespace {

constexpr float kWidth = 880, kWindow = 1440;

std::filesystem::path DataDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

std::string Tale(int times) {
  std::ifstream in(DataDir() / "texts" / "BeautyAndTheBeast.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string out;
  for (int i = 0; i < times; ++i) out += s.str() + "\n";
  return out;
}

TextStyle ReadingStyle() {
  TextStyle style = TextStyle::Of(46, false, false, 0, true, 1, true);
  style.color = {0.24f, 0.13f, 0.07f, 1};
  return style;
}

// The box as tall as its text, as the reading screen's fitter makes it.
Vec2 BoxFor(const std::string& text, FontCache& fonts) {
  return {kWidth, TextLayout(text, ReadingStyle(), {kWidth, 0}, fonts).PreferredHeight()};
}

void BM_TextFirstShow(benchmark::State& state) {
  const std::string text = Tale(static_cast<int>(state.range(0)));
  const std::string dir = (DataDir() / "fonts").string();
  Vec2 box;
  {
    FontCache fonts{dir};
    box = BoxFor(text, fonts);
  }
  std::size_t bytes = 0, quads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = std::make_unique<FontCache>(dir);
    auto cache = std::make_unique<TextCache>(*fonts);
    state.ResumeTiming();
    const TextCache::Entry& e = cache->Get({1, 1}, text, ReadingStyle(), box, 1,
                                           {0, 0, box.x, box.y}, {0, 0, kWidth, kWindow});
    benchmark::DoNotOptimize(e.shown.data());
    bytes = cache->Bytes();
    quads = e.shown.size();
    state.PauseTiming();
    cache.reset();
    fonts.reset();
    state.ResumeTiming();
  }
  state.counters["text_px_tall"] = box.y;
  state.counters["bitmap_bytes"] = static_cast<double>(bytes);
  state.counters["tiles_shown"] = static_cast<double>(quads);
}
BENCHMARK(BM_TextFirstShow)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextScroll(benchmark::State& state) {
  const std::string text = Tale(static_cast<int>(state.range(0)));
  FontCache fonts{(DataDir() / "fonts").string()};
  const Vec2 box = BoxFor(text, fonts);
  TextCache cache(fonts);
  cache.Get({1, 1}, text, ReadingStyle(), box, 1, {0, 0, box.x, box.y}, {0, 0, kWidth, kWindow});
  cache.EndFrame();
  float top = 0;
  std::size_t most = 0;
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TextCache::Entry& e = cache.Get({1, 1}, text, ReadingStyle(), box, 1,
                                          {0, 0, box.x, box.y}, {0, top, kWidth, kWindow});
    benchmark::DoNotOptimize(e.shown.data());
    cache.EndFrame();
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    most = std::max(most, cache.Bytes());
    top += 24;
    if (top + kWindow > box.y) top = 0;
  }
  state.counters["most_bytes_kept"] = static_cast<double>(most);
  state.counters["tiles_drawn"] = static_cast<double>(cache.TileCount());
  state.counters["slowest_frame_ms"] = slowest;
}
BENCHMARK(BM_TextScroll)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_TextWhole(benchmark::State& state) {
  const std::string text = Tale(static_cast<int>(state.range(0)));
  FontCache fonts{(DataDir() / "fonts").string()};
  const Vec2 box = BoxFor(text, fonts);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const TextLayout layout(text, ReadingStyle(), box, fonts);
    const TextBitmap whole = TextRasterizer::Rasterize(layout, 1, nullptr, fonts);
    bytes = whole.picture ? whole.picture->rgba.size() : 0;
    benchmark::DoNotOptimize(whole.picture.get());
  }
  state.counters["bitmap_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TextWhole)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
