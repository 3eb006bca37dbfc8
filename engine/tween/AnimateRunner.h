#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/IAlphaTarget.h"
#include "engine/tween/Tween.h"

namespace engine {

struct TypeInfo;
struct OperationInfo;

// One running animation of the table-driven kind (see Animate), kept as a component on the
// animated object: GetComponent<AnimateRunner>() tells whether an object is animating, and
// destroying the component stops the animation where it is. It removes itself when the
// animation ends; an object may carry several.
class AnimateRunner : public Component {
 public:
  const std::string& Operation() const { return _operation; }  // "MoveTo", "FadeFrom", ...
  Tween Motion() const { return _tween; }
  // Stops where it is and removes the component.
  void Stop();

  static void Describe(TypeBuilder<AnimateRunner>& t);

 protected:
  void OnSceneStart() override;
  void OnDestroy() override;

 private:
  friend class Animate;
  enum class Kind { Move, MoveBy, Scale, Rotate, Value, Fade, PunchScale, PunchRotation };

  void Begin();
  void Apply(float progress);
  Vec3 Read() const;
  void Write(Vec3 v);

  std::string _operation;
  Kind _kind = Kind::Move;
  bool _from = false;  // jumps to the given value at once and plays back to the current one
  bool _local = false;
  bool _begun = false;
  int _axes = 0;  // bits of x, y, z: the axes written; the others keep their value
  Vec3 _given;    // the value, amount or punch from the table
  Vec3 _start, _end;
  bool _spring = false;
  Ease _ease = Ease::OutExpo;
  // ValueTo
  float _valueFrom = 0, _valueTo = 1;
  Ref<Component> _callee;
  const TypeInfo* _calleeType = nullptr;
  const OperationInfo* _calleeOp = nullptr;
  // Fades
  float _alpha = 0;
  bool _includeChildren = true;
  std::vector<Ref<IAlphaTarget>> _fades;
  std::vector<float> _fadeStart, _fadeEnd;

  Tween _tween;
};

}  // namespace engine
