#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Guard.h"
#include "engine/core/Object.h"

namespace engine {

struct TypeInfo;
struct OperationInfo;

// A call bound in data: an operation of a component (or of the scene object itself) with
// a fixed argument, or with the event's own argument when none is given.
struct Binding {
  ObjectHandle target;  // the component (or scene object) to call
  const TypeInfo* type = nullptr;
  const OperationInfo* operation = nullptr;
  bool hasArg = false;
  Arg arg;
};

class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual ArgKind DynamicArg() const = 0;  // the kind of argument the event itself carries
  std::vector<Binding> bindings;

 protected:
  void RunBindings(const Arg& dynamicArg) const;
};

template <class T>
struct EventArgKind;
template <> struct EventArgKind<float> { static constexpr ArgKind kind = ArgKind::Float; static Arg Make(float v) { return Arg::Float(v); } };
template <> struct EventArgKind<int> { static constexpr ArgKind kind = ArgKind::Int; static Arg Make(int v) { return Arg::Int(v); } };
template <> struct EventArgKind<bool> { static constexpr ArgKind kind = ArgKind::Bool; static Arg Make(bool v) { return Arg::Bool(v); } };
template <> struct EventArgKind<std::string> { static constexpr ArgKind kind = ArgKind::String; static Arg Make(const std::string& v) { return Arg::String(v); } };

// Bindings from data run first, then listeners added in code, in the order added.
template <class... A>
class Event final : public EventBase {
  static_assert(sizeof...(A) <= 1, "events carry at most one argument");

 public:
  using ListenerId = std::uint64_t;

  ListenerId AddListener(std::function<void(A...)> fn) {
    _listeners.push_back({++_nextId, std::move(fn)});
    return _nextId;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { _listeners.clear(); }
  std::size_t ListenerCount() const { return _listeners.size(); }

  void Invoke(A... args) const {
    if constexpr (sizeof...(A) == 0) {
      RunBindings(Arg{});
    } else {
      RunBindings(EventArgKind<std::decay_t<A>...>::Make(args...));
    }
    // A listener may add or remove listeners; run the ones present when the event fired.
    auto listeners = _listeners;
    for (auto& [id, fn] : listeners) RunGuarded([&] { fn(args...); });
  }

  ArgKind DynamicArg() const override {
    if constexpr (sizeof...(A) == 0) return ArgKind::None;
    else return (EventArgKind<std::decay_t<A>>::kind, ...);
  }

 private:
  std::vector<std::pair<ListenerId, std::function<void(A...)>>> _listeners;
  ListenerId _nextId = 0;
};

}  // namespace engine
