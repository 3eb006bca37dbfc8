#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// Squeezes the button while pressed and springs it back on release, then tells the scene.
class LanguageButtonAnimation : public engine::Component, public engine::PointerHandler {
 public:
  engine::Event<> UpAnimationEnded;

  void StartDownAnimation();
  void StartUpAnimation();

  bool HandlesPointerEvent(engine::PointerEventType type) const override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  static void Describe(engine::TypeBuilder<LanguageButtonAnimation>& t);
};
