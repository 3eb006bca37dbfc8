/*
 * Turns a table of named arguments into a running animation on an object. The public calls pass an
 * operation name, a kind and a direction to Start, which reads the table through Reader, fills in
 * a freshly added AnimateRunner and drives it with a float tween from 0 to 1. The runner reads and
 * writes the object in its Begin and Apply, so its fields must be filled in before either runs.
 * Bad input costs a warning and falls back to a default; the animation still starts. Stop finds
 * the runners again as components of the object.
 */
#include "engine/tween/Animate.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Compares byte by byte without regard to case, so "easeType" matches "easetype". The size check
// comes first because std::equal walks b by the length of a and would run past a shorter b.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads a table, warning once per name about values of the wrong type.
class Reader {
 public:
  // Keeps a reference to the table, not a copy, so a Reader must not outlive the Args it was
  // given.
  Reader(const Args& args, std::string where) : _args(args), _where(std::move(where)) {}

  const std::string& Where() const { return _where; }

  std::optional<float> Number(std::string_view name) const {
    return Get<float>(name, "a number", [](const ArgValue& v) { return v.Number(); });
  }
  std::optional<bool> Bool(std::string_view name) const {
    return Get<bool>(name, "true or false", [](const ArgValue& v) { return v.Bool(); });
  }
  std::optional<Vec3> Vector(std::string_view name) const {
    return Get<Vec3>(name, "a Vec3", [](const ArgValue& v) { return v.Vector(); });
  }
  std::optional<std::string> String(std::string_view name) const {
    return Get<std::string>(name, "a name", [](const ArgValue& v) -> std::optional<std::string> {
      if (auto* s = v.String()) return *s;
      return std::nullopt;
    });
  }
  // Gives the value untyped and without a warning, for arguments that accept more than one type or
  // need their own fallback.
  const ArgValue* Raw(std::string_view name) const { return _args.Find(name); }

  // The article follows the first letter of the kind: "an int" and "an object", but "a string".
  // Reading kind[0] relies on KindName() not being empty.
  void Wrong(std::string_view name, std::string_view wanted, const ArgValue& v) const {
    const std::string_view kind = v.KindName();
    const bool vowel = std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    Log::Warning(fmt::format("{}: argument '{}' should be {}, not {} {}", _where, name, wanted,
                             vowel ? "an" : "a", kind));
  }

  // Walks the table's own entries to catch misspelt names, which the lookups by name would
  // silently treat as absent.
  void CheckNames(const std::vector<std::string_view>& accepted) const {
    for (const auto& [name, value] : _args) {
      if (std::none_of(accepted.begin(), accepted.end(),
                       [&](std::string_view a) { return SameName(a, name); })) {
        Log::Warning(fmt::format("{}: unknown argument '{}'", _where, name));
      }
    }
  }

 private:
  // Gives nullopt both for a missing name, silently, and for a value of the wrong type, after a
  // warning, so callers cover both with value_or. Types are strict: "isLocal" set to 1 is an int,
  // not a bool, and gets the warning.
  template <class T, class F>
  std::optional<T> Get(std::string_view name, std::string_view wanted, F read) const {
    const ArgValue* v = _args.Find(name);
    if (!v) return std::nullopt;
    if (auto r = read(*v)) return r;
    Wrong(name, wanted, *v);
    return std::nullopt;
  }

  const Args& _args;
  std::string _where;
};

// "easeOutExpo", "OutExpo", "linear", "spring"; false when unknown.
bool EaseByName(std::string_view name, bool& spring, Ease& ease) {
  // Spring is a curve of the runner and has no entry in Ease, so it is matched before the registry
  // is asked.
  if (SameName(name, "spring")) {
    spring = true;
    return true;
  }
  // The registered names lack the prefix, so "easeOutExpo" becomes "OutExpo". A bare "ease" is
  // left as it is and ends up unknown.
  if (name.size() > 4 && SameName(name.substr(0, 4), "ease")) name.remove_prefix(4);
  const EnumInfo* names = TypeRegistry::FindEnum(typeid(Ease));
  if (!names) return false;
  for (const auto& [n, v] : names->values) {
    if (SameName(n, name)) {
      spring = false;
      ease = static_cast<Ease>(v);
      return true;
    }
  }
  return false;
}

