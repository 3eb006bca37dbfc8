/*
 * Turns the JSON text of an animation clip into an AnimationClip and samples its curves by time.
 * Load reads the file and hands the text to Parse, which builds a JsonTree and lets a ClipReader
 * walk it; the first complaint throws a SceneError, so a caller gets a whole clip or none. The
 * reader establishes what Sample relies on: a curve has at least one key, its keys stand in order
 * of time, and count says how many values a key holds.
 */
#include "engine/ui/AnimationClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using Json = JsonTree::Value;

struct PropertyName {
  std::string_view name;
  AnimationClip::Property property;
};

// Names are matched exactly. Some contain a dot themselves, so a dot alone does not mean that one
// part is picked.
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimationClip::Property::LocalPosition},
    {"localScale", AnimationClip::Property::LocalScale},
    {"localEulerAngles", AnimationClip::Property::LocalEulerAngles},
    {"anchoredPosition", AnimationClip::Property::AnchoredPosition},
    {"sizeDelta", AnimationClip::Property::SizeDelta},
    {"CanvasGroup.alpha", AnimationClip::Property::CanvasGroupAlpha},
    {"Image.color", AnimationClip::Property::ImageColor},
    {"Text.color", AnimationClip::Property::TextColor},
    {"RichText.color", AnimationClip::Property::RichTextColor},
    {"active", AnimationClip::Property::Active},
};

bool IsColor(AnimationClip::Property p) {
  return p == AnimationClip::Property::ImageColor || p == AnimationClip::Property::TextColor ||
         p == AnimationClip::Property::RichTextColor;
}

// Reads one file, naming the place of every complaint.
class ClipReader {
 public:
  // Keeps only a reference to the file name, which must outlive the reader; Parse uses the reader
  // within one expression.
  explicit ClipReader(const std::string& file) : _file(file) {}

