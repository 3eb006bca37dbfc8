#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class ScrollSnap;
template <class T>
class TypeBuilder;
}  // namespace engine

// The desktop keys of the app's screens. Each key presses the first button of its list that
// a tap could press now (active, interactable, and the topmost thing where it is drawn), so a
// key does exactly what the button on screen does: Escape goes back one screen, Left and
// Right turn the slides, Space pauses and resumes the narration. With no slide button to
// press, Left and Right turn the carousel in view, unless something lies over it.
class EscapeHandler : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> backButtons;      // the topmost screen's first
  std::vector<engine::Ref<engine::Button>> previousButtons;  // Left
  std::vector<engine::Ref<engine::Button>> nextButtons;      // Right
  std::vector<engine::Ref<engine::Button>> pauseButtons;     // Space
  std::vector<engine::Ref<engine::ScrollSnap>> carousels;

  // What the key did, for the log; empty when nothing took it.
  std::string OnKey(std::string_view key);

  static void Describe(engine::TypeBuilder<EscapeHandler>& t);

 protected:
  void OnFrame() override;
};
