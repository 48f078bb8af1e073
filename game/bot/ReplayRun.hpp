#pragma once
// Plays a replay again: a fresh world of this build, on a private data folder, brought to the level's
// start as the replay describes it, then run frame for frame with the replay's frame lengths, taps,
// pauses, continues and leave for home. The verdict says whether the level came out as the replay says
// it did (the same score and the same end poses).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/World.hpp"
#include "game/gameplay/Replay.hpp"

namespace game::bot {

struct ReplayVerdict {
  bool played = false;       // false: the replay could not be played (error says why)
  bool reproduced = false;   // the level ended where the replay ends, with its score and end poses
  std::string error;
  ReplayEnd claimed;
  ReplayEnd replayed;
  std::uint32_t frames = 0;  // frames simulated

  [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

// Drives one replay through a world that is already at the level's starting point: Begin starts the
// level; each Frame runs the next recorded frame through the given frame function.
class ReplayPlayer {
 public:
  ReplayPlayer(engine::World& world, Replay replay);

  // Puts the generator, the ball, the hoop, the mode and the card as the level found them and starts it.
  void Begin();
  // Runs the next recorded frame; false once every frame has run.
  bool Frame(const std::function<void(float)>& runFrame);
  [[nodiscard]] bool finished() const { return next_ > replay_.FrameCount(); }
  [[nodiscard]] std::uint32_t frame() const { return next_ - 1; }
  [[nodiscard]] const Replay& replay() const { return replay_; }
  // The verdict on the frames run so far.
  [[nodiscard]] ReplayVerdict Verdict() const;

 private:
  [[nodiscard]] float FrameSeconds(std::uint32_t frame);
  void ApplyEventsAfter(std::uint32_t frame);

  engine::World& world_;
  Replay replay_;
  std::uint32_t next_ = 1;
  std::size_t nextTap_ = 0;
  std::size_t nextEvent_ = 0;
  std::size_t run_ = 0;
  std::uint32_t runFramesLeft_ = 0;
};

// A fresh headless world of the Game scene on that data folder, booted as the replay's player had it
// (the tap direction, the ball, the backboard, the level and experience), ready for a ReplayPlayer.
// addSystems, when given, adds what the world needs before its scene is built (a renderer to watch it).
std::unique_ptr<engine::World> BootForReplay(const Replay& replay, const std::filesystem::path& dataFolder, std::string_view build,
                                             const std::function<void(engine::World&)>& addSystems = {});

// Boots, plays and judges a replay headless; a replay of another build is refused unplayed, with its
// reason. dataFolder must be private to this call.
ReplayVerdict VerifyReplay(const Replay& replay, const std::filesystem::path& dataFolder, std::string_view build);

}  // namespace game::bot
