/*
 * Walks the scene tree and writes what it shows into the draw list in painting order. Build first
 * visits the scene roots, where Visit sets canvases aside in Walk; it then sorts and visits those,
 * and draws the lamp on top. Visit hands the matrix, clip and depth down to the children, while
 * the input fields found collect in Walk, so a field must be met before its text for the caret to
 * be drawn. Text bitmaps come from _texts, whose frame is ended after the last text is drawn.
 */
#include "engine/render/DrawListBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/render/ImageMesh.h"
#include "engine/render/LampIndicator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

// Lives for one Build call and borrows the caller's options and list.
struct DrawListBuilder::Walk {
  const Options* options;
  DrawList* out;
  std::vector<std::pair<const Canvas*, int>> canvases;  // with hierarchy order
  // Input fields seen on the way down, by the text they show, for their carets.
  std::vector<std::pair<const Text*, const InputField*>> fields;
};

namespace {

// The screen's night, and the stand-ins' paper figures from deep to lit.
constexpr std::array<Color, 4> kStandIns{{{0.30f, 0.16f, 0.16f, 1.0f},
                                          {0.85f, 0.55f, 0.20f, 0.9f},
                                          {0.93f, 0.80f, 0.55f, 0.9f},
                                          {0.62f, 0.30f, 0.18f, 0.9f}}};

std::array<Vec2, 4> Corners(const Affine2& m, const UiRect& r) {
  return {m.Apply({r.XMin(), r.YMin()}), m.Apply({r.XMin(), r.YMax()}),
          m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.YMin()})};
}

// The square root of the area's growth: stretching by 2 and 8 gives 4. Mirroring does not change
// it, and a flattened matrix gives 0.
float ScaleOf(const Affine2& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

// Texts are drawn into bitmaps at the screen's resolution; the scale is rounded to steps of
// about 9% so a scaling animation redraws a text a few times, not every frame.
float RasterScale(float scale) {
  // Written as a negation so that NaN is caught too; DrawText skips a scale of 0.
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  // Rounds to eighths of a power of two: 1.1 has log2 0.1375, times 8 is 1.1, rounded to 1, giving
  // 2^(1/8), about 1.09.
  return std::exp2(std::round(std::log2(scale) * 8) / 8);
}

// A soft round spot, white: colours tint it.
std::shared_ptr<Picture> Spot(int size, float hardness) {
  auto p = std::make_shared<Picture>();
  p->width = p->height = size;
  p->rgba.resize(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Full strength up to `hardness`, then falling to 0 at the rim; it must be below 1 to avoid
      // dividing by zero. With 0.3, distance 0.65 gives 0.35 / 0.7 = 0.5, squared to 0.25: alpha
      // 64.
      const float a = Clamp01((1 - d) / (1 - hardness));
      std::uint8_t* px = &p->rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<std::uint8_t>(std::lround(a * a * 255));
    }
  return p;
}

TextStyle StyleOf(const Graphic& g, TextStyle s) {
  s.color = g.DrawColor();
  s.color.a = 1;  // the alpha is applied when drawing, so fades need no new bitmap
  return s;
}

}  // namespace

// The font cache is kept by pointer and must outlive the builder. Both spots are made once and
// shared by all their quads.
DrawListBuilder::DrawListBuilder(FontCache& fonts)
    : _fonts(&fonts), _texts(fonts), _dot(Spot(32, 0.3f)), _glow(Spot(128, 0.0f)) {}

DrawListBuilder::~DrawListBuilder() = default;

void DrawListBuilder::Build(World& world, const Options& options, DrawList& out) {
  out.Clear();
  out.background = options.background;
  Walk w{&options, &out, {}, {}};
  for (Scene* scene : world.LoadedScenes())
    for (const auto& root : scene->Roots()) Visit(*root, options.outside, -1, false, 0, w);
  // The canvases were collected in hierarchy order, which a stable sort keeps for equal
  // sortingOrder.
  std::stable_sort(w.canvases.begin(), w.canvases.end(), [](const auto& a, const auto& b) {
    return a.first->sortingOrder < b.first->sortingOrder;
  });
  for (const auto& [canvas, order] : w.canvases) {
    const SceneObject& o = canvas->Owner();
    const SceneObject* parent = o.Parent();
    // Starts from the parent's world matrix, not options.outside, as Visit applies the canvas's
    // own local one. inCanvas is true, so nested canvases are drawn in place and nothing is added
    // to the vector being looped over.
    Visit(o, parent ? Affine2::World(*parent) : Affine2{}, -1, true, 0, w);
  }
  DrawLamp(w);
  _texts.EndFrame();
}

