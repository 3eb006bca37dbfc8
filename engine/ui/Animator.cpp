/*
 * Moves each layer's state time forward, writes the clip's sampled values to the animator's object
 * and those below it, and calls the operations of the events passed. OnEnable picks the starting
 * states and joins the UiWorld; Advance then steps the layers in order, so a later layer
 * overwrites an earlier one on the same property. _playing runs parallel to layers by index. As
 * layers is public and can change size, Play and Advance grow _playing, and StateOf checks both
 * sizes.
 */
#include "engine/ui/Animator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

using Property = AnimationClip::Property;

// Apply walks from pass first to first + 64 at most; events of later passes in that frame are
// dropped.
constexpr int kMaxLoopsPerFrame = 64;  // events of a very short loop over a long frame

// Relies on the property's parts lying one after another from dst. Parts outside the curve's range
// keep their values: "sizeDelta.y" has first 1 and count 1, so x is left alone.
void SetParts(float* dst, const AnimationClip::Curve& c, const float* v) {
  for (int i = 0; i < c.count; ++i) dst[c.first + i] = v[i];
}

// The array follows the "rgba" order by which the clip reader numbers colour parts.
void SetColor(Color& color, const AnimationClip::Curve& c, const float* v) {
  float parts[4] = {color.r, color.g, color.b, color.a};
  SetParts(parts, c, v);
  color = {parts[0], parts[1], parts[2], parts[3]};
}

// Transform vectors are read, changed in part and set whole, so parts the curve does not name keep
// their current values. A missing CanvasGroup, Image, Text or RichText is skipped without a
// message.
void Write(SceneObject& o, const AnimationClip::Curve& c, const float* v) {
  switch (c.property) {
    case Property::LocalPosition: {
      Vec3 p = o.LocalPosition();
      SetParts(&p.x, c, v);
      o.SetLocalPosition(p);
      break;
    }
    case Property::LocalScale: {
      Vec3 s = o.LocalScale();
      SetParts(&s.x, c, v);
      o.SetLocalScale(s);
      break;
    }
    case Property::LocalEulerAngles: {
      Vec3 e = o.LocalEulerAngles();
      SetParts(&e.x, c, v);
      o.SetLocalEulerAngles(e);
      break;
    }
    case Property::AnchoredPosition:
      SetParts(&o.EnsureRect().anchoredPosition.x, c, v);
      break;
    case Property::SizeDelta:
      SetParts(&o.EnsureRect().sizeDelta.x, c, v);
      break;
    case Property::CanvasGroupAlpha:
      if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = v[0];
      break;
    case Property::ImageColor:
      if (auto* i = o.GetComponent<Image>()) SetColor(i->color, c, v);
      break;
    case Property::TextColor:
      if (auto* t = o.GetComponent<Text>()) SetColor(t->color, c, v);
      break;
    case Property::RichTextColor:
      if (auto* t = o.GetComponent<RichText>()) SetColor(t->color, c, v);
      break;
    case Property::Active:
      // Compared first, so SetActive is called on a change and not on every frame.
      if ((v[0] >= 0.5f) != o.ActiveSelf()) o.SetActive(v[0] >= 0.5f);
      break;
  }
}

// The event's argument in the form the operation takes; false when it cannot be given.
bool ArgFor(ArgKind wanted, const AnimationClip::ClipEvent& e, Arg* out) {
  // A number from a clip has kind Float but carries both f and i: 0.4 is given as 0.4 to Float, 0
  // to Int and true to Bool, which tests f. Strings are not converted to numbers, nor numbers to
  // strings.
  const Arg& a = e.arg;
  switch (wanted) {
    case ArgKind::None:
      *out = {};
      return true;
    case ArgKind::Float:
      if (a.kind == ArgKind::Bool)
        *out = Arg::Float(a.b ? 1.0f : 0.0f);
      else if (a.kind == ArgKind::Float || a.kind == ArgKind::None)
        *out = Arg::Float(a.f);
      else
        return false;
      return true;
    case ArgKind::Int:
      if (a.kind == ArgKind::Bool)
        *out = Arg::Int(a.b ? 1 : 0);
      else if (a.kind == ArgKind::Float || a.kind == ArgKind::None)
        *out = Arg::Int(a.i);
      else
        return false;
      return true;
    case ArgKind::Bool:
      if (a.kind == ArgKind::Bool)
        *out = Arg::Bool(a.b);
      else if (a.kind == ArgKind::Float || a.kind == ArgKind::None)
        *out = Arg::Bool(a.f != 0);
      else
        return false;
      return true;
    case ArgKind::String:
      if (a.kind == ArgKind::String)
        *out = Arg::String(a.s);
      else if (a.kind == ArgKind::None)
        *out = Arg::String({});
      else
        return false;
      return true;
    case ArgKind::Object:
      return false;
  }
  return false;
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("layers", &Animator::layers);
  t.Field("speed", &Animator::speed);
  t.Field("unscaledTime", &Animator::unscaledTime);
  // Bound to the one-argument form, so a clip event can call "Play" with a state name, which
  // switches layer 0.
  t.Operation("Play", &Animator::PlayState);
}
ENGINE_REGISTER_TYPE(Animator);

void Animator::OnEnable() {
  // Enabling again starts afresh: earlier states and times are dropped.
  _playing.assign(layers.size(), Playing{});
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const AnimatorLayer& layer = layers[l];
    for (std::size_t s = 0; s < layer.states.size(); ++s)
      if (layer.states[s].name == layer.defaultState) _playing[l].state = static_cast<int>(s);
    // A default name that matches nothing falls back to the first state; a layer without states
    // stays at -1 and plays nothing.
    if (_playing[l].state < 0 && !layer.states.empty()) _playing[l].state = 0;
  }
  UiWorld::Current().Add(*this);
}

