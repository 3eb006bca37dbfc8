#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Positions are screen pixels with the origin at the bottom-left and y pointing up.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 deltaPosition;  // since the previous frame; zero in the frame the touch began
};

// This frame's pointer and keyboard state, read by components and fed by the runtime (which
// may feed the mouse as finger 0). Pure data, main thread only.
//
// Each finger has one entry per frame, and a Began or an Ended/Canceled is seen for a whole
// frame: an end arriving in the frame its touch began, or a new touch arriving in the frame
// the finger's previous one ended, waits for the next frame. Several moves within a frame
// add up to one Moved.
class Input {
 public:
  static const std::vector<Touch>& Touches();
  static int TouchCount();
  static const Touch& GetTouch(int index);  // throws std::out_of_range

  // Key names are lower case ("escape", "space", "a"); other cases are folded.
  static bool GetKey(std::string_view name);      // held
  static bool GetKeyDown(std::string_view name);  // pressed this frame
  static bool GetKeyUp(std::string_view name);    // released this frame

  static Vec2 MousePosition();
  // The wheel's turn this frame in notches; y > 0 away from the user (scroll up), x > 0 right.
  static Vec2 MouseScrollDelta();
  // Buttons 0 (left), 1 (right), 2 (middle), up to 7; others are never pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Starts a frame: drops the touches that ended last frame, turns Began and Moved into
  // Stationary, clears the pressed/released edges, then applies events held over.
  static void BeginFrame();
  // Began, Moved, Ended or Canceled (Stationary is ignored). Moves and ends of a finger that
  // is not down are ignored, and so is a move to where the touch already is.
  static void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
  // Repeats of a held key are ignored.
  static void FeedKey(std::string_view name, bool down);
  static void FeedMousePosition(Vec2 position);
  static void FeedMouseButton(int button, bool down);
  // Adds to this frame's wheel turn.
  static void FeedMouseScroll(Vec2 notches);

  // Nothing down, nothing held over.
  static void Reset();
};

}  // namespace engine
