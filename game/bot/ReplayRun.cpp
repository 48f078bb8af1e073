/*
 * Rebuilds the state a recorded level started from, feeds the recording back in frame by frame and
 * compares what comes out. BootForReplay makes the world, ReplayPlayer::Begin sets the exact start
 * and starts the level, and Frame is then called until it returns false. While the level runs
 * again, the world's own ReplayRecorder records it, and Verdict compares that second recording
 * with the first. Since the end poses must match by hash, the order of the setup steps and the
 * exact frame lengths matter throughout.
 */
#include "game/bot/ReplayRun.hpp"

#include <array>
#include <bit>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/Scenes.hpp"
#include "game/ui/GameStatUIController.hpp"

namespace game::bot {
namespace {

using Json = nlohmann::ordered_json;

constexpr float kBootFrame = 1.0F / 60.0F;
// The wall clock a replayed world reads: the game's play never depends on it, and a fixed one keeps
// the card deck's refill out of the way.
constexpr engine::platform::Ticks kReplayWallClock = 638'712'720'000'000'000;

// Compares the 13 floats by bit pattern rather than by value, so 0.0 and -0.0 count as different.
// A near match would not do, as tiny differences can grow over a simulated level.
bool SameBits(const ReplayPose& a, const ReplayPose& b) {
  const auto bits = [](const ReplayPose& pose) {
    const std::array values{pose.position.x, pose.position.y, pose.position.z, pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z,
                            pose.velocity.x, pose.velocity.y, pose.velocity.z, pose.spin.x,     pose.spin.y,     pose.spin.z};
    std::array<std::uint32_t, values.size()> out{};
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = std::bit_cast<std::uint32_t>(values[i]);
    return out;
  };
  return bits(a) == bits(b);
}

// Moves a body only when it stands or moves otherwise: a body put back where it already is would
// still be re-inserted into the physics world, which changes the order its contacts are solved in.
void PlaceBody(engine::Transform& transform, engine::RigidBody* body, const ReplayPose& pose) {
  // Without a body the velocity and spin keep ReplayPose's defaults, and those are what the
  // recorded pose is compared with.
  ReplayPose now{transform.WorldPosition(), transform.WorldRotation()};
  if (body != nullptr) {
    now.velocity = body->velocity();
    now.spin = body->angularVelocity();
  }
  if (SameBits(now, pose)) return;
  transform.SetWorldPosition(pose.position);
  transform.SetWorldRotation(pose.rotation);
  if (body == nullptr) return;
  // Switching the body's kind and back takes the new pose as where it rests: a kinematic body moved
  // by its transform alone would take the jump for a velocity and fling what hangs on it.
  const bool kinematic = body->isKinematic();
  // Two flips leave the body the kind it was.
  body->SetKinematic(!kinematic);
  body->SetKinematic(kinematic);
  if (kinematic) return;
  // Velocities come last, after the pose and the change of kind, and go to dynamic bodies alone.
  body->SetVelocity(pose.velocity);
  body->SetAngularVelocity(pose.spin);
}

// The hash is written as text with 16 padded hex digits, 42 as 0x000000000000002A, because many
// JSON readers hold numbers as doubles and would round a large 64-bit value.
Json EndJson(const ReplayEnd& end) { return Json{{"score", end.score}, {"poseHash", fmt::format("0x{:016X}", end.poseHash)}}; }

}  // namespace

// The replayed end appears only if the level was played, and the error only if there is one, so a
// reader must not expect either key.
nlohmann::ordered_json ReplayVerdict::ToJson() const {
  nlohmann::ordered_json json{{"played", played}, {"reproduced", reproduced}, {"frames", frames}, {"claimed", EndJson(claimed)}};
  if (played) json["replayed"] = EndJson(replayed);
  if (!error.empty()) json["error"] = error;
  return json;
}

// Loads the first run's frame count so that FrameSeconds starts in run 0; an empty replay leaves
// it at zero.
ReplayPlayer::ReplayPlayer(engine::World& world, Replay replay) : world_(world), replay_(std::move(replay)) {
  if (!replay_.frames.empty()) runFramesLeft_ = replay_.frames.front().count;
}

// To be called once, before the first Frame. Without a GameManager it does nothing.
void ReplayPlayer::Begin() {
  const engine::World::Scope entered(world_);
  GameManager* game = GameManager::instance;
  if (game == nullptr) return;
  const ReplayStart& start = replay_.start;
  // The card's terms are rebuilt as a component on a new object in the world, because the game
  // refers to its active card by reference.
  if (start.card) {
    engine::GameObject& cardObject = world_.CreateObject("ReplayedCard");
    auto& terms = cardObject.AddComponent<AchievementTerms>();
    terms.goalTarget = start.card->goalTarget;
    terms.goalType = start.card->goalType;
    terms.rewardValue = start.card->rewardValue;
    terms.gameModes = start.card->gameModes;
    terms.ballName = start.card->ballName;
    terms.hazard = start.card->hazard;
    game->activeAchievement = world_.MakeRef(terms);
  }
  // A ball that is already equipped is not equipped again. The ball is looked up only after this,
  // so the pose goes to the one then current.
  if (BallManager* balls = BallManager::instance; balls != nullptr && balls->activeBallName != start.ball) balls->NewBallEquipped(start.ball);
  if (BallController* ball = BallController::instance) PlaceBody(ball->transform(), ball->rb.Get(), start.ball0);
  if (HoopManager* hoops = HoopManager::instance; hoops != nullptr && hoops->hoopController) {
    PlaceBody(hoops->hoopController->transform(), hoops->hoopController.Get(), start.hoop0);
  }
  // The camera is placed by its transform alone, with no body to carry velocities.
  if (engine::Camera* camera = engine::Camera::Main(world_)) PlaceBody(camera->transform(), nullptr, start.camera0);
  // The generator is set after the equipping and placing and right before the level starts, so
  // draws made by those steps cannot shift the level's own sequence.
  world_.random().SetPosition(start.seed, start.draws);
  game->gameModes = start.mode;
  game->LevelStarted();
  // Events stamped with frame 0 belong before the first frame.
  ApplyEventsAfter(0);
}

// Frame lengths are stored as runs of equal frames: with runs of 3 at 1/60 s and 2 at 1/30 s,
// frames 1 to 3 get 1/60 and frames 4 and 5 get 1/30. Runs with a count of zero are skipped. The
// position lives in run_ and runFramesLeft_, not in the argument, so it must be called exactly
// once per frame, in order, and not past the last one; Frame sees to that.
float ReplayPlayer::FrameSeconds(std::uint32_t) {
  while (runFramesLeft_ == 0 && run_ + 1 < replay_.frames.size()) runFramesLeft_ = replay_.frames[++run_].count;
  --runFramesLeft_;
  return replay_.frames[run_].seconds;
}

// Hands the ball its tap, runs the frame, then applies the events recorded for it. That order
// fixes which frame first feels a tap or a pause.
bool ReplayPlayer::Frame(const std::function<void(float)>& runFrame) {
  if (finished()) return false;
  const engine::World::Scope entered(world_);
  // Frames count from 1, so next_ is one ahead of the frames run and frame() gives 0 before the
  // first.
  const std::uint32_t frame = next_++;
  if (BallController* ball = BallController::instance) {
    // Set anew each frame on whichever ball is current, so a replaced ball takes its taps from the
    // replay too.
    ball->playsReplay = true;
    // A tap lasts one frame; without the reset the last one would still be there on the next.
    ball->replayTap.reset();
    // Only the first tap stamped with this frame is handed over. The cursor then moves past all
    // taps up to this frame, whether or not a ball was there to take them.
    if (nextTap_ < replay_.taps.size() && replay_.taps[nextTap_].frame == frame) {
      const ReplayTap& tap = replay_.taps[nextTap_];
      ball->replayTap = BallController::ReplayTap{tap.position, tap.screenWidth};
    }
  }
  while (nextTap_ < replay_.taps.size() && replay_.taps[nextTap_].frame <= frame) ++nextTap_;
  runFrame(FrameSeconds(frame));
  ApplyEventsAfter(frame);
  return true;
}

// Applies the events up to and including this frame in recorded order. An event is used up even
// when the game or its panel is absent, so it is not applied late.
void ReplayPlayer::ApplyEventsAfter(std::uint32_t frame) {
  for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame; ++nextEvent_) {
    GameManager* game = GameManager::instance;
    GameStatUIController* panel = GameStatUIController::instance;
    if (game == nullptr || panel == nullptr) continue;
    switch (replay_.events[nextEvent_].kind) {
      case ReplayEventKind::Pause:
        // TogglePause flips the state, so pause and resume each check it first; otherwise a pause
        // on an already paused game would resume it.
        if (!game->isGamePaused) panel->TogglePause();
        break;
      case ReplayEventKind::Resume:
        if (game->isGamePaused) panel->TogglePause();
        break;
      case ReplayEventKind::Home:
        panel->GoHome();
        break;
      case ReplayEventKind::Continue:
        game->LevelContinued();
        break;
    }
  }
}

