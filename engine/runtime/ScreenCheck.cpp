#include "engine/runtime/ScreenCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {

using Rule = ScreenCheck::Rule;

// A widget seen on the walk, in drawing order.
struct Widget {
  const SceneObject* object = nullptr;
  const Graphic* graphic = nullptr;
  UiRect rect;     // world (screen pixels, y up)
  UiRect shown;    // the part the masks above let through
  UiRect canvas;   // its root canvas
  float alpha = 0;  // as drawn
  bool pressable = false;
  bool blocks = false;  // catches the pointer
};

constexpr float kInf = 1e30f;
// Edges within this many screen pixels count as touching, not crossing.
constexpr float kSlack = 1.0f;
// Below this alpha a widget counts as not seen.
constexpr float kSeen = 0.02f;
// A widget at least this opaque hides what it covers whole.
constexpr float kHides = 0.9f;

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
  const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Empty(const UiRect& r) { return r.width <= 0 || r.height <= 0; }
bool Within(const UiRect& inner, const UiRect& outer, float slack) {
  return inner.XMin() >= outer.XMin() - slack && inner.YMin() >= outer.YMin() - slack &&
         inner.XMax() <= outer.XMax() + slack && inner.YMax() <= outer.YMax() + slack;
}
bool Overlap(const UiRect& a, const UiRect& b, float slack) {
  const UiRect i = Intersect(a, b);
  return i.width > slack && i.height > slack;
}
bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

bool Pressable(const SceneObject& o) {
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    const auto* h = dynamic_cast<const PointerHandler*>(c.get());
    if (!h) continue;
    if (!h->HandlesPointerEvent(PointerEventType::PointerClick) &&
        !h->HandlesPointerEvent(PointerEventType::PointerUp))
      continue;
    if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && !s->IsInteractable())
      continue;
    return true;
  }
  return false;
}

struct Walker {
  std::vector<Widget> widgets;
  UiRect canvas;

  void Visit(const SceneObject& o, const UiRect& clip) {
    if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return;
    const UiNode* node = UiRegistry::Find(o);
    Widget w;
    w.object = &o;
    w.rect = Layout::WorldRect(o);
    w.shown = Intersect(w.rect, clip);
    w.canvas = canvas;
    const Mask* mask = node && node->mask && node->mask->IsClipping() ? node->mask : nullptr;
    if (node && node->graphic) {
      // A mask that hides its own picture still catches the pointer.
      w.blocks = node->graphic->raycastTarget && CanvasGroup::AllowsRaycasts(o);
      if (!mask || mask->showMaskGraphic) {
        w.graphic = node->graphic;
        w.alpha = node->graphic->DrawColor().a * CanvasGroup::EffectiveAlpha(o);
      }
    }
    // A control whose own picture lets the pointer through cannot be pressed at all.
    const bool hittable = !node || !node->graphic || node->graphic->raycastTarget;
    w.pressable = hittable && CanvasGroup::AllowsRaycasts(o) && Pressable(o);
    if (!Empty(w.shown) && (w.graphic || w.pressable || w.blocks)) widgets.push_back(w);
    const UiRect childClip = mask ? Intersect(clip, w.rect) : clip;
    for (const auto& child : o.Children()) Visit(*child, childClip);
  }
};

std::vector<Widget> Collect(World& world) {
  std::vector<std::pair<const SceneObject*, int>> canvases;  // with its sorting order
  std::function<void(const SceneObject&)> find = [&](const SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return;
    if (const Canvas* c = o.GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) {
      if (c->IsRootCanvas()) canvases.emplace_back(&o, c->sortingOrder);
      return;
    }
    for (const auto& child : o.Children()) find(*child);
  };
  for (Scene* scene : world.LoadedScenes())
    for (const auto& root : scene->Roots()) find(*root);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  Walker walker;
  for (const auto& [o, order] : canvases) {
    walker.canvas = Layout::WorldRect(*o);
    walker.Visit(*o, {-kInf, -kInf, 2 * kInf, 2 * kInf});
  }
  return walker.widgets;
}

// Drawn with some alpha, on the canvas at least in part.
bool Seen(const Widget& w) {
  if (!w.graphic || w.alpha < kSeen || !Overlap(w.shown, w.canvas, 0)) return false;
  if (const auto* t = dynamic_cast<const TextGraphic*>(w.graphic)) return !t->text.empty();
  return true;
}

