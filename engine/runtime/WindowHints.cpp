// Apart from the rest of the window: X's headers define names (None, Status) that clash.
#include "engine/runtime/WindowHints.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef LANTERNFOLK_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace engine {

void KeepShape(SDL_Window* window, int aspectWidth, int aspectHeight) {
#ifdef LANTERNFOLK_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  // SDL keeps the hints it set (minimum size, resizable) and adds to them the same way.
  XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied);
  hints->flags |= PAspect;
  hints->min_aspect.x = hints->max_aspect.x = aspectWidth;
  hints->min_aspect.y = hints->max_aspect.y = aspectHeight;
  XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
  XFlush(info.info.x11.display);
  XFree(hints);
#else
  (void)window;
  (void)aspectWidth;
  (void)aspectHeight;
#endif
}

}  // namespace engine
