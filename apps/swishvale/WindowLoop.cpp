/*
 * Connects the game's world to the platform: it opens the window and renderer, feeds events in,
 * and runs frames by the clock or by console commands. Open must succeed with a window before Run
 * or RunConsole, since both loops use the window unchecked. Each pass of Run polls events, runs
 * one timed frame and sleeps until the next is due, while RunConsole leaves frames to the
 * commands. While a replay is set through Show, the events, frames and screenshots go to it
 * instead of the game's world.
 */
#include "apps/swishvale/WindowLoop.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <ostream>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "apps/swishvale/AppIcon.hpp"
#include "apps/swishvale/ReplayWatch.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Key.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/Letterbox.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/ApplicationFocus.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "sdk/ads/HouseAds.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// The longest one pass of RunConsole waits for input before it turns to the window's events and to
// quit again.
constexpr int kConsolePollMs = 15;
// A menu left alone this long is drawn at the idle rate until the next event.
constexpr auto kIdleAfter = std::chrono::seconds(3);
constexpr int kIdleFramesPerSecond = 5;
// A stall longer than this (a dragged window, a debugger) counts as one short frame, not a leap.
// Longer than an idle frame: the clock of an idle menu keeps the wall clock's pace.
constexpr float kLongestFrame = 0.25F;
// At 5 frames a second a frame lasts 0.2 s, under the 0.25 s limit, so the clamp in Run leaves an
// idle frame's length whole.
static_assert(kLongestFrame > 1.0F / kIdleFramesPerSecond);

// swishvale-20261223-041530.png, or -2, -3 ... when one was taken in the same second.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / fmt::format("swishvale-{}.png", stamp.data());
  for (int n = 2; std::filesystem::exists(path); ++n) path = folder / fmt::format("swishvale-{}-{}.png", stamp.data(), n);
  return path;
}

}  // namespace

// Headless returns early with window_ and gl_ still null, so code that also runs headless has to
// test window_ first. The systems belong to the world; the pointers kept here only borrow them.
bool WindowLoop::Open(const AppOptions& options) {
  launchTime_ = options.launchTime;
  // Before the input, so a pad's taps and keys count in the frame the pad made them.
  gamepad_ = &world_.AddSystem<engine::Gamepad>(world_);
  input_ = &world_.AddSystem<engine::Input>(options.screenSize);
  if (options.headless) {
    render_ = &world_.AddSystem<engine::RenderSystem>(world_, std::make_unique<engine::NullRenderBackend>(), options.screenSize);
    engine::UiRenderPass::For(world_, *render_);
    return true;
  }
  engine::WindowSettings settings;
  settings.size = options.screenSize;
  settings.fullscreen = options.fullscreen;
  settings.position = options.windowPosition;
  window_ = engine::Window::Create(settings);
  if (window_) window_->SetIcon(DrawAppIcon(64));
  if (!window_) {
    const char* driver = SDL_GetCurrentVideoDriver();
    engine::log::Error("No window could be opened (video driver {}). Run with --headless, or set SDL_VIDEODRIVER=offscreen "
                       "to draw without a display.",
                       driver != nullptr ? driver : "none");
    return false;
  }
  auto backend = engine::GlRenderBackend::Create(window_);
  if (!backend) {
    engine::log::Error("The window opened but its renderer could not be built; run with --headless to play without one.");
    // Dropped so that hasWindow() does not report a window after a failed Open.
    window_.reset();
    return false;
  }
  // Taken before the backend is moved into the render system below, which leaves the local pointer
  // empty. RunConsole needs it to present again without running a frame.
  gl_ = backend.get();
  // Sound stops while the window is in the background, and the game hears of it (a running level pauses).
  window_->focusChanged.Subscribe([this](bool focused) {
    // Looked up at each focus change, so the audio system may be added after the window opens, or
    // not at all.
    if (auto* audio = world_.FindSystem<engine::AudioSystem>()) audio->OnFocusChanged(focused);
    engine::ApplicationFocus::For(world_).SetFocused(focused);
  });
  render_ = &world_.AddSystem<engine::RenderSystem>(world_, std::move(backend), options.screenSize);
  render_->settings().msaaSamples = options.msaaSamples;
  engine::UiRenderPass::For(world_, *render_);
  UpdateInputMapping();
  gamepad_->OpenDevices();
  return true;
}

// Falls back to the null renderer when the window's renderer cannot be built, so the caller gets a
// backend either way.
std::unique_ptr<engine::RenderBackend> WindowLoop::MakeBackend() const {
  if (window_) {
    if (auto backend = engine::GlRenderBackend::Create(window_)) return backend;
  }
  return std::make_unique<engine::NullRenderBackend>();
}

// The renderer whose picture belongs on screen: the watched replay's if it has one, otherwise the
// game's.
engine::RenderSystem& WindowLoop::ShownRender() const {
  if (watch_ != nullptr && watch_->render() != nullptr) return *watch_->render();
  return *render_;
}

