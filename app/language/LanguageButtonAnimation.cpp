/*
 * Turns pointer press and release into scale tweens on the button's object. Both start methods
 * first kill the tweens targeted at that object, so a release takes over from an unfinished
 * squeeze, and a new press during the spring-back cancels the sequence along with its closing
 * UpAnimationEnded call.
 */
#include "app/language/LanguageButtonAnimation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

bool LanguageButtonAnimation::HandlesPointerEvent(engine::PointerEventType type) const {
  return type == engine::PointerEventType::PointerDown ||
         type == engine::PointerEventType::PointerUp;
}

void LanguageButtonAnimation::OnPointerDown(const engine::PointerEvent&) { StartDownAnimation(); }

void LanguageButtonAnimation::OnPointerUp(const engine::PointerEvent&) { StartUpAnimation(); }

void LanguageButtonAnimation::StartDownAnimation() {
  // Without this a running spring-back and the squeeze would both write the scale.
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  engine::Tweens::Scale(Owner(), engine::Vec3{0.8f, 0.8f, 1}, 0.3f);
}

void LanguageButtonAnimation::StartUpAnimation() {
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  // Targeted at the object, so the callback never runs once the button is gone.
  engine::Sequence::Create()
      .SetTarget(Owner())
      .Append(engine::Tweens::Scale(Owner(), engine::Vec3{1.05f, 1.05f, 1}, 0.2f))
      .Append(engine::Tweens::Scale(Owner(), engine::Vec3{1, 1, 1}, 0.2f))
      .AppendCallback([this] { UpAnimationEnded.Invoke(); });
}

void LanguageButtonAnimation::Describe(engine::TypeBuilder<LanguageButtonAnimation>& t) {
  t.Field("UpAnimationEnded", &LanguageButtonAnimation::UpAnimationEnded);
  t.Operation("StartDownAnimation", &LanguageButtonAnimation::StartDownAnimation);
  t.Operation("StartUpAnimation", &LanguageButtonAnimation::StartUpAnimation);
}

ENGINE_REGISTER_TYPE(LanguageButtonAnimation);
