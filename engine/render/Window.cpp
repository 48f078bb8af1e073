/*
 * Opens an SDL window with an OpenGL context, passes on its events and tears everything down
 * again. Create starts SDL video, settles the size, then tries the context requests in order,
 * making a new window for each attempt until one yields a context whose GL functions load. The
 * object exists before the window does, so an early return hands whatever has been made so far to
 * the destructor. Later calls go straight to the SDL handles, while HandleEvent has to be fed the
 * application's events to keep the focus and close flags current.
 */
#include "engine/render/Window.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include <glad/gl.h>

#include <glm/common.hpp>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// SDL unloads the GL driver when the video system quits, so the leak check at exit could not name the
// driver's frames and the sanitizer build's suppressions (which name only driver modules) would not
// apply. With the address sanitizer the driver's libraries therefore stay loaded until exit.
void KeepGlDriverLoadedForLeakReports() {
  // The test is made at compile time, so without the sanitizer the function does nothing. It can
  // only find libraries that are already mapped, which is why Create calls it once a context
  // exists.
  if constexpr (kAddressSanitizer) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
          const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
          // When there is no slash, rfind returns npos and adding 1 wraps to 0, so the whole path
          // is taken as the file name.
          const std::string_view file = path.substr(path.rfind('/') + 1);
          constexpr std::array<std::string_view, 7> kDriver{"libEGL", "libGL", "libglapi", "libgallium", "libLLVM", "libgbm", "libdrm"};
          const bool driver = path.find("/dri/") != std::string_view::npos ||
                              std::any_of(kDriver.begin(), kDriver.end(), [file](std::string_view name) { return file.starts_with(name); });
          // RTLD_NOLOAD keeps this from loading anything new; it only reaches the library already
          // in memory, and RTLD_NODELETE then makes later unloads leave it mapped.
          if (driver) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          // Zero tells dl_iterate_phdr to go on to the next library; any other value would end the
          // walk.
          return 0;
        },
        nullptr);
  }
}

GLADapiproc LoadGlFunction(const char* name) { return reinterpret_cast<GLADapiproc>(SDL_GL_GetProcAddress(name)); }

// One context to try: the SDL attributes to ask for, the shader dialect that goes with them and
// the name used in log lines.
struct ContextRequest {
  int profile;
  int major;
  int minor;
  gl::GlslDialect dialect;
  const char* label;
};

constexpr ContextRequest kDesktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::GlslDialect::Desktop330, "OpenGL 3.3 core"};
constexpr ContextRequest kEmbedded{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::GlslDialect::Es300, "OpenGL ES 3.0"};

