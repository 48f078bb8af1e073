/*
 * Shows a recorded game on screen in a world of its own, with controls laid over it. A playable
 * replay boots the game scene and a player that feeds it frame by frame; otherwise a plain world
 * is built that shows only the refusal. Each screen frame then plays, redraws or restarts,
 * depending on the controls. Restarting replaces the whole world, so pointers into it must be
 * fetched again afterwards.
 */
#include "apps/swishvale/ReplayWatch.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/scenes/screens/ReplayControlsCanvas.hpp"
#include "game/ui/ReplayControls.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

constexpr glm::ivec2 kRefusalScreen{1080, 1920};

}  // namespace

// The total adds up runs of equal frames: 120 frames of 1/60 s and 60 frames of 1/30 s give 2 + 2
// = 4 seconds. Boot reports failure by leaving the world empty, so both a bad file and a failed
// boot end on the refusal page.
ReplayWatch::ReplayWatch(const game::ReplayReadResult& read, std::string build, BackendMaker makeBackend)
    : build_(std::move(build)), makeBackend_(std::move(makeBackend)) {
  if (read.replay && !read.otherBuild) {
    replay_ = *read.replay;
    for (const game::ReplayFrames& run : replay_->frames) totalSeconds_ += static_cast<float>(run.count) * run.seconds;
    Boot();
    if (world_) return;
    refusal_ = "the game scene did not boot";
  } else {
    refusal_ = read.error;
  }
  engine::log::Error("The replay cannot be watched: {}", refusal_);
  BootRefusal();
}

// The player is built on the world, so it has to go first.
ReplayWatch::~ReplayWatch() {
  player_.reset();
  world_.reset();
}

// Runs for each new world, from Boot's callback or from BootRefusal. The world owns the render
// system and render_ only points at it; the UI pass is added second because it needs that system.
void ReplayWatch::AddDrawing(engine::World& world) {
  const glm::ivec2 screen = replay_ ? replay_->start.screen : kRefusalScreen;
  render_ = &world.AddSystem<engine::RenderSystem>(world, makeBackend_(), screen);
  engine::UiRenderPass::For(world, *render_);
}

// Serves the first start and each return to the start. Old state is dropped in order, player
// before world, and clearing ended_ lets frames play again. The controls are added inside the
// world's scope and before the player begins.
void ReplayWatch::Boot() {
  player_.reset();
  world_.reset();
  render_ = nullptr;
  ended_.reset();
  playedSeconds_ = 0.0F;
  world_ = game::bot::BootForReplay(*replay_, folder_.path(), build_, [this](engine::World& world) { AddDrawing(world); });
  if (!world_) return;
  {
    const engine::World::Scope entered(*world_);
    game::scenes::AddReplayControls(*world_);
  }
  player_.emplace(*world_, *replay_);
  player_->Begin();
}

// No player is made here, and Frame uses that to run this world by real time like an ordinary
// screen.
void ReplayWatch::BootRefusal() {
  world_ = std::make_unique<engine::World>(1);
  world_->AddSystem<engine::Input>(kRefusalScreen);
  engine::TweenManager::For(*world_);
  AddDrawing(*world_);
  const engine::World::Scope entered(*world_);
  game::scenes::AddReplayControls(*world_).ShowRefusal(refusal_);
}

// Looked up on each call, not stored, because Boot destroys the world that holds the controls.
game::ReplayControls* ReplayWatch::Controls() const {
  if (!world_) return nullptr;
  return game::ReplayControls::instance.In(*world_);
}

void ReplayWatch::Frame(float realSeconds) {
  game::ReplayControls* controls = Controls();
  if (controls != nullptr && controls->TakeBackToStart() && replay_) {
    // Pause and speed are copied out before Boot, which destroys the controls they are read from.
    const bool paused = controls->paused();
    const int speed = controls->speed();
    Boot();
    controls = Controls();
    // The watcher's pace carries over to the new start.
    if (controls != nullptr && paused != controls->paused()) controls->TogglePause();
    if (controls != nullptr && speed != controls->speed()) controls->ToggleSpeed();
  }
  // The page of a refusal has nothing to replay: it runs as any screen does.
  if (!player_) {
    world_->Frame(realSeconds);
    return;
  }
  // A paused or ended replay runs no frame (each frame is the replay's own); it is drawn again.
  if (controls == nullptr || controls->paused() || ended_) {
    Redraw();
    return;
  }
  // Speed is a count of replay frames per screen frame: at 2, PlayFrame runs twice. The real time
  // passed in is not used, since each frame's length comes from the replay. The test on ended_
  // stops the loop as soon as the verdict is in.
  for (int i = 0; i < controls->speed() && !ended_; ++i) PlayFrame();
}

// The call after the last frame plays nothing and only takes the verdict; with ended_ set, Frame
// stops calling here, so that happens once per run.
void ReplayWatch::PlayFrame() {
  if (player_->finished()) {
    ended_ = player_->Verdict();
    if (game::ReplayControls* controls = Controls()) controls->ShowEnded(ended_->reproduced);
    return;
  }
  player_->Frame([this](float seconds) {
    playedSeconds_ += seconds;
    // Progress is set before the world's frame, so the picture drawn in that frame already counts
    // it.
    if (game::ReplayControls* controls = Controls()) controls->ShowProgress(playedSeconds_, totalSeconds_);
    world_->Frame(seconds);
  });
}

// Draws without advancing the world, so a paused or ended replay stays visible while its time
// stands still.
void ReplayWatch::Redraw() {
  if (render_ == nullptr) return;
  const engine::World::Scope entered(*world_);
  render_->OnRender();
}

bool ReplayWatch::HandleKey(engine::Key key) {
  game::ReplayControls* controls = Controls();
  return controls != nullptr && controls->HandleKey(key);
}

// Goes straight to the world's event system, not through its Input. This is called outside the
// world's own frame, so the scope has to be entered here.
void ReplayWatch::PointerDown(glm::vec2 screenPoint) {
  const engine::World::Scope entered(*world_);
  engine::EventSystem::For(*world_).PointerDown(screenPoint);
}

void ReplayWatch::PointerUp(glm::vec2 screenPoint) {
  const engine::World::Scope entered(*world_);
  engine::EventSystem::For(*world_).PointerUp(screenPoint);
}

// With no controls there is no way to ask, so that counts as wanting to leave and the watcher is
// not stuck.
bool ReplayWatch::leaveAsked() const {
  const game::ReplayControls* controls = Controls();
  return controls == nullptr || controls->leaveAsked();
}

Json ReplayWatch::State() const {
  Json state{{"watching", true}};
  // The controls write first, so the keys set below win if both use the same name. A verdict
  // appears only once the replay has ended, an error only for a refusal.
  if (const game::ReplayControls* controls = Controls()) controls->WriteState(state);
  state["frame"] = player_ ? player_->frame() : 0U;
  state["frames"] = replay_ ? replay_->FrameCount() : 0U;
  state["ended"] = ended_.has_value();
  if (ended_) state["verdict"] = ended_->ToJson();
  if (!refusal_.empty()) state["error"] = refusal_;
  return state;
}

}  // namespace app
