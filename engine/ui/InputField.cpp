/*
 * Edits a line of UTF-8 text from polled keys while the field has focus. A click or a direct call
 * gives focus and selects the owner in the EventSystem; OnFrame then reads the keys and passes
 * edits to Insert and Erase. Those two and SetText finish in Changed, which updates the display
 * before it tells listeners. Positions are counted in characters and turned into byte offsets just
 * before the string is touched, so a multi-byte character is not split.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Byte offset of a character index in UTF-8 text (clamped to the end).
std::size_t ByteOf(const std::string& s, int chars) {
  std::size_t i = 0;
  // Each step takes a lead byte and the continuation bytes (10xxxxxx) after it. For a two-byte
  // character followed by "a", index 1 gives offset 2.
  for (int n = 0; i < s.size() && n < chars; ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The text a printable key types, or empty.
std::string Typed(std::string_view key, bool shift) {
  if (key == "space") return " ";
  if (key.size() != 1) return {};
  char c = key[0];
  if (c < 0x20 || c > 0x7E) return {};
  if (shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(1, c);
}

// The key names the runtime reports (lower-cased SDL names) that can type.
constexpr std::string_view kTypingKeys[] = {
    "a", "b", "c", "d", "e",     "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  "p",
    "q", "r", "s", "t", "u",     "v", "w", "x", "y", "z", "0", "1", "2", "3", "4",  "5",
    "6", "7", "8", "9", "space", ".", ",", "-", "=", "/", ";", "'", "[", "]", "\\", "`"};

}  // namespace

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Base<Selectable>();
  t.Field("text", &InputField::text);
  t.Field("textComponent", &InputField::textComponent);
  t.Field("placeholder", &InputField::placeholder);
  t.Field("characterLimit", &InputField::characterLimit);
  t.Field("readOnly", &InputField::readOnly);
  t.Field("caretBlinkRate", &InputField::caretBlinkRate);
  t.Field("onValueChanged", &InputField::onValueChanged);
  t.Field("onEndEdit", &InputField::onEndEdit);
  t.Operation("SetText", &InputField::SetText);
  t.Operation("ActivateInputField", &InputField::ActivateInputField);
  t.Operation("DeactivateInputField", &InputField::DeactivateInputField);
}
ENGINE_REGISTER_TYPE(InputField);

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // Only a fresh focus moves the caret to the end; activating a focused field again leaves it.
  if (!_focused) caretPosition = CharCount(text);
  _focused = true;
  _focusedThisFrame = true;
  _blinkStart = Time::UnscaledTime();
  if (World* w = World::TryCurrent()) EventSystem::Of(*w).SetSelectedObject(&Owner());
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the event, so a listener that calls back in here returns at once and onEndEdit
  // fires once per edit.
  _focused = false;
  onEndEdit.Invoke(text);
}

void InputField::SetText(const std::string& value) {
  std::string v = value;
  // Cut to the limit before comparing, so a value that differs only past the limit raises no
  // event.
  if (characterLimit > 0 && CharCount(v) > characterLimit) v.resize(ByteOf(v, characterLimit));
  if (v == text) return;
  text = v;
  caretPosition = std::min(caretPosition, CharCount(text));
  Changed();
}

bool InputField::CaretVisible() const {
  if (!_focused) return false;
  if (caretBlinkRate <= 0) return true;
  // At 0.85 blinks a second a cycle lasts about 1.18 s, the first 0.59 s of it visible.
  const double phase = std::fmod((Time::UnscaledTime() - _blinkStart) * caretBlinkRate, 1.0);
  return phase < 0.5;
}

bool InputField::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::PointerClick || Selectable::HandlesPointerEvent(type);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::Insert(const std::string& s) {
  // Text that would pass the limit is refused whole, not shortened.
  if (characterLimit > 0 && CharCount(text) + CharCount(s) > characterLimit) return;
  text.insert(ByteOf(text, caretPosition), s);
  caretPosition += CharCount(s);
  Changed();
}

void InputField::Erase(int fromChar, int count) {
  // Makes backspace at the start (fromChar -1) and delete at the end do nothing.
  if (fromChar < 0 || count <= 0 || fromChar >= CharCount(text)) return;
  const std::size_t a = ByteOf(text, fromChar), b = ByteOf(text, fromChar + count);
  text.erase(a, b - a);
  caretPosition = fromChar;
  Changed();
}

void InputField::Changed() {
  _blinkStart = Time::UnscaledTime();
  Show();
  onValueChanged.Invoke(text);
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) t->text = text;
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnFrame() {
  Selectable::OnFrame();
  // text and caretPosition are public and may have been set directly, so the caret is brought into
  // range before use.
  caretPosition = std::clamp(caretPosition, 0, CharCount(text));
  Show();
  if (!_focused) return;
  // The press that gave focus may still be down in this frame, so the test for a press elsewhere
  // waits one frame.
  const bool fresh = _focusedThisFrame;
  _focusedThisFrame = false;
  // A press anywhere else takes the focus away.
  if (!fresh) {
    World* w = World::TryCurrent();
    EventSystem* events = w ? EventSystem::Find(*w) : nullptr;
    if (events && events->IsPointerDown() && events->SelectedObject() != &Owner()) {
      DeactivateInputField();
      return;
    }
  }
  if (Input::GetKeyDown("return") || Input::GetKeyDown("enter") || Input::GetKeyDown("escape")) {
    DeactivateInputField();
    return;
  }
  if (Input::GetKeyDown("left")) caretPosition = std::max(0, caretPosition - 1);
  if (Input::GetKeyDown("right")) caretPosition = std::min(CharCount(text), caretPosition + 1);
  if (Input::GetKeyDown("home")) caretPosition = 0;
  if (Input::GetKeyDown("end")) caretPosition = CharCount(text);
  // Placed after the caret keys, so a read-only field still lets the caret move.
  if (readOnly) return;
  if (Input::GetKeyDown("backspace")) Erase(caretPosition - 1, 1);
  if (Input::GetKeyDown("delete")) Erase(caretPosition, 1);
  const bool shift = Input::GetKey("left shift") || Input::GetKey("right shift");
  for (std::string_view key : kTypingKeys)
    if (Input::GetKeyDown(key)) Insert(Typed(key, shift));
}

}  // namespace engine