// Hidden whole by a nearly opaque picture drawn later that is not part of it.
bool Hidden(const std::vector<Widget>& widgets, std::size_t i) {
  const Widget& w = widgets[i];
  for (std::size_t j = i + 1; j < widgets.size(); ++j) {
    const Widget& o = widgets[j];
    if (!o.graphic || o.alpha < kHides || IsUnder(o.object, w.object)) continue;
    if (!dynamic_cast<const Image*>(o.graphic)) continue;
    if (Within(w.shown, o.shown, kSlack)) return true;
  }
  return false;
}

std::string Quote(const std::string& text) {
  std::string s;
  for (char c : text) s += c == '\n' ? ' ' : c;
  constexpr std::size_t kMax = 40;
  if (s.size() > kMax) {
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s = s.substr(0, cut) + "...";
  }
  return "\"" + s + "\"";
}

double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == 0xA0; }
// A line may end after these inside a run of letters.
bool BreaksAfter(char32_t c) {
  return IsSpace(c) || c == '-' || c == 0x2010 || c == 0x2013 || c == 0x2014 || c == '/' ||
         c == 0xAD;
}

// What lies between two glyphs in the source text, markup tags left out.
std::string Between(const std::string& text, int from, int to) {
  std::string out;
  bool inTag = false;
  for (int i = std::max(0, from); i < to && i < static_cast<int>(text.size()); ++i) {
    const char c = text[i];
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

class TextCheck {
 public:
  TextCheck(const Widget& w, const TextGraphic& t, const Pixels& frame, FontCache& fonts,
            bool rich)
      : _w(w), _t(t), _frame(frame), _fonts(fonts), _rich(rich) {}

  void Run(ScreenCheck::Result& out) {
    const SceneObject& o = *_w.object;
    const UiRect local = Layout::LocalRect(o);
    if (local.width <= 0 || local.height <= 0) return;
    TextStyle style = _t.Style();
    style.color = _t.DrawColor();
    style.color.a = 1;
    const TextLayout layout(_t.text, style, local.Size(), _fonts);
    if (layout.Glyphs().empty()) return;
    const std::string path = o.Path();
    CheckBreaks(layout, path, out);

    const auto corners = Layout::WorldCorners(o);
    const Vec2 right{corners[3].x - corners[0].x, corners[3].y - corners[0].y};
    const Vec2 up{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
    // Turned texts are not measured against the frame.
    if (std::abs(right.y) > 0.5f || std::abs(up.x) > 0.5f || right.x <= 0 || up.y <= 0) return;
    _scale = right.x / local.width;
    _left = corners[1].x;
    _topFromTop = static_cast<float>(_frame.height) - corners[1].y;

    const TextBitmap ink = TextRasterizer::Rasterize(layout, _scale, nullptr, _fonts);
    if (!ink.picture) return;
    CheckFit(ink, local, path, out);
    CheckContrast(layout, ink, path, out);
  }

 private:
  void CheckBreaks(const TextLayout& layout, const std::string& path,
                   ScreenCheck::Result& out) const {
    const auto& glyphs = layout.Glyphs();
    const auto& lines = layout.Lines();
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const TextLine& prev = lines[i - 1];
      const TextLine& line = lines[i];
      if (prev.count == 0 || line.count == 0) continue;
      const LaidGlyph& a = glyphs[prev.first + prev.count - 1];
      const LaidGlyph& b = glyphs[line.first];
      if (BreaksAfter(a.code) || IsSpace(b.code)) continue;
      const std::string gap = Between(_t.text, a.source + Utf8Length(a.code), b.source);
      if (std::any_of(gap.begin(), gap.end(),
                      [](char c) { return c == ' ' || c == '\n' || c == '\t'; }) ||
          (_rich && _t.text.find("<br", a.source) < static_cast<std::size_t>(b.source)))
        continue;
      // The word the break cut, for the report.
      std::string word;
      for (int g = prev.first + prev.count - 1;
           g >= prev.first && !BreaksAfter(glyphs[g].code); --g)
        word.insert(0, _t.text.substr(glyphs[g].source, Utf8Length(glyphs[g].code)));
      out.findings.push_back(
          {Rule::WordBreak, path,
           fmt::format("{}: a line breaks inside a word (after \"{}\") in {}", path, word,
                       Quote(_t.text))});
      return;
    }
  }

  // The ink must lie in the rectangle: a line past its bottom is cut off or spills over.
  void CheckFit(const TextBitmap& ink, const UiRect& local, const std::string& path,
                ScreenCheck::Result& out) const {
    const Picture& p = *ink.picture;
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] > 96) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return;
    const float slack = kSlack / _scale;
    const float left = ink.area.x + x0 / _scale, right = ink.area.x + (x1 + 1) / _scale;
    const float top = ink.area.y + y0 / _scale, bottom = ink.area.y + (y1 + 1) / _scale;
    if (left >= -slack && top >= -slack && right <= local.width + slack &&
        bottom <= local.height + slack)
      return;
    out.findings.push_back(
        {Rule::Fit, path,
         fmt::format("{}: {} does not fit its {:.0f}x{:.0f} rectangle: its glyphs reach "
                     "{:.0f}..{:.0f} across and {:.0f}..{:.0f} down",
                     path, Quote(_t.text), local.width, local.height, left, right, top,
                     bottom)});
  }

  void CheckContrast(const TextLayout& layout, const TextBitmap& ink, const std::string& path,
                     ScreenCheck::Result& out) const {
    const Picture& p = *ink.picture;
    const int inkX = static_cast<int>(std::lround(ink.area.x * _scale));
    const int inkY = static_cast<int>(std::lround(ink.area.y * _scale));
    // Glyph pixels, grown by two pixels for their soft edges and the drawn copy's rounding.
    auto inked = [&](int fx, int fy) {
      constexpr int kGrow = 2;
      for (int dy = -kGrow; dy <= kGrow; ++dy)
        for (int dx = -kGrow; dx <= kGrow; ++dx) {
          const int x = fx + dx - inkX, y = fy + dy - inkY;
          if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
          if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] > 8) return true;
        }
      return false;
    };
    const float alpha = _w.alpha;
    std::vector<double> ratios;
    float smallest = kInf;
    for (const LaidGlyph& g : layout.Glyphs()) {
      smallest = std::min(smallest, g.size);
      const double a = std::clamp(static_cast<double>(g.color.a * alpha), 0.0, 1.0);
      // The glyph's cell in the box's own pixels, then cut to what the masks show.
      const int bx0 = static_cast<int>(std::floor(g.box.x * _scale));
      const int bx1 = static_cast<int>(std::ceil(g.box.Right() * _scale));
      const int by0 = static_cast<int>(std::floor(g.box.y * _scale));
      const int by1 = static_cast<int>(std::ceil(g.box.Bottom() * _scale));
      for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx) {
          const float sx = _left + bx + 0.5f;
          const float syUp = static_cast<float>(_frame.height) - (_topFromTop + by + 0.5f);
          if (!_w.shown.Contains({sx, syUp})) continue;
          const int fx = static_cast<int>(std::floor(sx));
          const int fy = static_cast<int>(std::floor(_topFromTop + by));
          if (fx < 0 || fy < 0 || fx >= _frame.width || fy >= _frame.height) continue;
          if (inked(bx, by)) continue;
          const std::uint8_t* px =
              &_frame.rgba[(static_cast<std::size_t>(fy) * _frame.width + fx) * 4];
          const double br = px[0] / 255.0, bg = px[1] / 255.0, bb = px[2] / 255.0;
          const double fr = a * g.color.r + (1 - a) * br, fg = a * g.color.g + (1 - a) * bg,
                       fb = a * g.color.b + (1 - a) * bb;
          ratios.push_back(ScreenCheck::Ratio(ScreenCheck::Luminance(fr, fg, fb),
                                              ScreenCheck::Luminance(br, bg, bb)));
        }
    }
    if (ratios.empty()) return;
    const std::size_t at = ratios.size() / 20;
    std::nth_element(ratios.begin(), ratios.begin() + at, ratios.end());
    const double ratio = ratios[at];
    const double needed =
        smallest < ScreenCheck::kBodyTextSize ? ScreenCheck::kBodyTextRatio
                                              : ScreenCheck::kLargeTextRatio;
    out.contrasts.push_back({path, _t.text, ratio, needed});
    if (ratio < needed)
      out.findings.push_back(
          {Rule::Contrast, path,
           fmt::format("{}: {} has contrast {:.2f}:1 with what is drawn behind it, below "
                       "{:.1f}:1",
                       path, Quote(_t.text), ratio, needed)});
  }

  const Widget& _w;
  const TextGraphic& _t;
  const Pixels& _frame;
  FontCache& _fonts;
  bool _rich;
  float _scale = 1, _left = 0, _topFromTop = 0;
};

}  // namespace

