#pragma once
// A hidden window on SDL's offscreen driver (EGL + llvmpipe, no display needed) for tests that
// read pixels back. Tests call SkipWithoutGl() when no context can be made on this machine.
#include <cstdlib>
#include <memory>

#include "engine/render/Window.hpp"

namespace engine::test {

inline std::shared_ptr<engine::Window> MakeOffscreenWindow(glm::ivec2 size, engine::GlApi api = engine::GlApi::Any) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // an explicit choice from the environment wins
  engine::WindowSettings settings;
  settings.size = size;
  settings.hidden = true;
  settings.vsync = false;
  settings.api = api;
  return engine::Window::Create(settings);
}

}  // namespace engine::test