// Checks run from coarse to fine: still running, frame count, tap count, score, end poses. The
// first mismatch becomes the error, so a score is compared only when frames and taps agree.
ReplayVerdict ReplayPlayer::Verdict() const {
  const engine::World::Scope entered(world_);
  ReplayVerdict verdict;
  verdict.claimed = replay_.end;
  verdict.frames = frame();
  const ReplayRecorder* recorder = ReplayRecorder::instance;
  if (recorder == nullptr || !recorder->replay()) {
    verdict.error = "the replayed level recorded nothing";
    return verdict;
  }
  // From here on the level counts as played, even if a check below fails; reproduced is set only
  // after all of them pass.
  verdict.played = true;
  const Replay& again = *recorder->replay();
  verdict.replayed = again.end;
  if (recorder->levelRunning()) {
    verdict.error = fmt::format("the replayed level had not ended where the replay ends (it took {} of {} taps)", again.taps.size(), replay_.taps.size());
    return verdict;
  }
  if (again.FrameCount() != replay_.FrameCount()) {
    verdict.error = fmt::format("the replayed level ended after {} frames, the replay after {}", again.FrameCount(), replay_.FrameCount());
    return verdict;
  }
  if (again.taps.size() != replay_.taps.size()) {
    verdict.error = fmt::format("the replayed level took {} of the replay's {} taps", again.taps.size(), replay_.taps.size());
    return verdict;
  }
  if (again.end.score != replay_.end.score) {
    verdict.error = fmt::format("the replayed level scored {}, the replay claims {}", again.end.score, replay_.end.score);
    return verdict;
  }
  if (again.end.poseHash != replay_.end.poseHash) {
    verdict.error = "the replayed level ended with other poses than the replay's";
    return verdict;
  }
  verdict.reproduced = true;
  return verdict;
}