void DrawListBuilder::Visit(const SceneObject& o, const Affine2& parent, int clip, bool inCanvas,
                            int depth, Walk& w) {
  // Returning here leaves out the whole subtree, not just this object.
  if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return;
  const UiNode* node = UiRegistry::Find(o);
  if (!inCanvas) {
    if (node && node->canvas) {
      // A root canvas: drawn after everything outside canvases, in its order.
      w.canvases.emplace_back(node->canvas, static_cast<int>(w.canvases.size()));
      return;
    }
    // A canvas that is switched off hides everything below it, though its object is active.
    if (const Canvas* c = o.GetComponent<Canvas>(); c && !c->IsActiveAndEnabled()) return;
  }
  const Affine2 m = parent * Affine2::Local(o);
  // A mask that is not clipping counts as none, so its showMaskGraphic is ignored and the graphic
  // is drawn.
  const Mask* mask = node && node->mask && node->mask->IsClipping() ? node->mask : nullptr;
  const Graphic* g = node ? node->graphic : nullptr;
  if (g && (!mask || mask->showMaskGraphic)) {
    const float alpha = CanvasGroup::EffectiveAlpha(o);
    if (const auto* image = dynamic_cast<const Image*>(g)) {
      DrawImage(*image, o, m, alpha, clip, w);
    } else if (const auto* text = dynamic_cast<const Text*>(g)) {
      DrawText(*text, text->text,
               StyleOf(*text, text->Style()),
               o, m, alpha, clip, w);
    } else if (const auto* rich = dynamic_cast<const RichText*>(g)) {
      DrawText(*rich, rich->text,
               StyleOf(*rich, rich->Style()),
               o, m, alpha, clip, w);
    }
  } else if (!g && !inCanvas && w.options->standIns && o.Rect()) {
    // Colours repeat with depth: depth 5 takes entry 1 of the four.
    w.out->AddQuad(nullptr, Corners(m, Layout::LocalRect(o)), {0, 0}, {1, 1},
                   kStandIns[depth % kStandIns.size()], clip);
  }
  if (node) {
    for (const auto& c : o.Components()) {
      // Fields are noted before the children are visited, so a text below finds its field in
      // DrawText.
      if (const auto* field = dynamic_cast<const InputField*>(c.get())) {
        if (field->IsActiveAndEnabled() && field->textComponent)
          w.fields.emplace_back(field->textComponent.Get(), field);
      } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
        if (ps->IsActiveAndEnabled() && !ps->particles.empty())
          DrawParticles(*ps, m, inCanvas, CanvasGroup::EffectiveAlpha(o), clip, w);
      }
    }
  }
  // The mask narrows only the children's clip; the object's own graphic and particles were drawn
  // with the outer one.
  int childClip = clip;
  if (mask) {
    const auto c = Corners(m, Layout::LocalRect(o));
    ClipRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2 p : c) {
      r.left = std::min(r.left, p.x);
      r.right = std::max(r.right, p.x);
      r.bottom = std::min(r.bottom, p.y);
      r.top = std::max(r.top, p.y);
    }
    // Intersecting means a nested mask can only narrow: 0..100 within 50..200 leaves 50..100.
    childClip = w.out->AddClip(clip >= 0 ? w.out->clips[clip].Intersect(r) : r);
  }
  for (const auto& child : o.Children()) Visit(*child, m, childClip, inCanvas, depth + 1, w);
}

bool DrawListBuilder::Usable(const std::shared_ptr<const Picture>& p) {
  // Negative sides count as 0, and the product is taken in size_t because 40000 x 40000 x 4 would
  // overflow an int.
  const std::size_t want = static_cast<std::size_t>(std::max(p->width, 0)) *
                           static_cast<std::size_t>(std::max(p->height, 0)) * 4;
  if (p->width > 0 && p->height > 0 && p->rgba.size() == want) return true;
  if (p->source && p->width > 0 && p->height > 0) return true;  // decoded when drawn
  // A dynamic picture not written yet is simply not shown.
  if (p->path.empty() && p->width == 0 && p->height == 0 && p->rgba.empty()) return false;
  const std::string name = p->path.empty() ? fmt::format("a picture made at run time ({})",
                                                         static_cast<const void*>(p.get()))
                                           : p->path;
  // insert reports true only for a new name, so a broken picture is logged once rather than every
  // frame.
  if (_warned.insert(name).second)
    Log::Warning(fmt::format("drawing: {}: no usable pixels ({}x{}, {} bytes); not drawn", name,
                             p->width, p->height, p->rgba.size()));
  return false;
}

