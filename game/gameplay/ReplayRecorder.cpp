/*
 * Records a single-player level from broadcasts and hands the result to a writer thread. Ball
 * input opening makes CaptureStart fill pendingStart_, BeginLevel moves that into a fresh replay_,
 * and Update, AddTap and AddEvent then append frames, taps and events until EndLevel closes it
 * with a score and pose hash. The order matters: a level start without a pending start is not
 * recorded. recording_ gates the appending, while replay_ outlives the level so that it can be
 * watched, continued or compared. FinishWriting joins the writer before the best file is exported
 * or another write begins.
 */
#include "game/gameplay/ReplayRecorder.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/FileIO.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PauseBroadcasts.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

// With no body, velocity and spin keep the defaults ReplayPose gives them; the camera is captured
// that way.
ReplayPose PoseOf(const engine::Transform& transform, const engine::RigidBody* body) {
  ReplayPose pose{transform.WorldPosition(), transform.WorldRotation()};
  if (body != nullptr) {
    pose.velocity = body->velocity();
    pose.spin = body->angularVelocity();
  }
  return pose;
}

// Drops the oldest level files beyond the number kept; the best files are named apart and stay.
void KeepNewest(const std::filesystem::path& folder, int kept) {
  std::vector<std::filesystem::path> levels;
  // With an error code passed in, a folder that cannot be opened yields an empty range instead of
  // an exception, and nothing is removed.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level-", 0) == 0 && entry.path().extension() == ReplayRecorder::kExtension) levels.push_back(entry.path());
  }
  if (static_cast<int>(levels.size()) <= kept) return;
  // The names hold a zero-padded clock reading and then a zero-padded frame, so sorting them as
  // text puts the oldest first.
  std::sort(levels.begin(), levels.end());
  // Removes from the front until kept files remain: with 12 files and kept at 10, i = 0 and i = 1
  // pass the test and i = 2 ends the loop.
  for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < levels.size(); ++i) std::filesystem::remove(levels[i], error);
}

// Runs on the writer thread and works only from its arguments, so the recorder can go on to
// another level meanwhile. The level file comes first; if that write fails, neither the older
// levels nor the best file are touched.
void WriteFiles(const std::string& text, const std::filesystem::path& file, const std::filesystem::path& best, std::int32_t score,
                const std::string& build) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (const auto written = engine::platform::WriteFileAtomically(file, text); !written.ok) {
    engine::log::Error("The replay was not kept: {}", written.error);
    return;
  }
  KeepNewest(file.parent_path(), ReplayRecorder::kLevelsKept);
  const ReplayReadResult kept = ReadReplayFile(best, build);
  // A tie keeps the earlier best. A best that cannot be read, or that is marked as another
  // build's, is replaced whatever its score: a 3 from this build takes the place of a 40 from
  // another.
  if (kept.replay && !kept.otherBuild && kept.replay->end.score >= score) return;
  if (const auto written = engine::platform::WriteFileAtomically(best, text); !written.ok) engine::log::Error("The best replay was not kept: {}", written.error);
}

}  // namespace

engine::WorldInstance<ReplayRecorder> ReplayRecorder::instance;

void ReplayRecorder::Awake() {
  instance = this;
  builtFrame_ = world().time().frameCount;
}

void ReplayRecorder::OnDestroy() {
  FinishWriting();
  // Awake lets the newest recorder take over the instance, so an older one destroyed later must
  // not clear it.
  if (instance == this) instance = nullptr;
}

