#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class World;
class SceneObject;
class Tween;
class Sequence;
class Tweens;

// Owns every tween and sequence of one world. Made on first use by Of(world); it steps them
// as a world system in the Tweens phase (game or real time per tween) and goes away with
// its world. Callers hold Tween/Sequence handles only.
//
// Tweens live in one contiguous pool with a free list; a step allocates nothing, calls no
// std::function unless the tween has a callback or a custom getter/setter, and picks the
// value kind and eased curve with switches. Slots of finished tweens are reused only after
// the update that saw them finish, so a handle never names a newer tween.
class TweenManager {
 public:
  static TweenManager& Of(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // One step of every playing tween that is not inside a sequence. The world's system
  // calls it with Time::DeltaTime() and Time::UnscaledDeltaTime().
  void Update(float deltaTime, float unscaledDeltaTime);

  // Kills every tween and sequence (those inside sequences included) whose target is
  // `target`; returns how many.
  int Kill(ObjectHandle target, bool complete = false);
  void KillAll();
  bool IsTweening(ObjectHandle target) const;
  // Tweens and sequences alive outside any sequence.
  std::size_t ActiveCount() const;

 private:
  friend class TweenHandle;
  friend class Tween;
  friend class Sequence;
  friend class Tweens;

  static constexpr std::uint32_t kNone = 0xffffffffu;
  enum class Kind : std::uint8_t { Tweener, Sequence };
  enum class State : std::uint8_t { Free, Alive, Dead };
  // Where the value is read and written.
  enum class Prop : std::uint8_t {
    Custom,    // getter/setter functions
    Pointer,   // a float the caller keeps alive
    Position,  // SceneObject world position
    LocalPosition,
    PositionAxis,  // one axis of the world position
    LocalPositionAxis,
    LocalScale,
    Euler,  // world rotation, Euler degrees
    LocalEuler,
    Anchored,  // LayoutRect::anchoredPosition
  };
  enum class Motion : std::uint8_t { Normal, Punch, Jump };
  enum Flag : std::uint16_t {
    kStarted = 1 << 0,
    kPaused = 1 << 1,
    kRealTime = 1 << 2,
    kRelative = 1 << 3,
    kFromApplied = 1 << 4,
    kNested = 1 << 5,
    kOnUpdate = 1 << 6,
    kOnComplete = 1 << 7,
    kOnKill = 1 << 8,
    kCompleteFired = 1 << 9,
    kSnapping = 1 << 10,
    kWrapAngles = 1 << 11,
    kFinishing = 1 << 12,
    kCheckRef = 1 << 13,     // ref names an object that must live for the next step
    kCheckTarget = 1 << 14,  // so does Extra::target
  };

  // What a step reads, one cache line per tween.
  struct RefBits {  // an ObjectHandle, trivially, to share storage with the pointer
    std::uint32_t index, generation;
  };
  struct alignas(64) Slot {
    union {
      float* pointer = nullptr;  // Pointer
      RefBits ref;  // the object written (scene-object props), or the target checked before
                    // each step (Custom)
    };
    ObjectHandle Ref() const { return {ref.index, ref.generation}; }
    void SetRef(ObjectHandle h) { ref = {h.index, h.generation}; }
    float position = 0;  // along its own timeline, delay included
    float duration = 0;  // one loop
    float delay = 0;
    std::int16_t loops = 1;  // -1: endless
    std::uint16_t flags = 0;
    Kind kind = Kind::Tweener;
    State state = State::Free;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    Prop prop = Prop::Custom;
    Motion motion = Motion::Normal;
    std::uint8_t dims = 1;
    std::uint8_t axis = 0;
    float start[4] = {};
    float change[4] = {};
  };
  // The rest, read rarely.
  struct Extra {
    std::uint32_t generation = 1;
    std::int32_t count = 0;  // punch vibrato, number of jumps
    float param = 0;         // punch elasticity, jump power
    float cursor = -1;       // sequences: within the current loop; -1: before its start
    std::int32_t loop = 0;   // sequences: the current loop
    ObjectHandle target;     // for kill by target
    float end[4] = {};       // until the start: the end as given (or the punch)
  };

  struct SeqStep {
    float at;
    float length;  // the child's full length, delay and loops included
    std::uint32_t child;
    std::uint32_t generation;
  };
  struct SeqCallback {
    float at;
    std::function<void()> fn;
  };
  // Callbacks, getters and the sequences' timelines, apart from the slots.
  struct Cold {
    std::function<void()> onUpdate, onComplete, onKill;
    std::vector<SeqStep> steps;  // sorted by time
    std::vector<SeqCallback> callbacks;
    float lastAt = 0;
  };
  // Contiguous runs of entries whose addresses never change, so an entry stays put while
  // its function runs and creates more tweens.
  template <class T>
  class Stable {
   public:
    T& operator[](std::uint32_t i) { return (*_chunks[i >> kBits])[i & (kSize - 1)]; }
    void Grow(std::size_t n) {
      while (_chunks.size() * kSize < n) _chunks.push_back(std::make_unique<Chunk>());
    }

   private:
    static constexpr std::uint32_t kBits = 8, kSize = 1u << kBits;
    using Chunk = std::array<T, kSize>;
    std::vector<std::unique_ptr<Chunk>> _chunks;
  };

  explicit TweenManager(World& world);
  static TweenManager* FromSerial(std::uint32_t serial);

  // Handles
  Slot* Find(const TweenHandle& h);
  const Slot* Find(const TweenHandle& h) const;
  std::uint32_t Generation(std::uint32_t index) const { return _extra[index].generation; }
  std::uint32_t Create(Kind kind);
  Tween MakeTween(std::uint32_t index) const;
  Sequence MakeSequence(std::uint32_t index) const;
  void SetFrom(std::uint32_t index, const float* start);
  void Place(std::uint32_t seq, int place, float at, const TweenHandle& child);
  void AddCallback(std::uint32_t seq, bool append, float at, std::function<void()> fn);
  void AddInterval(std::uint32_t seq, bool prepend, float seconds);
  void KillIndex(std::uint32_t index, bool complete);
  void CompleteIndex(std::uint32_t index, bool withCallbacks);
  static float FullLength(const Slot& s);

  // Stepping
  bool TargetsAlive(std::uint32_t index, Object** object) const;
  static bool WritesObject(Prop prop) { return prop != Prop::Custom && prop != Prop::Pointer; }
  void SetTarget(std::uint32_t index, ObjectHandle target);
  void SetObject(std::uint32_t index, ObjectHandle object);
  void StepTweener(std::uint32_t index, float dt, Object* object);
  void StepSequence(std::uint32_t index, float dt);
  bool Evaluate(std::uint32_t index, float position, bool atEnd, Object* object);
  void Startup(std::uint32_t index, Object* object);
  bool SeqGoto(std::uint32_t index, float position, bool fire, bool atEnd);
  bool Move(std::uint32_t index, float to, bool fire);
  bool ApplyChildren(std::uint32_t index, float to, bool forward, bool fire);
  void ChildGoto(std::uint32_t child, float local, float length, bool fire);
  bool Rewind(std::uint32_t index);
  void MarkRewound(std::uint32_t index);
  void Finish(std::uint32_t index);
  void Die(std::uint32_t index);
  void Read(std::uint32_t index, float* out, Object* object);
  void Write(std::uint32_t index, const float* v, Object* object);
  void Call(std::uint32_t index, std::function<void()> Cold::*which);
  bool Alive(std::uint32_t index) const { return _slots[index].state == State::Alive; }
  void Flush();
  void DropInactive();

  World* _world;
  std::uint32_t _serial;
  std::uint64_t _system = 0;
  std::vector<Slot> _slots;
  std::vector<Extra> _extra;
  Stable<std::function<void(const float*)>> _setters;
  Stable<std::function<void(float*)>> _getters;
  Stable<Cold> _cold;
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _active;     // not nested, in creation order
  std::vector<std::uint32_t> _graveyard;  // dead, freed after the update
  int _updating = 0;
  bool _nestedAdded = false;
};

}  // namespace engine