void DrawListBuilder::DrawImage(const Image& image, const SceneObject& o, const Affine2& m,
                                float alpha, int clip, Walk& w) {
  Color color = image.DrawColor();
  color.a *= alpha;
  // Comes before the pixel check, so an invisible image causes no warning.
  if (color.a <= 0) return;
  if (image.sprite && !Usable(image.sprite)) return;
  // Keeps its defaults unless the image is of the Filled type.
  ImageFill fill;
  if (image.type == Image::Type::Filled) {
    fill.method = image.fillMethod == Image::FillMethod::Horizontal ? ImageFill::Method::Horizontal
                  : image.fillMethod == Image::FillMethod::Vertical ? ImageFill::Method::Vertical
                                                                    : ImageFill::Method::Radial360;
    fill.origin = image.fillOrigin;
    fill.clockwise = image.fillClockwise;
    fill.amount = image.fillAmount;
  }
  const Vec2 size = image.sprite ? Vec2{static_cast<float>(image.sprite->width),
                                        static_cast<float>(image.sprite->height)}
                                 : Vec2{};
  // Scratch buffers kept as members so their memory is reused from image to image.
  _verts.clear();
  _indices.clear();
  ImageMesh::Build(Corners(m, Layout::LocalRect(o)), size, image.preserveAspect && image.sprite,
                   fill, color, _verts, _indices);
  w.out->AddTriangles(image.sprite, _verts, _indices, clip);
}

// Works in two spaces: the object's local one, y up, and the text box's, measured from the
// rectangle's top-left with y down. The cache lays out and draws in the box; `place` brings the
// results back to the screen.
void DrawListBuilder::DrawText(const Graphic& g, const std::string& text, const TextStyle& style,
                               const SceneObject& o, const Affine2& m, float alpha, int clip,
                               Walk& w) {
  // The style's alpha was set to 1 by StyleOf, so the real one is taken from the graphic.
  const float a = g.DrawColor().a * alpha;
  const UiRect r = Layout::LocalRect(o);
  const float scale = RasterScale(ScaleOf(m));
  const InputField* field = nullptr;
  for (const auto& [t, f] : w.fields)
    if (t == &g) field = f;
  // An empty text goes on only if a field shows it, for the caret.
  if (a <= 0 || scale <= 0 || (text.empty() && !field)) return;
  // A little room past the rectangle, so descenders of a tight label are not cut.
  const float margin = style.fontSize * 0.25f;
  // Font size 40 gives a margin of 10, so a 200 x 50 rectangle keeps a box from -10,-10 sized 220
  // x 70.
  const TextBox keep{-margin, -margin, r.width + 2 * margin, r.height + 2 * margin};
  // Only what the screen and the clip let through is drawn: the clip's corners in the box.
  ClipRect seen{0, 0, w.options->screenSize.x, w.options->screenSize.y};
  if (clip >= 0) seen = seen.Intersect(w.out->clips[clip]);
  TextBox visible = keep;
  if (seen.Empty()) {
    // Nothing shows, yet the cache is still asked below, because the caret needs the layout.
    visible = {};
  } else {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool ok = true;
    for (const Vec2 corner : {Vec2{seen.left, seen.bottom}, Vec2{seen.left, seen.top},
                              Vec2{seen.right, seen.top}, Vec2{seen.right, seen.bottom}}) {
      Vec2 p;
      // The box around all four corners is taken, so a turned text still gets everything in view.
      // If the matrix cannot be inverted, `visible` stays the whole kept box.
      ok = ok && m.Invert(corner, &p);
      const float bx = p.x - r.x, by = r.YMax() - p.y;
      x0 = std::min(x0, bx);
      x1 = std::max(x1, bx);
      y0 = std::min(y0, by);
      y1 = std::max(y1, by);
    }
    if (ok) visible = {x0, y0, x1 - x0, y1 - y0};
  }
  // Gets the rounded scale, while tiles are placed through the exact matrix, which makes up the
  // difference in size.
  const TextCache::Entry& e = _texts.Get(g.Handle(), text, style, r.Size(), scale, keep, visible);
  auto place = [&](const TextBox& b) {
    // Flips y: with the rectangle's top at 50, a box at y 10 of height 20 has its bottom at 30, so
    // it spans 20..40 locally.
    const UiRect local{r.x + b.x, r.YMax() - b.Bottom(), b.width, b.height};
    return Corners(m, local);
  };
  // The bitmaps already hold the text's colour, so the tint is white and carries only the alpha.
  for (const TextBitmap& tile : e.shown)
    w.out->AddQuad(tile.picture, place(tile.area), {0, 0}, {1, 1}, {1, 1, 1, a}, clip);
  if (field && field->CaretVisible()) {
    const auto& glyphs = e.layout.Glyphs();
    // The position may lie past the glyphs laid out; a value equal to their count means after the
    // last one.
    const int at = std::clamp(field->caretPosition, 0, static_cast<int>(glyphs.size()));
    TextBox caret;
    if (at < static_cast<int>(glyphs.size())) {
      caret = glyphs[at].box;
    } else if (!glyphs.empty()) {
      caret = glyphs.back().box;
      caret.x = caret.Right();
    } else {
      // Without glyphs the caret stands where the alignment would put a line: height 50, line
      // height 20 and Middle give y 15.
      const float h = _fonts->LineHeight(style.fontStyle) * style.fontSize;
      const float x = style.horizontal == HorizontalAlign::Left     ? 0
                      : style.horizontal == HorizontalAlign::Center ? r.width / 2
                                                                    : r.width;
      const float y = style.vertical == VerticalAlign::Top      ? 0
                      : style.vertical == VerticalAlign::Middle ? (r.height - h) / 2
                                                                : r.height - h;
      caret = {x, y, 0, h};
    }
    // In local units, so it scales with the text: size 50 gives 3. Half of it is then taken off x
    // to centre the caret on the glyph's edge.
    caret.width = std::max(2.0f, style.fontSize * 0.06f);
    caret.x -= caret.width / 2;
    Color c = style.color;
    c.a = a;
    w.out->AddQuad(nullptr, place(caret), {0, 0}, {1, 1}, c, clip);
  }
}