// Returns null when the save or game manager is missing after the first frame. The caller owns the
// world, and the level itself has not been started yet.
std::unique_ptr<engine::World> BootForReplay(const Replay& replay, const std::filesystem::path& dataFolder, std::string_view build,
                                             const std::function<void(engine::World&)>& addSystems) {
  const ReplayStart& start = replay.start;
  auto world = std::make_unique<engine::World>(start.seed);
  // The settings, input, audio and tweens go in before the scene loads, so they are there when its
  // objects are built. The data folder, version and clock are set for the same reason.
  auto& settings = world->AddSystem<GameSettings>();
  settings.dataDirectory = dataFolder;
  settings.gameVersion = std::string(build);
  settings.wallClock = [] { return kReplayWallClock; };
  world->AddSystem<engine::Input>(start.screen);
  engine::AudioSystem::For(*world, engine::AudioOutput::Null);
  engine::TweenManager::For(*world);
  if (addSystems) addSystems(*world);
  scenes::RegisterAll(*world);
  world->LoadScene(kGameScene);
  world->Frame(kBootFrame);
  const engine::World::Scope entered(*world);
  if (SaveManager::instance == nullptr || GameManager::instance == nullptr) return nullptr;
  PlayerData& data = SaveManager::instance->playerData;
  data.isTutorialComplete = start.tutorialComplete;
  data.isAdConsentShown = true;
  data.isInputNormal = start.isInputNormal;
  // The level and experience are written both to the save data and to the GameManager, which holds
  // its own copies.
  data.playerLevelXP = {static_cast<float>(start.playerLevel), static_cast<float>(start.levelXP)};
  GameManager::instance->playerLevel = start.playerLevel;
  GameManager::instance->levelXP = start.levelXP;
  // The menu time before a session's first level; a later level starts from its canonical start,
  // which a freshly built field reaches as well as the session did.
  const std::vector<ReplayFrames> fresh{{2, kBootFrame}};
  // A session's first level replays the recorded frames before it, while a later one gets two
  // frames of 1/60 s.
  for (const ReplayFrames& run : start.firstLevel ? replay.leadIn : fresh) {
    for (std::uint32_t frame = 0; frame < run.count; ++frame) world->Frame(run.seconds);
  }
  // The recorder keeps recording in memory, which Verdict needs, but leaves no files behind.
  if (ReplayRecorder* recorder = ReplayRecorder::instance) recorder->writesFiles = false;
  return world;
}

ReplayVerdict VerifyReplay(const Replay& replay, const std::filesystem::path& dataFolder, std::string_view build) {
  ReplayVerdict verdict;
  verdict.claimed = replay.end;
  // Checked before any world is built: another build may simulate differently, so a mismatch there
  // would say nothing about the replay.
  if (replay.start.buildVersion != build) {
    verdict.error = fmt::format("a replay of Swishvale {}; this is Swishvale {}", replay.start.buildVersion, build);
    return verdict;
  }
  std::unique_ptr<engine::World> world = BootForReplay(replay, dataFolder, build);
  if (!world) {
    verdict.error = "the game scene did not boot";
    return verdict;
  }
  ReplayPlayer player(*world, replay);
  player.Begin();
  const auto runFrame = [&world](float seconds) { world->Frame(seconds); };
  // Frame does all the work in the condition and returns false once the recorded frames are used
  // up.
  while (player.Frame(runFrame)) {
  }
  // Taken while the world still stands, as it reads the recorder living there. It replaces the
  // verdict begun above, claimed end included.
  verdict = player.Verdict();
  world.reset();
  return verdict;
}

}  // namespace game::bot
