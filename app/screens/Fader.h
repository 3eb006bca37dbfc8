#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
template <class T>
class TypeBuilder;
}  // namespace engine

// Fades the canvas group on its own object in or out.
class Fader : public engine::Component {
 public:
  enum class FadeType { FadeIn = 0, FadeOut = 1 };

  // Jumps to the opposite end at once, then animates after `delay`; a time of 0 completes at
  // the next tween update.
  void Fade(FadeType fadeType, float time, float delay,
            std::function<void()> copleteAction = nullptr);

  static void Describe(engine::TypeBuilder<Fader>& t);

 private:
  // Taken from the own object on first use.
  engine::Ref<engine::CanvasGroup> canvasGroup;
};