void DrawListBuilder::DrawParticles(const ParticleSystem& ps, const Affine2& m, bool inCanvas,
                                    float alpha, int clip, Walk& w) {
  const bool local = ps.simulationSpace == ParticleSystem::SimulationSpace::Local;
  // Local particles follow the object's matrix. Others hold world positions, which are screen
  // pixels inside a canvas and need the outside matrix elsewhere.
  const Affine2 to = local ? m : (inCanvas ? Affine2{} : w.options->outside);
  const float scale = ScaleOf(to);
  for (const ParticleSystem::Particle& p : ps.particles) {
    Color c = p.color;
    c.a *= alpha;
    if (c.a <= 0 || p.size <= 0) continue;
    const Vec2 at = to.Apply(p.position.XY());
    // Only the centre goes through the matrix, so the quads stay upright; size 10 at scale 2
    // reaches 10 pixels each way.
    const float h = p.size * scale / 2;
    w.out->AddQuad(
        _dot,
        {{{at.x - h, at.y - h}, {at.x - h, at.y + h}, {at.x + h, at.y + h}, {at.x + h, at.y - h}}},
        {0, 0}, {1, 1}, c, clip);
  }
}

void DrawListBuilder::DrawLamp(Walk& w) {
  if (!LampIndicator::IsLit()) return;
  const Vec2 s = w.options->screenSize;
  // On a 1080 x 1920 screen r is 129.6 and the centre lies 77.76 from the top and right edges, so
  // the glow runs about 52 pixels past both.
  const float r = std::min(s.x, s.y) * 0.12f;
  const Vec2 c{s.x - r * 0.6f, s.y - r * 0.6f};
  w.out->AddQuad(_glow,
                 {{{c.x - r, c.y - r}, {c.x - r, c.y + r}, {c.x + r, c.y + r}, {c.x + r, c.y - r}}},
                 {0, 0}, {1, 1}, {1.0f, 0.85f, 0.45f, 0.85f}, -1);
}

}  // namespace engine
