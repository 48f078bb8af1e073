#pragma once
// Keeps every single-player level as a replay: what it started from, each frame's length, each tap as
// it became the ball's kick, the pauses, continues and the leave for home, and its end (score and pose
// hash). At the level's end the replay is written beside the save, off the frame: the last ten levels
// and the best of each mode are kept. While a replay plays, it records the replayed level the same way
// (and writes nothing), so the two ends can be compared.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/World.hpp"
#include "game/gameplay/Replay.hpp"

namespace game {

class ReplayRecorder : public engine::Component {
 public:
  static engine::WorldInstance<ReplayRecorder> instance;
  static constexpr int kLevelsKept = 10;
  static constexpr std::string_view kFolder = "replays";
  static constexpr std::string_view kExtension = ".swishreplay";

  // False while a replay plays: the level is recorded for the comparison but never written.
  bool writesFiles = true;

  // The level being recorded, or the last one that ended.
  [[nodiscard]] const std::optional<Replay>& replay() const { return replay_; }
  [[nodiscard]] bool levelRunning() const { return recording_; }
  // The file the last ended level went to (empty before the first write).
  [[nodiscard]] const std::filesystem::path& lastFile() const { return lastFile_; }
  [[nodiscard]] std::filesystem::path Folder() const;
  // The best replay kept for a mode.
  [[nodiscard]] std::filesystem::path BestFile(GameModes mode) const;
  // Waits for the last write to finish.
  void FinishWriting();

  // The watcher's wish to see the last ended level again, taken once by whoever shows replays.
  void RequestWatch();
  [[nodiscard]] bool TakeWatchRequest();

  struct Export {
    std::filesystem::path file;  // empty when nothing was exported
    std::string error;
  };
  static constexpr std::string_view kExportFolder = "exported-replays";
  // A copy of a mode's best replay, to keep or send: "Swishvale-<Mode>-<score>.swishreplay" in its own
  // folder beside the save.
  [[nodiscard]] Export ExportBest(GameModes mode);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CaptureStart();
  // Every level, played or replayed, starts from the same simulation state for the same poses: the
  // physics world holds nothing of the levels before, and the fixed steps start afresh.
  void StartFromCanon();
  void BeginLevel();
  void ContinueLevel();
  void EndLevel();
  void AddEvent(ReplayEventKind kind);
  void AddTap(glm::vec2 position, float screenWidth);
  // Notes every frame since the last call, at the current frame's length.
  void CatchUp();
  void CatchUpLeadIn();
  [[nodiscard]] std::uint32_t LevelFrame() const;
  void WriteInBackground();

  unsigned long long builtFrame_ = 0;
  int levelsStarted_ = 0;
  std::vector<ReplayFrames> leadIn_;
  std::optional<ReplayStart> pendingStart_;
  std::optional<Replay> replay_;
  bool recording_ = false;
  unsigned long long startFrame_ = 0;
  std::filesystem::path currentFile_;
  std::filesystem::path lastFile_;
  bool watchRequested_ = false;
  std::jthread writer_;
};

}  // namespace game
