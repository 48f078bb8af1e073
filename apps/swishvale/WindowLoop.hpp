#pragma once
// The program's platform side: the input and render systems, and unless headless the SDL window the
// game draws into, its events (close, F11 full screen, F12 screenshot, F3 frame rate, game controllers) and the loop that
// paces frames to the target frame rate, slowing to a few frames a second over a menu nobody touches.
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/FrameStats.hpp"
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

union SDL_Event;

namespace engine {
class Gamepad;
class GlRenderBackend;
class Input;
class RenderBackend;
class RenderSystem;
class Window;
}  // namespace engine

namespace app {

class ReplayWatch;

class WindowLoop {
 public:
  explicit WindowLoop(engine::World& world) : world_(world) {}
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;
  ~WindowLoop() = default;

  // Adds the input and render systems: drawing into a new window, or with the null backend when headless.
  // False, with the reason logged, when a window was asked for and none can be opened.
  bool Open(const AppOptions& options);
  [[nodiscard]] bool hasWindow() const { return window_ != nullptr; }

  // "screenshot FILE [WxH]".
  void RegisterCommands(engine::Console& console);

  // Frames in real time until the window closes or quit() turns true; returns the exit code.
  int Run(const std::function<bool()>& quit);
  // Console commands from the file descriptor, one per line, answered on output; frames advance only
  // through the commands, while the window keeps taking events. Returns at end of input or quit().
  int RunConsole(engine::Console& console, int inputFd, std::ostream& output, const std::function<bool()>& quit);

  // Runs one frame of the game, or of the replay being watched, timing it; then the after-frame work.
  void TimedFrame(float dt);
  void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

  // While a replay is watched it takes the frames, the window's drawing and the watcher's keys and
  // clicks; the game's world stands still. Null gives them back.
  void Show(ReplayWatch* watch) { watch_ = watch; }
  // A renderer for another world of the same window (or the null one when headless).
  [[nodiscard]] std::unique_ptr<engine::RenderBackend> MakeBackend() const;
  [[nodiscard]] FrameStats& frameStats() { return stats_; }

  // Milliseconds from launch to the first frame shown in the window.
  [[nodiscard]] std::optional<double> startupMilliseconds() const { return startupMs_; }

 private:
  void PollEvents();
  // The watched replay's share of an event: its keys and its clicks.
  void SendToWatch(const SDL_Event& event);
  [[nodiscard]] engine::RenderSystem& ShownRender() const;
  void UpdateInputMapping();
  void Frame(float dt);
  void SaveScreenshotToDataDirectory();
  void NoteFirstFrame();
  void ToggleStatsOverlay();
  void ShowStats();
  [[nodiscard]] bool IdleMenu() const;

  engine::World& world_;
  std::shared_ptr<engine::Window> window_;
  engine::GlRenderBackend* gl_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  engine::Input* input_ = nullptr;
  engine::Gamepad* gamepad_ = nullptr;
  bool presentPending_ = false;
  std::chrono::steady_clock::time_point launchTime_;
  std::optional<double> startupMs_;
  FrameStats stats_;
  std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
  bool statsShown_ = false;
  ReplayWatch* watch_ = nullptr;
  std::function<void()> afterFrame_;
};

}  // namespace app
