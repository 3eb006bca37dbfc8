#pragma once

namespace engine {

enum class PointerEventType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  Scroll,  // the mouse wheel over the object
};

}  // namespace engine
