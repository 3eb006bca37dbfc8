#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

// One character of a tale card: a picture ("CharImage") with a name label ("CharName").
class CharacterFigure : public engine::Component {
 public:
  engine::Ref<engine::Image> charIamge;
  engine::Ref<engine::RichText> charName;
  engine::Vec3 startPos;

  // Scatters the figure along its group's width, then hops it back home after a random
  // pause; the name is hidden while it is away.
  void JumpOut();

  // Idle animations of the picture; each yoyos back to where it began.
  engine::Tween PlayTiltAnimation();
  engine::Tween PlayTiltAnimationOtherAxe();
  engine::Tween PlayRotateAnimation();
  engine::Tween PlayLittleJumAnimation();
  engine::Tween ResetPos();
  engine::Tween ResetRotation();

  // Authoring helpers.
  void Init();
  void sdfsdf();

  static void Describe(engine::TypeBuilder<CharacterFigure>& t);

 private:
  float GetNextRnd();
  static int RandomLoops();

  // The same for every figure, so all figures idle alike.
  std::array<float, 10> _randoms = {0.732585f,  0.4568742f, 0.7178031f, 0.3147726f, 0.4665375f,
                                    0.6709852f, 0.8129108f, 0.3507016f, 0.8733932f, 0.1895418f};
  int _index = 0;
  // The entrance jump under way, if any; it is the figure's to kill.
  engine::Tween _jump;
};