// Has to run before SDL_CreateWindow, because SDL reads these attributes when it makes the window
// and its context. Each attempt sets the profile and version again, replacing those of the one
// before.
void RequestContext(const ContextRequest& request) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Everything is drawn into offscreen targets; the window's own buffer only receives the final image.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Shrinks a size by one factor for both axes, so the aspect survives, and never enlarges it. If
// the display can't be measured, the size comes back unchanged. Both sides must be above zero, as
// they are divisors here.
glm::ivec2 FitToDisplay(glm::ivec2 size) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
  // The height may use 95% of the usable area, the width all of it. For 540x960 on a usable
  // 1366x728, the height gives 691.6 / 960, about 0.72, and the result is truncated to 389x691.
  const float scale = std::min({1.0F, static_cast<float>(usable.w) / static_cast<float>(size.x),
                                static_cast<float>(usable.h) * 0.95F / static_cast<float>(size.y)});
  if (scale >= 1.0F) return size;
  const glm::ivec2 fitted{static_cast<int>(static_cast<float>(size.x) * scale),
                          static_cast<int>(static_cast<float>(size.y) * scale)};
  log::Info("window: {}x{} does not fit the display ({}x{}); opened at {}x{}", size.x, size.y, usable.w, usable.h,
            fitted.x, fitted.y);
  return fitted;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
  // The click that brings the window to the front also counts: a player's first tap is a tap.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("window: SDL video could not start: {}", SDL_GetError());
    return nullptr;
  }
  auto window = std::make_unique<Window>(ConstructionKey{});
  // Set straight after SDL video starts, so that every later return of none still shuts it down
  // through the destructor.
  window->videoStarted_ = true;
  // At least 1 on each side, which also keeps FitToDisplay from dividing by zero.
  glm::ivec2 size = glm::max(settings.size, glm::ivec2(1));
  if (settings.fitToDisplay && !settings.hidden) size = FitToDisplay(size);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  for (const ContextRequest& request : {kDesktop, kEmbedded}) {
    // The two comparisons must agree: DesktopOnly accepts just the desktop request, and
    // EmbeddedOnly, being false on the left, accepts just the one that isn't desktop.
    const bool wanted = settings.api == GlApi::Any ||
                        (settings.api == GlApi::DesktopOnly) == (request.dialect == gl::GlslDialect::Desktop330);
    if (!wanted) continue;
    RequestContext(request);
    const int x = settings.position ? settings.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = settings.position ? settings.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window->window_ = SDL_CreateWindow(settings.title.c_str(), x, y, size.x, size.y, flags);
    if (window->window_ == nullptr) {
      log::Warn("window: {} window could not be created: {}", request.label, SDL_GetError());
      continue;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    // The loader needs a current context, which SDL_GL_CreateContext leaves behind on success. A
    // context whose functions can't be loaded counts as a failed attempt.
    const bool loaded = window->context_ != nullptr &&
                        (request.dialect == gl::GlslDialect::Desktop330 ? gladLoadGL(LoadGlFunction)
                                                                        : gladLoadGLES2(LoadGlFunction)) != 0;
    if (loaded) {
      window->dialect_ = request.dialect;
      break;
    }
    log::Warn("window: no {} context: {}", request.label, SDL_GetError());
    // The window goes too, since the next request needs one created under its own attributes.
    // Clearing both pointers keeps the destructor from freeing them twice and lets the check after
    // the loop recognise failure.
    if (window->context_ != nullptr) SDL_GL_DeleteContext(window->context_);
    window->context_ = nullptr;
    SDL_DestroyWindow(window->window_);
    window->window_ = nullptr;
  }
  if (window->context_ == nullptr) {
    log::Error("window: no usable GL context on driver {}", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    return nullptr;
  }
  KeepGlDriverLoadedForLeakReports();
  SDL_SetWindowMinimumSize(window->window_, 135, 240);
  // Records what was achieved rather than what was asked: vsync_ stays false if the driver refuses
  // the interval.
  window->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  log::Info("window: {}x{} on {}, {} ({}), vsync {}", size.x, size.y, SDL_GetCurrentVideoDriver(),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            window->vsync_ ? "on" : "off");
  return window;
}

// Releases in reverse order of creation: context, window, then video. The checks let it run on an
// object that Create gave up on halfway.
Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
  glm::ivec2 size{0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

// The desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this one mask recognises
// both kinds. Asking SDL each time keeps ToggleFullscreen right even after a failed switch.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn("window: fullscreen {} failed: {}", fullscreen ? "on" : "off", SDL_GetError());
  }
}

void Window::SetIcon(const Texture& icon) {
  if (icon.format() != TextureFormat::Rgba8 || icon.size().x <= 0 || icon.size().y <= 0) return;
  // SDL wants rows top to bottom.
  const int pitch = icon.size().x * 4;
  std::vector<std::uint8_t> rows(icon.pixels().size());
  for (int row = 0; row < icon.size().y; ++row) {
    // Mirrors the row order: in a 32-row icon, row 0 lands in row 31 and row 31 in row 0.
    std::copy_n(icon.pixels().begin() + static_cast<std::ptrdiff_t>(row) * pitch, pitch,
                rows.begin() + static_cast<std::ptrdiff_t>(icon.size().y - 1 - row) * pitch);
  }
  // The surface borrows the memory of rows instead of copying it, so rows must outlive it; being
  // declared first, it is destroyed last.
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), icon.size().x, icon.size().y, 32, pitch, SDL_PIXELFORMAT_RGBA32),
      &SDL_FreeSurface);
  if (!surface) {
    log::Warn("window: the icon could not be set: {}", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface.get());
}

void Window::MakeCurrent() const {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) log::Error("window: GL context could not be made current: {}", SDL_GetError());
}

void Window::HandleEvent(const SDL_Event& event) {
  // Handled ahead of the window id check, because a quit event belongs to the application and
  // carries no window id.
  if (event.type == SDL_QUIT) {
    closeRequested_ = true;
    return;
  }
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != id()) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      // Repeated reports of the same state are dropped. As focused_ starts out true, a first gain
      // raises nothing, while a first loss does.
      if (gained == focused_) break;
      // Stored before raising, so a listener that calls focused() already sees the new state.
      focused_ = gained;
      focusChanged.Raise(gained);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