void Animator::OnDisable() { UiWorld::Remove(*this); }

void Animator::Play(const std::string& state, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) {
    Log::Warning(
        fmt::format("Animator on '{}': no layer {} for state '{}'", Owner().Path(), layer, state));
    return;
  }
  const auto& states = layers[layer].states;
  for (std::size_t s = 0; s < states.size(); ++s) {
    if (states[s].name != state) continue;
    // Covers a call made before OnEnable has sized _playing.
    if (_playing.size() < layers.size()) _playing.resize(layers.size());
    // Naming the state that is already playing restarts it, and fresh lets its events at time 0
    // fire again.
    _playing[layer] = {static_cast<int>(s), 0, true};
    return;
  }
  Log::Warning(fmt::format("Animator on '{}': no state '{}'", Owner().Path(), state));
}

bool Animator::HasState(const std::string& state, int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return false;
  for (const auto& s : layers[layer].states)
    if (s.name == state) return true;
  return false;
}

// The result points into layers, so it must not be kept across a change to them.
const AnimatorState* Animator::StateOf(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(_playing.size()) ||
      layer >= static_cast<int>(layers.size()))
    return nullptr;
  const int s = _playing[layer].state;
  const auto& states = layers[layer].states;
  return s >= 0 && s < static_cast<int>(states.size()) ? &states[s] : nullptr;
}

std::string Animator::CurrentState(int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s ? s->name : std::string();
}

float Animator::StateTime(int layer) const { return StateOf(layer) ? _playing[layer].time : 0; }

// State time is not wrapped, so 3 s into a looping clip of 1.5 s gives 2.
float Animator::NormalizedTime(int layer) const {
  const AnimatorState* s = StateOf(layer);
  if (!s || !s->clip || s->clip->length <= 0) return 0;
  return _playing[layer].time / s->clip->length;
}

void Animator::Advance(float deltaTime) {
  if (_playing.size() < layers.size()) _playing.resize(layers.size());
  for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
    const AnimatorState* s = StateOf(l);
    if (!s) continue;
    const int state = _playing[l].state;
    const float from = _playing[l].time;
    // A negative product counts as 0, so time does not run backwards.
    const float to = from + std::max(0.0f, deltaTime * speed * s->speed);
    _playing[l].time = to;
    Apply(l, from, to);
    // A curve or an event may have switched the animator off; the remaining layers are then left
    // alone.
    if (!IsActiveAndEnabled()) return;
    // Unless an event played another state, the next frame goes on from here.
    if (_playing[l].state == state && _playing[l].time == to) _playing[l].fresh = false;
  }
}

void Animator::Apply(int layer, float from, float to) {
  const AnimatorState* s = StateOf(layer);
  if (!s || !s->clip) return;
  const std::shared_ptr<const AnimationClip> clip = s->clip;  // events may replace the state
  const float length = clip->length;
  const bool loop = s->loop && length > 0;
  const bool fresh = _playing[layer].fresh;
  // In a loop of 1.5 s, a time of 3.25 samples at 0.25, and exactly 1.5 samples the start. Without
  // a loop the time stops at the length.
  const float at = loop ? std::fmod(to, length) : std::min(to, length);
  float v[4];
  for (const auto& curve : clip->curves) {
    SceneObject* target = curve.path.empty() ? &Owner() : Owner().FindChild(curve.path);
    if (!target) continue;
    curve.Sample(at, v);
    Write(*target, curve, v);
  }
  // Events the time passed, in order; one at the very start fires on the first frame.
  std::vector<const AnimationClip::ClipEvent*> due;
  // Pass k shifts event times by k × length. With length 1.5, a step from 1.4 to 1.6 covers passes
  // 0 and 1, so an event at 0 falls due at 1.5. The range leaves out from and includes to, so an
  // event on a frame boundary does not fire twice; fresh includes from as well.
  if (loop) {
    const int first = static_cast<int>(std::floor(from / length));
    const int last = std::min(static_cast<int>(std::floor(to / length)), first + kMaxLoopsPerFrame);
    for (int k = first; k <= last; ++k)
      for (const auto& e : clip->events) {
        const float t = e.time + static_cast<float>(k) * length;
        if ((fresh ? t >= from : t > from) && t <= to) due.push_back(&e);
      }
  } else {
    for (const auto& e : clip->events)
      if ((fresh ? e.time >= from : e.time > from) && e.time <= to) due.push_back(&e);
  }
  // Runs after the curves are written, so operations see this frame's values. The pointers in due
  // stay valid because clip holds the asset.
  for (const AnimationClip::ClipEvent* e : due) {
    bool called = false;
    // Copied for each event, since an operation may change the component list; a Ref that gives
    // null by its turn is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : Owner().Components()) receivers.emplace_back(c.get());
    for (const auto& r : receivers) {
      Component* c = r.Get();
      const TypeInfo* type = c ? TypeRegistry::Of(*c) : nullptr;
      const OperationInfo* op = type ? type->FindOperation(e->operation) : nullptr;
      Arg arg;
      if (!op || !ArgFor(op->arg, *e, &arg)) continue;
      called = true;
      RunGuarded([&] { op->invoke(type->fromObject(c), arg); });
    }
    if (!called)
      Log::Error(
          fmt::format("Animator on '{}': clip '{}' has an event at {}s calling '{}', which "
                      "no component of the object takes",
                      Owner().Path(), clip->name, e->time, e->operation));
  }
}

}  // namespace engine
