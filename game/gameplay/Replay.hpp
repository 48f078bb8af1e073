#pragma once
// A single-player level kept as what started it and the inputs that played it: enough for a fresh world
// of the same build to play the level again, frame for frame, and to tell whether it came out the same
// (the score and a hash of the ball's and the hoop's poses at the level's end). The file format is
// described in docs/replays.md.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/base/GameTypes.hpp"

namespace engine {
class Transform;
}

namespace game {

struct ReplayCard {
  std::int32_t goalTarget = 0;
  GoalType goalType = GoalType::Normal;
  std::int32_t rewardValue = 0;
  GameModes gameModes = GameModes::Challenge;
  std::string ballName;
  HazardTypes hazard = HazardTypes::None;
  friend bool operator==(const ReplayCard&, const ReplayCard&) = default;
};

// A body's pose and motion.
struct ReplayPose {
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 velocity{0.0F};
  glm::vec3 spin{0.0F};  // radians a second
  friend bool operator==(const ReplayPose&, const ReplayPose&) = default;
};

// What the level started from.
struct ReplayStart {
  std::string buildVersion;
  std::uint32_t seed = 0;        // the shared random generator as the level started: its seed and the
  std::uint64_t draws = 0;       // numbers drawn since
  GameModes mode = GameModes::Challenge;
  std::string ball;
  std::string backboard;
  std::optional<ReplayCard> card;
  std::int32_t playerLevel = 1;
  std::int32_t levelXP = 1;
  bool isInputNormal = true;     // the tap-direction setting
  bool tutorialComplete = true;  // false: the level was the tutorial's, whose hoop waits for its taps
  glm::ivec2 screen{0, 0};       // the screen the level was played on, in pixels
  ReplayPose ball0;              // the ball's and the hoop anchor's poses as the level started
  ReplayPose hoop0;
  ReplayPose camera0;            // the main camera's, which follows the ball and frames the hoop's spots
  // The level was the first since the play field was built; leadIn then holds the frames from the
  // build to the level's start (the time on the menu), which a replay runs first to stand where the
  // level stood.
  bool firstLevel = false;
  friend bool operator==(const ReplayStart&, const ReplayStart&) = default;
};

struct ReplayTap {
  std::uint32_t frame = 0;  // from 1, the level's first frame
  glm::vec2 position{0.0F};
  float screenWidth = 0.0F;
  friend bool operator==(const ReplayTap&, const ReplayTap&) = default;
};

enum class ReplayEventKind : std::int32_t { Pause = 0, Resume = 1, Continue = 2, Home = 3 };

struct ReplayEvent {
  std::uint32_t frame = 0;  // applied after this frame
  ReplayEventKind kind = ReplayEventKind::Pause;
  friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

// A run of frames of one length, as the frame clock gave them.
struct ReplayFrames {
  std::uint32_t count = 0;
  float seconds = 0.0F;
  friend bool operator==(const ReplayFrames&, const ReplayFrames&) = default;
};

struct ReplayEnd {
  std::int32_t score = 0;
  std::uint64_t poseHash = 0;
  friend bool operator==(const ReplayEnd&, const ReplayEnd&) = default;
};

struct Replay {
  static constexpr std::int32_t kFormatVersion = 1;
  static constexpr std::string_view kFormatName = "swishvale-replay";
  // Bounds on what a replay may ask of whoever plays it: a real level is far inside them.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20U;
  static constexpr std::uint32_t kMaxFrames = 60U * 60U * 30U;  // half an hour at 60 frames a second
  static constexpr std::size_t kMaxTaps = 20'000;
  static constexpr std::size_t kMaxEvents = 2'000;
  static constexpr float kLongestFrameSeconds = 0.1F;
  // Far more than a day of play draws; skipping this many costs a fraction of a second.
  static constexpr std::uint64_t kMaxDraws = 50'000'000;

  ReplayStart start;
  std::vector<ReplayFrames> leadIn;
  std::vector<ReplayFrames> frames;
  std::vector<ReplayTap> taps;
  std::vector<ReplayEvent> events;
  ReplayEnd end;

  [[nodiscard]] std::uint32_t FrameCount() const;
  [[nodiscard]] std::uint32_t LeadInFrameCount() const;
  // Adds one frame of that length, joining it to the last run when they are equal.
  static void AddFrame(std::vector<ReplayFrames>& runs, float seconds);
  void AddFrame(float seconds) { AddFrame(frames, seconds); }
  friend bool operator==(const Replay&, const Replay&) = default;
};

struct ReplayReadResult {
  std::optional<Replay> replay;
  std::string error;            // why it cannot be played, for the player
  bool otherBuild = false;      // the file is a good replay of another build of the game
};

// The file's text.
std::string WriteReplay(const Replay& replay);
// Reads replay text, bounded: too large, not a replay, another format version, out-of-range values and
// too many frames, taps or events are each refused with their reason. A replay of another build is read
// but flagged, since this build would play something else.
ReplayReadResult ReadReplay(std::string_view text, std::string_view thisBuild);
ReplayReadResult ReadReplayFile(const std::filesystem::path& path, std::string_view thisBuild);

// FNV-1a over the bits of a pose, so a change in the last bit of any float shows.
class PoseHash {
 public:
  void Add(const engine::Transform& transform);
  void Add(float value);
  [[nodiscard]] std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace game