// The whole value and/or single axes.
void ReadAxes(const Reader& r, std::string_view whole, Vec3& given, int& axes) {
  // The whole value is read first so that single axes can override it: position (1, 2, 3) with y 5
  // gives (1, 5, 3) and axes 7, while y 5 alone sets just bit 1, axes 2.
  if (auto v = r.Vector(whole)) {
    given = *v;
    axes = 7;
  }
  const char* names[] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    if (auto n = r.Number(names[a])) {
      (a == 0 ? given.x : (a == 1 ? given.y : given.z)) = *n;
      axes |= 1 << a;
    }
  }
}

}  // namespace

// The order matters: the table is read into the runner, then a From animation begins, and the
// tween comes last because its callbacks use the filled-in runner. The returned runner destroys
// itself on completion, so the reference must not be used after that.
AnimateRunner& Animate::Start(SceneObject& target, const char* operation, AnimateRunner::Kind kind,
                              bool from, const Args& args) {
  const Reader r(args, fmt::format("older tween {} on '{}'", operation, target.Name()));
  auto& runner = target.AddComponent<AnimateRunner>();
  runner._operation = operation;
  runner._kind = kind;
  runner._from = from;

  // Negative values become 0. A string given for "time" warns and counts as 1.
  const float time = std::max(r.Number("time").value_or(1.0f), 0.0f);
  const float delay = std::max(r.Number("delay").value_or(0.0f), 0.0f);
  // Read raw because an Ease and a name are both accepted. A failed lookup writes neither output,
  // so the runner keeps its default ease.
  if (const ArgValue* e = r.Raw("easetype")) {
    if (auto ease = e->AsEase()) {
      runner._ease = *ease;
    } else if (const std::string* name = e->String()) {
      if (!EaseByName(*name, runner._spring, runner._ease))
        Log::Warning(fmt::format("{}: unknown ease '{}'", r.Where(), *name));
    } else {
      r.Wrong("easetype", "an ease name", *e);
    }
  }
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  // An unknown loop type warns and plays once, since loops and loopType keep their initial values.
  if (auto l = r.String("looptype")) {
    if (SameName(*l, "loop"))
      loops = -1;
    else if (SameName(*l, "pingpong"))
      loops = -1, loopType = LoopType::Yoyo;
    else if (!SameName(*l, "none"))
      Log::Warning(fmt::format("{}: unknown loop type '{}'", r.Where(), *l));
  }
  const bool realTime = r.Bool("ignoretimescale").value_or(false);

  const std::initializer_list<std::string_view> common = {"time", "delay", "easetype", "looptype",
                                                          "ignoretimescale"};
  // Warns about names that are neither common nor in the list of the case. An argument newly read
  // in a case must be added to its list too, or correct tables would draw the warning.
  auto accept = [&](std::initializer_list<std::string_view> more) {
    std::vector<std::string_view> all(common);
    all.insert(all.end(), more);
    r.CheckNames(all);
  };

  switch (kind) {
    case AnimateRunner::Kind::Move:
    case AnimateRunner::Kind::Scale:
    case AnimateRunner::Kind::Rotate: {
      const char* whole = kind == AnimateRunner::Kind::Move
                              ? "position"
                              : (kind == AnimateRunner::Kind::Scale ? "scale" : "rotation");
      ReadAxes(r, whole, runner._given, runner._axes);
      // The runner reads and writes scale only as local scale, so "isLocal" has no meaning there
      // and is reported as unknown.
      if (kind != AnimateRunner::Kind::Scale) {
        runner._local = r.Bool("islocal").value_or(false);
        accept({"x", "y", "z", whole, "islocal"});
      } else {
        accept({"x", "y", "z", whole});
      }
      break;
    }
    case AnimateRunner::Kind::MoveBy:
      ReadAxes(r, "amount", runner._given, runner._axes);
      runner._local = r.Bool("islocal").value_or(false);
      accept({"x", "y", "z", "amount", "islocal"});
      break;
    case AnimateRunner::Kind::PunchScale:
    case AnimateRunner::Kind::PunchRotation:
      ReadAxes(r, "amount", runner._given, runner._axes);
      // A rotation punch works on the local angles; the scale path ignores this flag.
      runner._local = true;
      accept({"x", "y", "z", "amount"});
      break;
    case AnimateRunner::Kind::Fade:
      runner._alpha = r.Number("alpha").value_or(0.0f);
      runner._includeChildren = r.Bool("includechildren").value_or(true);
      accept({"alpha", "includechildren"});
      break;
    case AnimateRunner::Kind::Value: {
      accept({"from", "to", "onupdate", "onupdatetarget"});
      auto fromValue = r.Number("from"), toValue = r.Number("to");
      if (!fromValue || !toValue)
        Log::Warning(fmt::format("{}: needs the numbers 'from' and 'to'", r.Where()));
      // A missing number still animates, from 0 or up to 1.
      runner._valueFrom = fromValue.value_or(0.0f);
      runner._valueTo = toValue.value_or(1.0f);
      SceneObject* callee = &target;
      // A value of the wrong type leaves the target itself as callee. A reference to an object
      // that is gone leaves none, and the search below is skipped.
      if (const ArgValue* t = r.Raw("onupdatetarget")) {
        if (const Ref<SceneObject>* ref = t->Object())
          callee = ref->Get();
        else
          r.Wrong("onupdatetarget", "an object", *t);
        if (!callee)
          Log::Warning(fmt::format("{}: the object in 'onupdatetarget' is gone", r.Where()));
      }
      auto name = r.String("onupdate");
      if (!name) {
        Log::Warning(fmt::format("{}: needs the operation to call in 'onupdate'", r.Where()));
      } else if (callee) {
        // Takes the first component whose operation of this name has a float argument; the same
        // name with another argument kind is passed over. The type is kept beside the operation
        // because Apply needs its fromObject to convert the component pointer.
        for (const auto& c : callee->Components()) {
          const TypeInfo* type = TypeRegistry::Of(*c);
          const OperationInfo* op = type ? type->FindOperation(*name) : nullptr;
          if (op && op->arg == ArgKind::Float) {
            runner._callee = c.get();
            runner._calleeType = type;
            runner._calleeOp = op;
            break;
          }
        }
        if (!runner._calleeOp)
          Log::Warning(fmt::format("{}: no component of '{}' has an operation '{}' taking a number",
                                   r.Where(), callee->Name(), *name));
      }
      break;
    }
  }
  // The animation runs all the same: with no axis bits set, Apply writes back what it has just
  // read. Fades and values do not use axes.
  if (runner._axes == 0 && kind != AnimateRunner::Kind::Fade && kind != AnimateRunner::Kind::Value)
    Log::Warning(fmt::format("{}: no value given to animate", r.Where()));

  // Begun now, not on the first step, so that the object already shows the given value during a
  // delay. The other animations begin in their first Apply and so start from wherever the object
  // is by then.
  if (from) runner.Begin();
  // The tween carries plain linear progress and Apply shapes it, because the spring and the
  // punches need it unshaped. Setting the ease on the tween as well would apply it twice.
  AnimateRunner* self = &runner;
  // The runner is the tween's target: destroying it stops the tween before its next step.
  runner._tween = Tweens::Float(0, 1, time, [self](float p) { self->Apply(p); })
                      .SetEase(Ease::Linear)
                      .SetDelay(delay)
                      .SetLoops(loops, loopType)
                      .SetUpdate(realTime)
                      .SetTarget(runner.Handle())
                      .OnComplete([self] { World::Destroy(*self); });
  return runner;
}

