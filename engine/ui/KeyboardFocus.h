#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class SceneObject;
template <class T>
class TypeBuilder;

// Buttons without a pointer: Tab moves the focus to the next button a tap could press now
// (active, interactable, the topmost thing where it is drawn), in reading order, top row
// first; Shift+Tab goes back; Enter presses it. The ring, an object under the root canvas,
// is laid around the focused button and follows it; a press of the pointer, or the button
// going out of reach, puts it away.
class KeyboardFocus : public Component {
 public:
  Ref<SceneObject> ring;
  float padding = 14;  // canvas units between the button and the ring

  Button* Focused() const { return _focused.Get(); }
  // What the key did, for the log; empty when nothing took it.
  std::string Step(bool back);
  std::string PressFocused();

  static void Describe(TypeBuilder<KeyboardFocus>& t);

 protected:
  void OnFrame() override;

 private:
  void Place();
  void Drop();
  Ref<Button> _focused;
};

}  // namespace engine