// Passes on first key presses and the left button only; key releases, auto-repeats and other
// events are dropped. Call it only while watch_ is set.
void WindowLoop::SendToWatch(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
    if (const auto key = engine::KeyFromSdl(event.key.keysym.sym)) watch_->HandleKey(*key);
    return;
  }
  if ((event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) || event.button.button != SDL_BUTTON_LEFT) return;
  const engine::RenderSystem* render = watch_->render();
  if (render == nullptr) return;
  const glm::vec2 screen(render->screen().resolution());
  // The picture may be smaller than the window, with bars around it, so a click is mapped from
  // window coordinates to the replay's own pixels.
  const engine::Letterbox box = engine::Letterbox::Fit(screen, glm::vec2(window_->size()));
  const glm::vec2 point = box.WindowToImage({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, screen);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    watch_->PointerDown(point);
  } else {
    watch_->PointerUp(point);
  }
}

void WindowLoop::RegisterCommands(engine::Console& console) {
  console.Add("screenshot", "screenshot FILE [WxH]: save the last drawn frame as a PNG, at the screen's size or WxH",
              [this](const engine::Console::Arguments& args) {
                const std::string& file = engine::ArgumentAt(args, 0, "the file name");
                std::optional<glm::ivec2> size;
                if (args.size() > 1) {
                  size = ParseScreenSize(args[1]);
                  if (!size) throw engine::ConsoleError("the size must be WIDTHxHEIGHT, 64 to 8192 pixels each, not '" + args[1] + "'");
                }
                engine::RenderSystem& render = ShownRender();
                // Tested before the frame count, so a headless run is told the real reason and not
                // that a frame is still to come.
                if (!render.backend().draws()) throw engine::ConsoleError("no screenshot: the game runs headless, without a renderer");
                if (render.framesDrawn() == 0) throw engine::ConsoleError("no screenshot: no frame has been drawn yet");
                if (!render.SaveScreenshot(file, size)) throw engine::ConsoleError("the screenshot could not be saved to " + file);
                // Without WxH the answer gives the screen's native size; with 1280x720 it gives
                // width 1280 and height 720.
                const glm::ivec2 saved = size.value_or(render.screen().nativeSize());
                return Json{{"ok", true}, {"file", file}, {"width", saved.x}, {"height", saved.y}};
              });
}

// The mapping captures the letterbox and screen size by value, so it stays as it was until this
// runs again. That is why it is called on opening, before each batch of events and after a resize.
void WindowLoop::UpdateInputMapping() {
  const glm::vec2 screen(render_->screen().resolution());
  input_->SetScreenSize(render_->screen().resolution());
  const glm::vec2 windowSize(window_->size());
  const engine::Letterbox box = engine::Letterbox::Fit(screen, windowSize);
  input_->SetWindowMapping(windowSize, [box, screen](glm::vec2 point) { return box.WindowToImage(point, screen); });
}

void WindowLoop::PollEvents() {
  // Before the events, so the points they carry map through the window's current shape.
  UpdateInputMapping();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // Every event counts as activity, including those meant for a replay, and restarts the idle
    // delay.
    lastActivity_ = Clock::now();
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) ToggleStatsOverlay();
    window_->HandleEvent(event);
    // The game's input and gamepad get no events during a replay, so nothing pressed there acts on
    // the waiting world.
    if (watch_ != nullptr) {
      SendToWatch(event);
    } else {
      input_->HandleEvent(event);
      gamepad_->HandleEvent(event);
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      // The window may have lost its picture. Frame clears this by drawing; RunConsole, which
      // draws nothing by itself, presents the last frame again.
      presentPending_ = true;
      UpdateInputMapping();
    }
  }
}

// The after-frame work runs once the time is recorded, so it does not count in the frame's
// figures.
void WindowLoop::TimedFrame(float dt) {
  const auto start = Clock::now();
  if (watch_ != nullptr) {
    watch_->Frame(dt);
  } else {
    world_.Frame(dt);
  }
  stats_.Record(start, Clock::now());
  if (afterFrame_) afterFrame_();
}

// Turning the figures off restores the plain title at once; turning them on shows nothing until
// ShowStats next writes.
void WindowLoop::ToggleStatsOverlay() {
  statsShown_ = !statsShown_;
  if (!statsShown_ && window_) SDL_SetWindowTitle(window_->handle(), "Swishvale");
}

// In the window's title, so the figure never covers the game nor costs a draw of its own.
void WindowLoop::ShowStats() {
  // Every 15th frame is enough to read: about four updates a second at 60 frames a second.
  if (!statsShown_ || !window_ || world_.time().frameCount % 15 != 0) return;
  const std::string title = fmt::format("Swishvale - {:.0f} FPS, {:.2f} ms a frame{}", stats_.framesPerSecond(), stats_.frameMilliseconds(),
                                        stats_.idleCapped ? " (idle)" : "");
  SDL_SetWindowTitle(window_->handle(), title.c_str());
}

