#pragma once

struct SDL_Window;

namespace engine {

// Asks the window manager to keep the window at this shape when the user resizes it. SDL
// cannot ask that; X can. Elsewhere it does nothing, and the bars take up any shape.
void KeepShape(SDL_Window* window, int aspectWidth, int aspectHeight);

}  // namespace engine
