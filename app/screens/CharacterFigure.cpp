/*
 * Animates a character card with tweens on two different objects. JumpOut moves the figure's own
 * object and records its home in startPos, while the Play and Reset methods move or turn the
 * picture and hand the tween to the caller. Loop counts and the entrance use the engine's random
 * generator; the turn, its delay and the hop height step through a fixed table instead.
 */
#include "app/screens/CharacterFigure.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Layout.h"

using engine::Tween;
using engine::Tweens;
using engine::Vec3;

void CharacterFigure::JumpOut() {
  engine::SceneObject& self = Owner();
  // Called again on the way home: home is where that jump was going, not where it got to.
  if (_jump.IsActive()) {
    _jump.Kill();
    self.SetLocalPosition(startPos);
  }
  // Read before the scatter below overwrites the position. It also comes before the group check,
  // so a figure without a usable parent simply stays at home.
  startPos = self.LocalPosition();
  const engine::SceneObject* group = self.Parent();
  if (!group || !group->Rect()) {
    engine::Log::Warning(
        fmt::format("CharacterFigure on {}: the parent has no layout rectangle", self.Path()));
    return;
  }
  const float width = engine::Layout::Size(*group).x;
  const float r = engine::Random::Value();
  // With a width of 400 and a random value of 0.25 the figure starts at x = 100. Its y and z
  // become 0 until the jump carries it back to startPos.
  self.SetLocalPosition({width * r, 0, 0});
  if (charName) charName->Owner().SetActive(false);
  const int hops = engine::Random::Range(1, 3);
  const float delay = engine::Random::Range(0.5f, 1.5f);
  // Copied to a local so that the completion handler captures the label's handle and not this; the
  // handle is tested again when the jump ends, as the label may be gone by then.
  engine::Ref<engine::RichText> name = charName;
  _jump = Tweens::LocalJump(self, startPos, 2, hops, 1.0f, false).SetDelay(delay).OnComplete([name] {
    if (name) name->Owner().SetActive(true);
  });
}

float CharacterFigure::GetNextRnd() {
  // Steps first and reads second, so a new figure begins with the second entry, 0.4568742; after
  // the last entry the index wraps from 9 to 0.
  _index = (_index + 1) % static_cast<int>(_randoms.size());
  return _randoms[_index];
}

// Doubling keeps the count even. Under yoyo looping each outward pass then has a return pass, and
// the picture ends where it began.
int CharacterFigure::RandomLoops() { return 2 * engine::Random::Range(1, 3); }

namespace {
// The picture's object, or none (with a warning) when the template left it unset.
engine::SceneObject* Picture(const CharacterFigure& f, const engine::Ref<engine::Image>& image) {
  if (image) return &image->Owner();
  engine::Log::Warning(
      fmt::format("CharacterFigure on {}: charIamge is not set", f.Owner().Path()));
  return nullptr;
}
}  // namespace

// Tilts the picture about z. Without a picture the caller gets an empty Tween, and Picture has
// already logged the reason.
Tween CharacterFigure::PlayTiltAnimation() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  return Tweens::Rotate(*p, {0, 0, 5}, 0.25f)
      .SetLoops(RandomLoops(), engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear);
}

// The same motion about x, so it tips the picture instead of rolling it.
Tween CharacterFigure::PlayTiltAnimationOtherAxe() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  return Tweens::Rotate(*p, {5, 0, 0}, 0.25f)
      .SetLoops(RandomLoops(), engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear);
}

Tween CharacterFigure::PlayRotateAnimation() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  // The calls are kept as separate statements because each GetNextRnd moves the shared index and
  // C++ does not fix the order in which arguments are evaluated. On a new figure a is 0.4568742, a
  // turn of about 13.7 around y, and b is 0.7178031, the delay.
  const float a = GetNextRnd();
  const int loops = RandomLoops();
  const float b = GetNextRnd();
  return Tweens::Rotate(*p, {0, 30 * a, 0}, 0.5f)
      .SetLoops(loops, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear)
      .SetDelay(b);
}

Tween CharacterFigure::PlayLittleJumAnimation() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  // Takes one table entry, which also shifts what the next PlayRotateAnimation reads. An entry of
  // 0.4568742 gives a y offset of about 0.046.
  const float a = GetNextRnd();
  const int loops = RandomLoops();
  return Tweens::LocalJump(*p, {0, a / 10, 0}, 0.5f, 1, 0.25f)
      .SetLoops(loops, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear);
}

Tween CharacterFigure::ResetPos() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  return Tweens::LocalMove(*p, startPos, 0.7f);
}

// Turns the picture to zero local rotation, whatever rotation it had when the scene was loaded.
Tween CharacterFigure::ResetRotation() {
  engine::SceneObject* p = Picture(*this, charIamge);
  if (!p) return {};
  return Tweens::LocalRotate(*p, {0, 0, 0}, 0.7f);
}

// Finds the parts by child name. If a child is missing its reference keeps the old value, so links
// set by hand survive.
void CharacterFigure::Init() {
  if (engine::SceneObject* image = Owner().FindChild("CharImage"))
    charIamge = image->GetComponent<engine::Image>();
  if (engine::SceneObject* name = Owner().FindChild("CharName"))
    charName = name->GetComponent<engine::RichText>();
}

// Logs ten draws, one per line, from the engine's generator that JumpOut also uses; the fixed
// table is not touched.
void CharacterFigure::sdfsdf() {
  std::string values;
  for (int i = 0; i < 10; ++i) values += fmt::format("{}\n", engine::Random::Value());
  engine::Log::Info(values);
}

void CharacterFigure::Describe(engine::TypeBuilder<CharacterFigure>& t) {
  t.Field("charIamge", &CharacterFigure::charIamge);
  t.Field("charName", &CharacterFigure::charName);
  t.Field("startPos", &CharacterFigure::startPos);
  t.Operation("JumpOut", &CharacterFigure::JumpOut);
  t.Operation("PlayTiltAnimation", &CharacterFigure::PlayTiltAnimation);
  t.Operation("PlayTiltAnimationOtherAxe", &CharacterFigure::PlayTiltAnimationOtherAxe);
  t.Operation("PlayRotateAnimation", &CharacterFigure::PlayRotateAnimation);
  t.Operation("PlayLittleJumAnimation", &CharacterFigure::PlayLittleJumAnimation);
  t.Operation("ResetPos", &CharacterFigure::ResetPos);
  t.Operation("ResetRotation", &CharacterFigure::ResetRotation);
  t.Operation("Init", &CharacterFigure::Init);
  t.Operation("sdfsdf", &CharacterFigure::sdfsdf);
}

ENGINE_REGISTER_TYPE(CharacterFigure);
