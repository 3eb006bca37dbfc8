#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// The narrator speaks Russian only, so the voice-mute button has nothing to do elsewhere.
class MuteVoiceButtonState : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<MuteVoiceButtonState>& t);

 protected:
  void OnFrame() override;
};