double ScreenCheck::Luminance(double r, double g, double b) {
  return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}

double ScreenCheck::Ratio(double l1, double l2) {
  if (l1 < l2) std::swap(l1, l2);
  return (l1 + 0.05) / (l2 + 0.05);
}

// A scrolled area or a text: a large surface rather than a button.
bool Content(const SceneObject& o) {
  return o.GetComponent<ScrollRect>() || o.GetComponent<ScrollSnap>() ||
         o.GetComponent<TextGraphic>();
}

// A layer over the whole canvas that takes the pointer: a screen's ground, the dim behind a
// dialog, a loading veil.
bool Layer(const Widget& w) { return w.blocks && Within(w.canvas, w.shown, kSlack); }

ScreenCheck::Result ScreenCheck::Run(World& world, const Pixels& frame, FontCache& fonts) {
  Result out;
  const std::vector<Widget> widgets = Collect(world);
  // What lies under a later layer over the whole canvas belongs to a screen behind this one
  // (dimmed behind a dialog, or hidden): only the screen on top is looked at.
  std::vector<bool> hidden(widgets.size());
  bool veiled = false;
  for (std::size_t i = widgets.size(); i-- > 0;) {
    hidden[i] = veiled || Hidden(widgets, i);
    if (Layer(widgets[i])) veiled = true;
  }

  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const Widget& w = widgets[i];
    if (hidden[i]) continue;
    const std::string path = w.object->Path();
    if (Seen(w)) {
      // Partly off the canvas. Pictures that neither take the pointer nor carry words (a
      // sky's glows and clouds, a backdrop) may run past the edge.
      const bool backdrop = Within(w.canvas, w.shown, kSlack) ||
                            (!w.blocks && !w.pressable && dynamic_cast<const Image*>(w.graphic));
      if (!backdrop && Overlap(w.shown, w.canvas, 0) && !Within(w.shown, w.canvas, kSlack))
        out.findings.push_back(
            {Rule::OffCanvas, path,
             fmt::format("{}: lies partly outside the canvas: ({:.0f} {:.0f})-({:.0f} {:.0f}) "
                         "on a canvas of ({:.0f} {:.0f})-({:.0f} {:.0f})",
                         path, w.shown.XMin(), w.shown.YMin(), w.shown.XMax(), w.shown.YMax(),
                         w.canvas.XMin(), w.canvas.YMin(), w.canvas.XMax(), w.canvas.YMax())});
      if (const auto* t = dynamic_cast<const TextGraphic*>(w.graphic))
        TextCheck(w, *t, frame, fonts, t->Style().richText).Run(out);
    }
    if (w.pressable && Overlap(w.shown, w.canvas, 0) && !Within(w.canvas, w.shown, kSlack)) {
      for (std::size_t j = i + 1; j < widgets.size(); ++j) {
        const Widget& o = widgets[j];
        if (!o.blocks && !o.pressable) continue;
        if (IsUnder(o.object, w.object) || IsUnder(w.object, o.object)) continue;
        if (!Overlap(w.shown, o.shown, kSlack)) continue;
        // A control the other one is drawn on, wholly inside it, takes its presses on
        // purpose (a shrunk screen that is one big way back); a control floating wholly
        // inside a scrolled area or a text leaves the rest of it to press.
        if (Within(w.shown, o.shown, kSlack) && o.pressable) continue;
        if (Within(o.shown, w.shown, kSlack) && Content(*w.object)) continue;
        out.findings.push_back(
            {Rule::Covered, path,
             fmt::format("{}: cannot be pressed where it is drawn: {} lies over it", path,
                         o.object->Path())});
        break;
      }
    }
  }
  return out;
}

}  // namespace engine