  std::shared_ptr<AnimationClip> Read(const Json& root) {
    auto clip = std::make_shared<AnimationClip>();
    if (!root.IsObject()) Fail("", "a clip is an object with \"curves\" and \"events\"");
    Keys(root, "", {"length", "curves", "events"});
    float last = 0;
    if (const Json* curves = root.Find("curves")) {
      if (!curves->IsArray()) Fail("curves", "expected a list of curves");
      for (std::size_t i = 0; i < curves->Size(); ++i) {
        clip->curves.push_back(Curve((*curves)[i], fmt::format("curves[{}]", i)));
        // Curve() refuses an empty key list, so back() is valid, and the ordering it enforces
        // makes the last key the latest.
        last = std::max(last, clip->curves.back().keys.back().time);
      }
    }
    if (const Json* events = root.Find("events")) {
      if (!events->IsArray()) Fail("events", "expected a list of events");
      for (std::size_t i = 0; i < events->Size(); ++i) {
        clip->events.push_back(Event((*events)[i], fmt::format("events[{}]", i)));
        last = std::max(last, clip->events.back().time);
      }
      // Events may stand in any order in the file; those with equal times keep their file order.
      std::stable_sort(clip->events.begin(), clip->events.end(),
                       [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    clip->length = last;
    // A given length replaces the computed one, even when it is shorter than the last key. Without
    // it, keys up to 1.5 and an event at 2 give a length of 2.
    if (const Json* length = root.Find("length")) {
      clip->length = Number(*length, "length");
      if (!(clip->length >= 0)) Fail("length", "must not be negative");
    }
    return clip;
  }

 private:
  [[noreturn]] void Fail(const std::string& place, const std::string& reason) const {
    throw SceneError(place.empty() ? fmt::format("{}: {}", _file, reason)
                                   : fmt::format("{}: {}: {}", _file, place, reason));
  }

  void Keys(const Json& o, const std::string& place,
            std::initializer_list<std::string_view> known) {
    // Unknown keys are errors, so a misspelt optional key cannot pass as an absent one.
    for (const Json& m : o)
      if (std::find(known.begin(), known.end(), m.key) == known.end())
        Fail(place.empty() ? std::string(m.key) : place + "." + std::string(m.key), "unknown key");
  }

  float Number(const Json& v, const std::string& place) const {
    if (!v.IsNumber()) Fail(place, fmt::format("expected a number, got {}", v.Show()));
    const double d = v.AsDouble();
    if (!std::isfinite(d)) Fail(place, "not a finite number");
    return static_cast<float>(d);
  }

  AnimationClip::Curve Curve(const Json& j, const std::string& place) {
    if (!j.IsObject()) Fail(place, "a curve is an object with \"path\", \"property\" and \"keys\"");
    Keys(j, place, {"path", "property", "keys"});
    AnimationClip::Curve c;
    if (const Json* path = j.Find("path")) {
      if (!path->IsString()) Fail(place + ".path", "expected a string");
      c.path = std::string(path->text);
    }
    const Json* property = j.Find("property");
    if (!property || !property->IsString()) Fail(place + ".property", "expected a property name");
    // Resolved before the keys, because count decides how many numbers a key must carry.
    Property(std::string(property->text), place + ".property", &c);
    const Json* keys = j.Find("keys");
    if (!keys || !keys->IsArray() || keys->Size() == 0)
      Fail(place + ".keys", "expected a list of [time, value] keys");
    for (std::size_t i = 0; i < keys->Size(); ++i) {
      const std::string at = fmt::format("{}.keys[{}]", place, i);
      const Json& k = (*keys)[i];
      if (!k.IsArray() || k.Size() != 2) Fail(at, "expected [time, value]");
      AnimationClip::Key key;
      key.time = Number(k[0], at + "[0]");
      const Json& v = k[1];
      // A list must have exactly count numbers; a bare number or true/false is taken only when
      // count is 1. For sizeDelta, [10, 20] passes and 10 fails.
      if (v.IsArray()) {
        if (static_cast<int>(v.Size()) != c.count)
          Fail(at + "[1]", fmt::format("expected {} numbers, got {}", c.count, v.Size()));
        for (int p = 0; p < c.count; ++p)
          key.value[p] = Number(v[p], fmt::format("{}[1][{}]", at, p));
      } else if (c.count == 1) {
        key.value[0] = v.IsBool() ? (v.boolean ? 1.0f : 0.0f) : Number(v, at + "[1]");
      } else {
        Fail(at + "[1]", fmt::format("expected a list of {} numbers", c.count));
      }
      // Equal times pass: two keys at one time make a jump, as Sample takes the later of them from
      // that time on.
      if (!c.keys.empty() && key.time < c.keys.back().time)
        Fail(at, "keys must be in order of time");
      c.keys.push_back(key);
    }
    return c;
  }

  void Property(const std::string& name, const std::string& place, AnimationClip::Curve* c) {
    auto find = [](std::string_view n, AnimationClip::Property* out) {
      for (const PropertyName& p : kProperties)
        if (p.name == n) {
          *out = p.property;
          return true;
        }
      return false;
    };
    // The whole name is tried first, since "Image.color" would otherwise be split at its own dot.
    if (find(name, &c->property)) {
      c->first = 0;
      c->count = AnimationClip::PartsOf(c->property);
      return;
    }
    // For "Image.color.a" the last dot leaves "Image.color" and "a", index 3 in "rgba", so first
    // is 3 and count 1. "anchoredPosition.z" gives index 2, which is not below that property's 2
    // parts, and fails.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && find(std::string_view(name).substr(0, dot), &c->property)) {
      const std::string_view part = std::string_view(name).substr(dot + 1);
      const std::string_view parts = IsColor(c->property) ? "rgba" : "xyz";
      const std::size_t at = part.size() == 1 ? parts.find(part[0]) : std::string_view::npos;
      if (at != std::string_view::npos &&
          static_cast<int>(at) < AnimationClip::PartsOf(c->property)) {
        c->first = static_cast<int>(at);
        c->count = 1;
        return;
      }
    }
    Fail(place, fmt::format("unknown property '{}' (localPosition, localScale, localEulerAngles, "
                            "anchoredPosition, sizeDelta, CanvasGroup.alpha, Image.color, "
                            "Text.color, RichText.color, active; '.x' or '.a' picks one part)",
                            name));
  }

  AnimationClip::ClipEvent Event(const Json& j, const std::string& place) {
    if (!j.IsObject()) Fail(place, "an event is an object with \"time\" and \"operation\"");
    Keys(j, place, {"time", "operation", "arg"});
    AnimationClip::ClipEvent e;
    const Json* time = j.Find("time");
    if (!time) Fail(place + ".time", "missing");
    e.time = Number(*time, place + ".time");
    const Json* op = j.Find("operation");
    if (!op || !op->IsString() || op->text.empty())
      Fail(place + ".operation", "expected an operation name");
    e.operation = std::string(op->text);
    if (const Json* arg = j.Find("arg")) {
      if (arg->IsString()) {
        e.arg = Arg::String(std::string(arg->text));
      } else if (arg->IsBool()) {
        e.arg = Arg::Bool(arg->boolean);
      } else if (arg->IsNumber()) {
        // Kept as both; the operation called decides which it takes.
        e.arg = Arg::Float(Number(*arg, place + ".arg"));
        // Number() has already refused non-finite values by now. An argument of 2.6 is kept as 2.6
        // and, rounded, as 3.
        e.arg.i = static_cast<int>(std::lround(arg->AsDouble()));
      } else {
        Fail(place + ".arg", "expected a string, number or true/false");
      }
    }
    return e;
  }

  const std::string& _file;
};

}  // namespace

ENGINE_REGISTER_TYPE(AnimationClip);

// The comma expression runs the registration for its side effect and yields true; the constant is
// there so that its initialiser runs during static initialisation.
[[maybe_unused]] static const bool kClipLoader =
    (AssetDatabase::RegisterLoader(".anim.json",
                                   [](const AssetRequest& r) { return AnimationClip::Load(r); }),
     true);

// These counts also bound the animator's writes: SetParts stores count floats starting from a
// vector's x, so a count larger than the vector would write past its end.
int AnimationClip::PartsOf(Property p) {
  switch (p) {
    case Property::LocalPosition:
    case Property::LocalScale:
    case Property::LocalEulerAngles:
      return 3;
    case Property::AnchoredPosition:
    case Property::SizeDelta:
      return 2;
    case Property::ImageColor:
    case Property::TextColor:
    case Property::RichTextColor:
      return 4;
    case Property::CanvasGroupAlpha:
    case Property::Active:
      return 1;
  }
  return 1;
}

// Blends the two keys around the time; keys must not be empty. Before the first key or after the
// last, a and b are the same key, so span and f are 0. Keys of 10 at 1 s and 20 at 3 s, sampled at
// 1.5 s, give f = 0.25 and 12.5. Only the first count entries of out are written.
void AnimationClip::Curve::Sample(float time, float out[4]) const {
  // Finds the first key strictly later than the time, so where several keys share that time, a is
  // the last of them.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
  const Key& a = next == keys.begin() ? keys.front() : *(next - 1);
  const Key& b = next == keys.end() ? keys.back() : *next;
  const bool step = property == Property::Active;
  const float span = b.time - a.time;
  // Active keeps the earlier key's value until the next key. The span test also prevents a
  // division by zero.
  const float f = step || span <= 0 ? 0.0f : Clamp01((time - a.time) / span);
  for (int i = 0; i < count; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view json,
                                                    const std::string& file) {
  // The tree is a local so that it outlives the walk; the reader copies the strings it keeps.
  const JsonTree tree = JsonTree::Parse(json, file);
  return ClipReader(file).Read(tree.Root());
}

std::shared_ptr<Asset> AnimationClip::Load(const AssetRequest& request) {
  return Parse(AssetDatabase::ReadFile(request.file), request.file);
}

}  // namespace engine
