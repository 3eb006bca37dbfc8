/* The bare SDL floors the app's window is measured against: a 540x960 window that clears and
   presents at 60 fps ("present"), or only pumps its events at 60 Hz ("idle"). */
#include <SDL.h>
#include <string.h>

int main(int argc, char** argv) {
  const int present = argc > 1 && strcmp(argv[1], "present") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 540, 960, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : NULL;
  if (!r) return 1;
  for (int frame = 0;; ++frame) {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    if (present) {
      SDL_SetRenderDrawColor(r, frame & 255, 40, 30, 255);
      SDL_RenderClear(r);
      SDL_RenderPresent(r);
    }
    const double spent =
        (double)(SDL_GetPerformanceCounter() - start) / (double)SDL_GetPerformanceFrequency();
    if (spent < 1 / 60.0) SDL_Delay((Uint32)((1 / 60.0 - spent) * 1000));
  }
}