AnimateRunner& Animate::MoveTo(SceneObject& target, const Args& args) {
  return Start(target, "MoveTo", AnimateRunner::Kind::Move, false, args);
}
// Builds a small table and takes the same path, so whatever is not given keeps its default. The
// temporary table lives until the call returns, which is as long as Start reads it.
AnimateRunner& Animate::MoveTo(SceneObject& target, Vec3 position, float time) {
  return MoveTo(target, Args{{"position", position}, {"time", time}});
}
// The true marks the given value as the start, and Begin swaps the two ends accordingly.
AnimateRunner& Animate::MoveFrom(SceneObject& target, const Args& args) {
  return Start(target, "MoveFrom", AnimateRunner::Kind::Move, true, args);
}
AnimateRunner& Animate::MoveBy(SceneObject& target, const Args& args) {
  return Start(target, "MoveBy", AnimateRunner::Kind::MoveBy, false, args);
}
AnimateRunner& Animate::ScaleTo(SceneObject& target, const Args& args) {
  return Start(target, "ScaleTo", AnimateRunner::Kind::Scale, false, args);
}
AnimateRunner& Animate::ScaleTo(SceneObject& target, Vec3 scale, float time) {
  return ScaleTo(target, Args{{"scale", scale}, {"time", time}});
}
AnimateRunner& Animate::ScaleFrom(SceneObject& target, const Args& args) {
  return Start(target, "ScaleFrom", AnimateRunner::Kind::Scale, true, args);
}
AnimateRunner& Animate::RotateTo(SceneObject& target, const Args& args) {
  return Start(target, "RotateTo", AnimateRunner::Kind::Rotate, false, args);
}
AnimateRunner& Animate::RotateTo(SceneObject& target, Vec3 rotation, float time) {
  return RotateTo(target, Args{{"rotation", rotation}, {"time", time}});
}
AnimateRunner& Animate::RotateFrom(SceneObject& target, const Args& args) {
  return Start(target, "RotateFrom", AnimateRunner::Kind::Rotate, true, args);
}
AnimateRunner& Animate::ValueTo(SceneObject& target, const Args& args) {
  return Start(target, "ValueTo", AnimateRunner::Kind::Value, false, args);
}
AnimateRunner& Animate::FadeTo(SceneObject& target, const Args& args) {
  return Start(target, "FadeTo", AnimateRunner::Kind::Fade, false, args);
}
AnimateRunner& Animate::FadeTo(SceneObject& target, float alpha, float time) {
  return FadeTo(target, Args{{"alpha", alpha}, {"time", time}});
}
// With no "alpha" the targets drop to 0 at once and fade back to the alpha they had.
AnimateRunner& Animate::FadeFrom(SceneObject& target, const Args& args) {
  return Start(target, "FadeFrom", AnimateRunner::Kind::Fade, true, args);
}
AnimateRunner& Animate::PunchScale(SceneObject& target, const Args& args) {
  return Start(target, "PunchScale", AnimateRunner::Kind::PunchScale, false, args);
}
// The amount is an offset, not a goal: a scale of 1 punched by 0.5 peaks near 1.4 and comes back
// to 1.
AnimateRunner& Animate::PunchScale(SceneObject& target, Vec3 amount, float time) {
  return PunchScale(target, Args{{"amount", amount}, {"time", time}});
}
AnimateRunner& Animate::PunchRotation(SceneObject& target, const Args& args) {
  return Start(target, "PunchRotation", AnimateRunner::Kind::PunchRotation, false, args);
}
AnimateRunner& Animate::PunchRotation(SceneObject& target, Vec3 amount, float time) {
  return PunchRotation(target, Args{{"amount", amount}, {"time", time}});
}

// The pointers are gathered first, so the removals requested by Stop() do not touch the list being
// walked. Only runners still playing are counted.
int Animate::Stop(SceneObject& target, bool includeChildren) {
  std::vector<AnimateRunner*> runners;
  if (includeChildren)
    target.GetComponentsInChildren(runners, true);
  else
    runners = target.GetComponents<AnimateRunner>();
  int stopped = 0;
  for (AnimateRunner* runner : runners) {
    if (!runner->_tween.IsActive()) continue;  // ended already, on its way out
    runner->Stop();
    ++stopped;
  }
  return stopped;
}

}  // namespace engine