void ReplayRecorder::OnEnable() {
  // The generator and the poses are taken as the ball's input opens, before any level-start handler
  // draws from the one or moves the other.
  Bind(GameManager::BallInputToggledBroadcast, [this](bool active) {
    // Only the opening takes a start; the closing raises false and leaves pendingStart_ as it is.
    if (active) CaptureStart();
  });
  Bind(GameManager::LevelStartedBroadcast, [this] { BeginLevel(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { ContinueLevel(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { EndLevel(); });
  Bind(BallController::BallTapAppliedBroadcast, [this](glm::vec2 position, float width) { AddTap(position, width); });
  Bind(PauseBroadcasts::GamePausedBroadcast, [this] { AddEvent(ReplayEventKind::Pause); });
  Bind(PauseBroadcasts::GameResumeBroadcast, [this] { AddEvent(ReplayEventKind::Resume); });
  Bind(PauseBroadcasts::LevelLeftBroadcast, [this] { AddEvent(ReplayEventKind::Home); });
}

void ReplayRecorder::Update() {
  if (recording_) CatchUp();
  // levelsStarted_ counts recorded levels only, so the lead-in keeps growing through multiplayer
  // levels until the first recorded one begins.
  if (levelsStarted_ == 0) CatchUpLeadIn();
}

void ReplayRecorder::CatchUpLeadIn() {
  const auto now = static_cast<std::uint32_t>(std::min<unsigned long long>(world().time().frameCount - builtFrame_, Replay::kMaxFrames));
  const float seconds = std::min(world().time().unscaledDeltaTime, Replay::kLongestFrameSeconds);
  std::uint32_t count = 0;
  // The lead-in is stored as runs, so the frames already noted are the sum of the runs' counts.
  // With runs of 40 and 5 and now at 46, one frame is added; a second call in the same frame adds
  // none.
  for (const ReplayFrames& run : leadIn_) count += run.count;
  for (; count < now; ++count) Replay::AddFrame(leadIn_, seconds);
}

std::filesystem::path ReplayRecorder::Folder() const {
  const auto* settings = world().FindSystem<GameSettings>();
  // Without settings the folder lies under the current working directory.
  return (settings != nullptr ? settings->dataDirectory : std::filesystem::path(".")) / kFolder;
}

std::filesystem::path ReplayRecorder::BestFile(GameModes mode) const {
  return Folder() / fmt::format("best-{}{}", ToString(mode), kExtension);
}

void ReplayRecorder::FinishWriting() {
  // A thread that never started or was already joined is not joinable, so repeated calls return at
  // once.
  if (writer_.joinable()) writer_.join();
}

void ReplayRecorder::RequestWatch() {
  // Ignored while a level is being recorded and before the first one has been.
  if (replay_ && !recording_) watchRequested_ = true;
}

bool ReplayRecorder::TakeWatchRequest() {
  const bool asked = watchRequested_;
  watchRequested_ = false;
  return asked;
}

ReplayRecorder::Export ReplayRecorder::ExportBest(GameModes mode) {
  // The writer may still be replacing the best file, so it is waited for before the read.
  FinishWriting();
  const std::filesystem::path best = BestFile(mode);
  const ReplayReadResult read = ReadReplayFile(best, replay_ ? replay_->start.buildVersion : "");
  if (!read.replay) return {{}, fmt::format("no best {} run has been kept yet", ToString(mode))};
  const std::filesystem::path file = Folder().parent_path() / kExportFolder / fmt::format("Swishvale-{}-{}{}", ToString(mode), read.replay->end.score, kExtension);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // The export is written anew from the parsed replay, so a file that does not read as one is
  // never passed on. The same mode and score give the same name and replace the earlier export.
  if (const auto written = engine::platform::WriteFileAtomically(file, WriteReplay(*read.replay)); !written.ok) return {{}, written.error};
  engine::log::Info("The best {} replay exported to {}", ToString(mode), file.string());
  return {file, {}};
}

void ReplayRecorder::CaptureStart() {
  // Cleared before the early return, so a multiplayer level leaves nothing for BeginLevel to pick
  // up.
  pendingStart_.reset();
  const GameManager* game = GameManager::instance;
  if (game == nullptr || game->isMultiplayer) return;
  // Comes before anything is read, so the draws and poses noted below are those that hold after
  // the restart.
  StartFromCanon();
  ReplayStart start;
  if (const auto* settings = world().FindSystem<GameSettings>()) start.buildVersion = settings->gameVersion;
  start.seed = world().random().seed();
  start.draws = world().random().draws();
  start.mode = game->gameModes;
  if (const AchievementTerms* card = game->activeAchievement.Get()) {
    start.card = ReplayCard{card->goalTarget, card->goalType, card->rewardValue, card->gameModes, card->ballName, card->hazard};
  }
  start.playerLevel = game->playerLevel;
  start.levelXP = game->levelXP;
  if (const SaveManager* save = SaveManager::instance) {
    start.isInputNormal = save->playerData.isInputNormal;
    start.tutorialComplete = save->playerData.isTutorialComplete;
    start.backboard = save->playerData.activeBackboard;
  }
  if (const BallManager* balls = BallManager::instance) start.ball = balls->activeBallName;
  if (const auto* input = world().FindSystem<engine::Input>()) start.screen = input->screenSize();
  if (const BallController* ball = BallController::instance) start.ball0 = PoseOf(ball->transform(), ball->rb.Get());
  if (const HoopManager* hoops = HoopManager::instance; hoops != nullptr && hoops->hoopController) {
    start.hoop0 = PoseOf(hoops->hoopController->transform(), hoops->hoopController.Get());
  }
  if (const engine::Camera* camera = engine::Camera::Main(world())) start.camera0 = PoseOf(camera->transform(), nullptr);
  pendingStart_ = std::move(start);
}

void ReplayRecorder::StartFromCanon() {
  world().RestartFixedSteps();
  engine::PhysicsWorld::For(world()).RestartSimulation();
}

void ReplayRecorder::BeginLevel() {
  // Stopped even when there is no pending start; otherwise a multiplayer level would go on adding
  // to the replay of the level before.
  recording_ = false;
  if (!pendingStart_) return;
  FinishWriting();
  replay_.emplace();
  replay_->start = std::move(*pendingStart_);
  pendingStart_.reset();
  // Has to be read before levelsStarted_ goes up below.
  replay_->start.firstLevel = levelsStarted_ == 0;
  if (replay_->start.firstLevel) {
    CatchUpLeadIn();
    replay_->leadIn = leadIn_;
  }
  ++levelsStarted_;
  startFrame_ = world().time().frameCount;
  recording_ = true;
  // An empty name makes the next write choose a new file. ContinueLevel leaves the name alone, so
  // when a continued level ends again it overwrites the file of its first end.
  currentFile_.clear();
}

void ReplayRecorder::ContinueLevel() {
  // A start captured since the level began is dropped, because a continued level keeps the start
  // it already has.
  pendingStart_.reset();
  if (!replay_) return;
  // Set before AddEvent, which ignores events while nothing is being recorded.
  recording_ = true;
  AddEvent(ReplayEventKind::Continue);
}

std::uint32_t ReplayRecorder::LevelFrame() const { return static_cast<std::uint32_t>(world().time().frameCount - startFrame_); }

void ReplayRecorder::CatchUp() {
  const std::uint32_t now = std::min(LevelFrame(), Replay::kMaxFrames);
  const float seconds = std::min(world().time().unscaledDeltaTime, Replay::kLongestFrameSeconds);
  // Frames that passed without a call all get the current length: with 5 noted and the level at
  // frame 8, frames 5, 6 and 7 are added. Another call in the same frame adds none, so taps and
  // events can each catch up before noting their own frame number.
  for (std::uint32_t frame = replay_->FrameCount(); frame < now; ++frame) replay_->AddFrame(seconds);
}

void ReplayRecorder::AddTap(glm::vec2 position, float screenWidth) {
  if (!recording_ || replay_->taps.size() >= Replay::kMaxTaps) return;
  CatchUp();
  replay_->taps.push_back({LevelFrame(), position, screenWidth});
}

void ReplayRecorder::AddEvent(ReplayEventKind kind) {
  if (!recording_ || replay_->events.size() >= Replay::kMaxEvents) return;
  CatchUp();
  replay_->events.push_back({LevelFrame(), kind});
}

void ReplayRecorder::EndLevel() {
  if (!recording_) return;
  CatchUp();
  recording_ = false;
  replay_->end.score = ScoreManager::instance != nullptr ? ScoreManager::instance->currentSessionScore : 0;
  PoseHash hash;
  if (const BallController* ball = BallController::instance) hash.Add(ball->transform());
  if (const Hoop* hoop = Hoop::instance) hash.Add(hoop->transform());
  replay_->end.poseHash = hash.value();
  if (writesFiles) WriteInBackground();
}

void ReplayRecorder::WriteInBackground() {
  FinishWriting();
  if (currentFile_.empty()) {
    const auto* settings = world().FindSystem<GameSettings>();
    // The clock orders the files, and startFrame_ sets apart two levels with the same reading.
    const engine::platform::Ticks now = settings != nullptr ? settings->LocalNow() : 0;
    currentFile_ = Folder() / fmt::format("level-{:020}-{:010}{}", now, startFrame_, kExtension);
  }
  // Named before the write has run, so the file may not be there until FinishWriting returns.
  lastFile_ = currentFile_;
  // The text is made here (a level's inputs are a few kilobytes); the disk is left to the writer.
  writer_ = std::jthread([text = WriteReplay(*replay_), file = currentFile_, best = BestFile(replay_->start.mode), score = replay_->end.score,
                          build = replay_->start.buildVersion] { WriteFiles(text, file, best, score, build); });
}

void ReplayRecorder::WriteState(nlohmann::ordered_json& state) const {
  state["levelRunning"] = recording_;
  state["frames"] = replay_ ? replay_->FrameCount() : 0U;
  state["taps"] = replay_ ? replay_->taps.size() : 0U;
  state["lastFile"] = lastFile_.string();
}

}  // namespace game
