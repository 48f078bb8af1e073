#pragma once
// The game program: one world, its scenes, and the frame loop shared by every way of running it
// (console-driven, free-running headless, windowed).
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/ReplayWatch.hpp"
#include "apps/swishvale/WindowLoop.hpp"
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"
#include "game/bot/MatchAutoplayer.hpp"

namespace app {

// A console step's frame unless the step names another length.
inline constexpr float kConsoleFrameSeconds = 1.0F / 60.0F;

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  // Returns the process exit code.
  int Run(std::istream& input, std::ostream& output);

  [[nodiscard]] engine::World& world() { return world_; }
  [[nodiscard]] engine::Console& console() { return console_; }
  // One frame of the console's step (1/60 s unless told).
  void Step(float seconds = kConsoleFrameSeconds);

  // Watches a replay in the window over the game (the game stands still until the watcher leaves);
  // the answer is the watch's state, with "error" when the replay cannot be played here.
  nlohmann::ordered_json Watch(const game::ReplayReadResult& read);
  // The world on screen: the watched replay's, or the game's.
  [[nodiscard]] engine::World& ShownWorld() { return watch_ ? watch_->world() : world_; }

 private:
  bool Boot();
  void RegisterCommands();
  // Plays the --replay file headless and prints its verdict.
  int RunReplayVerdict(std::ostream& output) const;
  int RunConsole(std::istream& input, std::ostream& output);
  // Plays Practice with every ball through the bot and prints one JSON line per ball and a total.
  int RunAutoplay(std::ostream& output);
  int RunFree();
  // The console's quit, or a screen's (the settings page's Quit button).
  [[nodiscard]] bool QuitRequested() const;
  // Writes the player's record a last time on the way out, whatever ended the run.
  int Finish(int exitCode);

  AppOptions options_;
  engine::World world_;
  WindowLoop window_{world_};
  engine::Console console_;
  // With --autoplay and --console: plays every two-player match the console leads into.
  std::optional<game::bot::MatchAutoplayer> matchBot_;
  // After each frame: a watch the summary asked for opens, a watch the watcher left closes.
  void AfterFrame();

  bool quit_ = false;
  std::unique_ptr<ReplayWatch> watch_;
  // 2 once a --replay file was refused (another build, not a replay), as the headless verdict says.
  int replayExitCode_ = 0;
};

}  // namespace app