// True only when no replay, running level or ad is on screen and no event has come for kIdleAfter.
// Without a GameManager no level can be running.
bool WindowLoop::IdleMenu() const {
  const game::GameManager* game = game::GameManager::instance;
  const bool levelRunning = game != nullptr && !game->isGameOver;
  // An ad's countdown is watched, not left alone.
  const auto* ads = world_.FindSystem<sdk::ads::HouseAds>();
  const bool adOnScreen = ads != nullptr && ads->AdOnScreen().has_value();
  return watch_ == nullptr && !levelRunning && !adOnScreen && Clock::now() - lastActivity_ > kIdleAfter;
}

// The requests for full screen and a screenshot are answered after the frame, so a screenshot
// shows the frame just drawn.
void WindowLoop::Frame(float dt) {
  TimedFrame(dt);
  ShowStats();
  presentPending_ = false;
  NoteFirstFrame();
  if (input_->fullscreenToggleRequested()) window_->ToggleFullscreen();
  if (input_->screenshotRequested()) SaveScreenshotToDataDirectory();
}

// The first drawn frame can come before a loop starts, inside a console command or in Frame, so
// all of these call it. Only the first call that finds a drawn frame sets the time.
void WindowLoop::NoteFirstFrame() {
  if (startupMs_ || render_->framesDrawn() == 0) return;
  startupMs_ = std::chrono::duration<double, std::milli>(Clock::now() - launchTime_).count();
  engine::log::Info("first frame shown {:.0f} ms after launch", *startupMs_);
}

// Without a GameSettings system the picture goes to the current directory.
void WindowLoop::SaveScreenshotToDataDirectory() {
  const auto* settings = world_.FindSystem<game::GameSettings>();
  const std::filesystem::path folder = settings != nullptr ? settings->dataDirectory : std::filesystem::current_path();
  ShownRender().SaveScreenshot(ScreenshotPath(folder));
}

int WindowLoop::Run(const std::function<bool()>& quit) {
  NoteFirstFrame();
  auto last = Clock::now();
  auto next = last;
  while (!quit() && !window_->closeRequested()) {
    PollEvents();
    const auto now = Clock::now();
    // After a two-second stall the game advances by 0.25 s only.
    const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0F, kLongestFrame);
    last = now;
    Frame(dt);
    // With vsync the swap already waited for the display; the sleep also holds the rate where it does not.
    stats_.idleCapped = IdleMenu();
    // A target of zero or less means no rate was set; 60 is used, which also keeps the division
    // below from dividing by zero.
    const int target = world_.time().targetFrameRate > 0 ? world_.time().targetFrameRate : 60;
    const int fps = stats_.idleCapped ? std::min(target, kIdleFramesPerSecond) : target;
    const auto period = std::chrono::microseconds(1'000'000 / fps);
    // Counted from the last due time, not from now, so small oversleeps do not add up. At 60
    // frames a second the period is 16,666 microseconds, and at the idle rate 200,000.
    next += period;
    if (Clock::now() > next + period) next = Clock::now();  // fell behind: carry on from now, no catch-up burst
    std::this_thread::sleep_until(next);
  }
  return 0;
}

int WindowLoop::RunConsole(engine::Console& console, int inputFd, std::ostream& output, const std::function<bool()>& quit) {
  NoteFirstFrame();
  std::string pending;
  const auto execute = [&](const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    // An answer is one line of JSON, with invalid UTF-8 replaced instead of throwing. The flush
    // lets a program reading through a pipe see it before sending its next command.
    output << console.Execute(line).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
    NoteFirstFrame();
  };
  bool endOfInput = false;
  while (!endOfInput && !quit() && !window_->closeRequested()) {
    pollfd request{inputFd, POLLIN, 0};
    if (::poll(&request, 1, kConsolePollMs) > 0) {
      std::array<char, 4096> buffer{};
      const ssize_t got = ::read(inputFd, buffer.data(), buffer.size());
      // Zero is the end of the input and a negative count a failed read; both end the loop after
      // this pass.
      if (got <= 0) {
        endOfInput = true;
      } else {
        // A read may end in the middle of a command, so the rest waits in pending until its
        // newline arrives.
        pending.append(buffer.data(), static_cast<std::size_t>(got));
      }
    }
    // quit is asked before each line, so commands queued behind one that quits are not run.
    for (auto eol = pending.find('\n'); eol != std::string::npos && !quit(); eol = pending.find('\n')) {
      const std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      execute(line);
    }
    // The last command may lack a newline; an empty remainder is skipped by execute.
    if (endOfInput && !quit()) execute(pending);
    // Between commands the game stands still; the window still takes events (they apply at the next step).
    PollEvents();
    // Needs a frame already drawn, and leaves the window alone while a replay owns its picture.
    if (presentPending_ && watch_ == nullptr && render_->framesDrawn() > 0) gl_->Present();
    presentPending_ = false;
  }
  return 0;
}

}  // namespace app
