/*
 * Feeds each pointer event to the input state as both mouse and touch, giving the mouse position
 * first so a press or release already has its place.
 */
#include "engine/runtime/Pointer.h"

#include "engine/core/Input.h"

namespace engine {

void Pointer::Down(Vec2 at) {
  Input::FeedMousePosition(at);
  Input::FeedMouseButton(0, true);
  Input::FeedTouch(0, TouchPhase::Began, at);
}

void Pointer::Move(Vec2 to) {
  Input::FeedMousePosition(to);
  Input::FeedTouch(0, TouchPhase::Moved, to);
}

void Pointer::Up(Vec2 at) {
  Input::FeedMousePosition(at);
  Input::FeedMouseButton(0, false);
  Input::FeedTouch(0, TouchPhase::Ended, at);
}

// No touch is fed, since no button is down.
void Pointer::Hover(Vec2 at) { Input::FeedMousePosition(at); }

}  // namespace engine
