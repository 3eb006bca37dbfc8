#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

template <class T>
class TypeBuilder;

// One line of editable text. A tap focuses it; while focused, keys from Input edit `text` at
// the caret: printable keys ("a", "7", ".", "space") insert (shift for capitals), backspace,
// delete, left, right, home and end move or erase, return or enter ends the edit, and so does
// a press anywhere else or escape (which keeps the text as edited). The text is shown through
// textComponent; placeholder shows while the text is empty. readOnly fields show the text and
// the caret but take no keys.
class InputField : public Selectable {
 public:
  std::string text;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // 0: none; counts characters, not bytes
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks per second
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  // In characters from the start of the text.
  int caretPosition = 0;

  bool IsFocused() const { return _focused; }
  void ActivateInputField();
  void DeactivateInputField();
  void SetText(const std::string& value);
  // Whether the caret shows this frame (focused, in the bright half of its blink).
  bool CaretVisible() const;

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerClick(const PointerEvent& e) override;

  static void Describe(TypeBuilder<InputField>& t);

 protected:
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Insert(const std::string& s);
  void Erase(int fromChar, int count);
  void Changed();
  void Show();
  bool _focused = false;
  bool _focusedThisFrame = false;
  double _blinkStart = 0;
};

}  // namespace engine
