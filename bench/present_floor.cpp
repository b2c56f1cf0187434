// The floor under the saver's present path: a window of the given size whose 32-bit surface is
// presented whole once per platform timer tick (55 ms), as every palette step makes the saver do,
// but with no conversion and no drawing at all.  bench/saver_run.sh measures the X server beside
// it; what this program and the X server take together is the least any present through the
// window surface can cost at that size.
//
// Usage: present_floor WxH SECONDS.  Ends after SECONDS or at SIGTERM; prints the program's own CPU
// share of one core.

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0, seconds = 0;
  if (argc != 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
      height <= 0 || (seconds = std::atoi(argv[2])) <= 0) {
    std::fprintf(stderr, "usage: present_floor WxH SECONDS\n");
    return 2;
  }
  // The same present path as the saver's host on X11: the shared-memory image, no GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("present floor", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  for (int y = 0; y < surface->h; ++y) {
    std::memset(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, y & 0xFF,
                size_t(surface->w) * 4);
  }

  const int ticks = seconds * 1000 / 55;
  const double cpuStart = CpuSeconds();
  const Uint32 start = SDL_GetTicks();
  bool quit = false;
  for (int tick = 1; tick <= ticks && !quit; ++tick) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
    SDL_UpdateWindowSurface(window);
    const Uint32 deadline = start + Uint32(tick) * 55;
    const Uint32 now = SDL_GetTicks();
    if (static_cast<int32_t>(deadline - now) > 0) SDL_Delay(deadline - now);
  }
  const double cpu = CpuSeconds() - cpuStart;
  const double wall = (SDL_GetTicks() - start) / 1000.0;
  std::printf("%.1f\n", 100 * cpu / wall);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
