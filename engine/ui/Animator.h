#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimatorLayer.h"

namespace engine {

template <class T>
class TypeBuilder;

// Plays animation clips on the object and the objects below it, one state per layer. Each
// frame (after the frame's tweens, before the layout pass) every layer's state time advances
// by the frame time × speed × the state's speed; a looping state wraps, another holds its last
// values. Clip events that the time passes call operations, by name, of the components on the
// animator's own object. A clip path that names no object is skipped.
class Animator : public Component {
 public:
  std::vector<AnimatorLayer> layers;
  float speed = 1;
  bool unscaledTime = false;

  // Switches the layer to the state at once, from its start. An unknown state logs a
  // warning and changes nothing.
  void Play(const std::string& state, int layer = 0);
  void PlayState(const std::string& state) { Play(state, 0); }
  bool HasState(const std::string& state, int layer = 0) const;
  // Empty when the layer plays nothing.
  std::string CurrentState(int layer = 0) const;
  float StateTime(int layer = 0) const;
  // State time ÷ clip length (past 1 once a state has run through).
  float NormalizedTime(int layer = 0) const;

  // Advances every layer and writes the values; the world's system calls it.
  void Advance(float deltaTime);

  static void Describe(TypeBuilder<Animator>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;
    float time = 0;
    bool fresh = true;  // no frame applied yet: events at time 0 still fire
  };
  void Apply(int layer, float from, float to);
  const AnimatorState* StateOf(int layer) const;
  std::vector<Playing> _playing;
};

}  // namespace engine
