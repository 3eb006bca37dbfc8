/*
 * Collects raw touch, key and mouse events into one shared state that stays readable for a whole
 * frame. The Feed calls change that state as events arrive, and the getters only read it.
 * BeginFrame has to run once per frame before new events are fed, because it clears the one-frame
 * edges and replays the touch events that had to wait. There is no locking.
 */
#include "engine/core/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct HeldOver {
  int fingerId;
  TouchPhase phase;
  Vec2 position;
};

struct State {
  // One entry per finger; a reference handed out by Touches or GetTouch is into this vector, so
  // later feeding can change or invalidate it.
  std::vector<Touch> touches;
  std::vector<HeldOver> heldOver;  // in arrival order
  // `keys` lasts until release, while `keysDown` and `keysUp` last one frame. A key pressed and
  // released within a frame is in both edge sets but no longer in `keys`.
  std::set<std::string, std::less<>> keys, keysDown, keysUp;
  Vec2 mousePosition;
  Vec2 scroll;
  std::uint8_t buttons = 0, buttonsDown = 0, buttonsUp = 0;
};

State& TheState() {
  static State state;
  return state;
}

std::string KeyName(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool HasKey(const std::set<std::string, std::less<>>& keys, std::string_view name) {
  return keys.contains(KeyName(name));
}

// Button 2 gives binary 100. Numbers outside 0 to 7 give 0, which makes the getters return false
// and FeedMouseButton change nothing.
std::uint8_t ButtonBit(int button) {
  return (button >= 0 && button < 8) ? static_cast<std::uint8_t>(1u << button) : 0;
}

bool IsOver(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

const std::vector<Touch>& Input::Touches() { return TheState().touches; }

int Input::TouchCount() { return static_cast<int>(TheState().touches.size()); }

const Touch& Input::GetTouch(int index) {
  const auto& touches = TheState().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    throw std::out_of_range(
        fmt::format("touch index {} out of range: {} touches this frame", index, touches.size()));
  }
  return touches[index];
}

bool Input::GetKey(std::string_view name) { return HasKey(TheState().keys, name); }
bool Input::GetKeyDown(std::string_view name) { return HasKey(TheState().keysDown, name); }
bool Input::GetKeyUp(std::string_view name) { return HasKey(TheState().keysUp, name); }

Vec2 Input::MousePosition() { return TheState().mousePosition; }
Vec2 Input::MouseScrollDelta() { return TheState().scroll; }
bool Input::GetMouseButton(int button) { return TheState().buttons & ButtonBit(button); }
bool Input::GetMouseButtonDown(int button) { return TheState().buttonsDown & ButtonBit(button); }
bool Input::GetMouseButtonUp(int button) { return TheState().buttonsUp & ButtonBit(button); }

void Input::BeginFrame() {
  auto& s = TheState();
  // Must come before the loop below, which would turn an ended touch into a stationary one that is
  // never dropped.
  std::erase_if(s.touches, [](const Touch& t) { return IsOver(t.phase); });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  s.keysDown.clear();
  s.keysUp.clear();
  s.buttonsDown = s.buttonsUp = 0;
  s.scroll = {};
  // Emptied before replaying, since FeedTouch looks for waiting events and may queue again;
  // otherwise each event would find itself waiting. Two taps fed in frame 1 spread out this way:
  // first Began in frame 1, its end in frame 2, second Began in frame 3, its end in frame 4.
  auto heldOver = std::move(s.heldOver);
  s.heldOver.clear();
  for (const auto& e : heldOver) FeedTouch(e.fingerId, e.phase, e.position);
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vec2 position) {
  if (phase == TouchPhase::Stationary) return;
  auto& s = TheState();
  // Once one event of a finger waits, the later ones wait behind it to keep their order.
  const bool waiting = std::any_of(s.heldOver.begin(), s.heldOver.end(),
                                   [&](const HeldOver& e) { return e.fingerId == fingerId; });
  if (waiting) {
    s.heldOver.push_back({fingerId, phase, position});
    return;
  }
  auto it = std::find_if(s.touches.begin(), s.touches.end(),
                         [&](const Touch& t) { return t.fingerId == fingerId; });
  // The pointer stays valid below, because `touches` only grows when no entry was found.
  Touch* touch = it == s.touches.end() ? nullptr : &*it;

  if (phase == TouchPhase::Began) {
    if (!touch) {
      s.touches.push_back({fingerId, TouchPhase::Began, position, {}});
    } else if (touch->phase == TouchPhase::Began) {
      // A repeated Began in the same frame only shifts the starting point.
      touch->position = position;
    } else {
      // The previous touch's end was lost: report it canceled before the new one begins.
      if (!IsOver(touch->phase)) touch->phase = TouchPhase::Canceled;
      // The next BeginFrame drops the finished entry, so the replayed Began finds the finger free.
      s.heldOver.push_back({fingerId, phase, position});
    }
    return;
  }

  if (!touch || IsOver(touch->phase)) return;
  if (phase == TouchPhase::Moved) {
    if (position == touch->position) return;
    // A touch that began this frame keeps its Began phase and zero delta; only its position
    // follows the move.
    if (touch->phase != TouchPhase::Began) {
      touch->phase = TouchPhase::Moved;
      // Steps add up: moves from x 10 to 12 and then 15 add 2 and 3, giving a delta of 5.
      touch->deltaPosition += position - touch->position;
    }
    touch->position = position;
    return;
  }
  if (touch->phase == TouchPhase::Began) {
    s.heldOver.push_back({fingerId, phase, position});
    return;
  }
  // The last stretch of movement counts too, since an end may arrive at a new position.
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  touch->phase = phase;
}

void Input::FeedKey(std::string_view name, bool down) {
  auto& s = TheState();
  std::string key = KeyName(name);
  if (key.empty()) return;
  if (down) {
    // The insert fails for a key already held, so keyboard auto-repeat makes no second press edge.
    if (s.keys.insert(key).second) s.keysDown.insert(std::move(key));
  } else if (s.keys.erase(key) > 0) {
    s.keysUp.insert(std::move(key));
  }
}

void Input::FeedMousePosition(Vec2 position) { TheState().mousePosition = position; }

void Input::FeedMouseScroll(Vec2 notches) {
  // One infinite or NaN value would spoil the sum for the rest of the frame.
  if (std::isfinite(notches.x) && std::isfinite(notches.y)) TheState().scroll += notches;
}

void Input::FeedMouseButton(int button, bool down) {
  auto& s = TheState();
  const std::uint8_t bit = ButtonBit(button);
  if (down && !(s.buttons & bit)) {
    s.buttons |= bit;
    s.buttonsDown |= bit;
  } else if (!down && (s.buttons & bit)) {
    s.buttons &= static_cast<std::uint8_t>(~bit);
    s.buttonsUp |= bit;
  }
}

void Input::Reset() { TheState() = State{}; }

}  // namespace engine
