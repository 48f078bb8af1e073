#pragma once
// The SDL2 window with its GL context: portrait and phone-shaped by default, resizable,
// fullscreen on request. A desktop GL 3.3 core context is tried first, then GL ES 3.0.
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/core/Broadcast.hpp"
#include "engine/render/ShaderProgram.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

enum class GlApi { Any, DesktopOnly, EmbeddedOnly };

struct WindowSettings {
  std::string title = "Swishvale";
  glm::ivec2 size{540, 960};
  bool fullscreen = false;
  std::optional<glm::ivec2> position;  // the top-left corner on the desktop; centred when none
  bool resizable = true;
  bool hidden = false;
  bool vsync = true;
  bool fitToDisplay = true;  // shrink (keeping the aspect) when the display is smaller than size
  GlApi api = GlApi::Any;
};

class Window {
 public:
  // Logs why and returns none when no window or context can be made (no display, no GL).
  static std::unique_ptr<Window> Create(const WindowSettings& settings);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  [[nodiscard]] SDL_Window* handle() const { return window_; }
  [[nodiscard]] Uint32 id() const { return SDL_GetWindowID(window_); }
  [[nodiscard]] glm::ivec2 size() const;          // in window coordinates, as mouse events use
  [[nodiscard]] glm::ivec2 drawableSize() const;  // in pixels
  [[nodiscard]] gl::GlslDialect dialect() const { return dialect_; }
  [[nodiscard]] bool vsync() const { return vsync_; }

  [[nodiscard]] bool fullscreen() const;
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }

  // The picture the desktop shows for the window (task bar, switcher); an RGBA8 image, rows bottom to top.
  void SetIcon(const Texture& icon);

  void MakeCurrent() const;
  void SwapBuffers() const { SDL_GL_SwapWindow(window_); }

  // Window events for this window (focus, close); others are ignored.
  void HandleEvent(const SDL_Event& event);
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  [[nodiscard]] bool focused() const { return focused_; }
  Broadcast<bool> focusChanged;  // true when the window gains focus

 private:
  struct ConstructionKey {};

 public:
  explicit Window(ConstructionKey /*key*/) {}

 private:

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  gl::GlslDialect dialect_ = gl::GlslDialect::Desktop330;
  bool vsync_ = false;
  bool videoStarted_ = false;
  bool closeRequested_ = false;
  bool focused_ = true;
};

}  // namespace engine
