#pragma once
#include "engine/core/Math.h"

namespace engine {

// The one pointer of a desktop run, fed to the game both as touch 0 and as the left mouse
// button, from the real mouse and from scripts alike. Positions are screen pixels, y up.
class Pointer {
 public:
  static void Down(Vec2 at);
  static void Move(Vec2 to);
  static void Up(Vec2 at);
  static void Hover(Vec2 at);  // the mouse moving with no button held
};

}  // namespace engine
