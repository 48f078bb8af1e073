// The reference a windowed game is measured against: an SDL2 window with an OpenGL 3.3 context of the
// game's size, cleared and presented. Prints "first frame shown" once the first frame is swapped, then
// redraws at a fixed rate for as long as asked, which is what an idle menu would cost at that rate.
//   bench_window_reference [--size WxH] [--fps N] [--seconds S]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned int);
constexpr unsigned int kColorBufferBit = 0x00004000;

struct Options {
  int width = 540;
  int height = 960;
  int fps = 5;
  double seconds = 0.0;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* flag = argv[i];
    if (std::strcmp(flag, "--help") == 0) {
      std::puts("bench_window_reference [--size WxH] [--fps N] [--seconds S]\n"
                "Opens a GL window, presents one cleared frame (printing \"first frame shown\"), then redraws at N frames\n"
                "a second for S seconds (default 0: exit after the first frame).");
      std::exit(0);
    }
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    if (std::strcmp(flag, "--size") == 0) std::sscanf(value, "%dx%d", &options.width, &options.height);
    if (std::strcmp(flag, "--fps") == 0) options.fps = std::max(1, std::atoi(value));
    if (std::strcmp(flag, "--seconds") == 0) options.seconds = std::atof(value);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Shrunk to fit the display as the game's window is, so both draw the same number of pixels.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && options.height > usable.h) {
    const float scale = std::min(static_cast<float>(usable.w) / static_cast<float>(options.width),
                                 static_cast<float>(usable.h) * 0.95F / static_cast<float>(options.height));
    options.width = static_cast<int>(static_cast<float>(options.width) * scale);
    options.height = static_cast<int>(static_cast<float>(options.height) * scale);
  }
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  const auto frame = [&](float shade) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    clearColor(0.1F, 0.2F, shade, 1.0F);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
  };
  frame(0.3F);
  std::fprintf(stderr, "first frame shown\n");
  std::fflush(stderr);
  const auto period = std::chrono::microseconds(1'000'000 / options.fps);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
  auto next = std::chrono::steady_clock::now();
  for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
    frame(0.3F + 0.1F * static_cast<float>(n % 2));
    next += period;
    std::this_thread::sleep_until(next);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
