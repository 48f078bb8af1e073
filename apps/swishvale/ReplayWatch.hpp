#pragma once
// A replay watched on screen: a world of its own, booted as the replay's level began and drawn into
// the game's window (or by the null renderer when headless), run frame by frame from the replay at the
// watcher's pace: paused, at double speed, or from the start again. The game's own world stands still
// meanwhile, so leaving returns to exactly where the player was. A replay this build cannot play shows
// why, with only the way out, instead of playing something else.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "apps/swishvale/ScratchFolder.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Key.hpp"
#include "engine/render/RenderBackend.hpp"
#include "game/bot/ReplayRun.hpp"
#include "game/gameplay/Replay.hpp"

namespace engine {
class RenderSystem;
}

namespace game {
class ReplayControls;
}

namespace app {

class ReplayWatch {
 public:
  using BackendMaker = std::function<std::unique_ptr<engine::RenderBackend>()>;

  // read: the replay as read, or why it cannot be played here.
  ReplayWatch(const game::ReplayReadResult& read, std::string build, BackendMaker makeBackend);
  ReplayWatch(const ReplayWatch&) = delete;
  ReplayWatch& operator=(const ReplayWatch&) = delete;
  ~ReplayWatch();

  // One real frame: the next replayed frame (two at double speed), or a redraw while paused.
  void Frame(float realSeconds);
  bool HandleKey(engine::Key key);
  // A press and a release of the pointer on the watched screen, in its pixels (origin bottom-left).
  void PointerDown(glm::vec2 screenPoint);
  void PointerUp(glm::vec2 screenPoint);

  [[nodiscard]] bool leaveAsked() const;
  [[nodiscard]] const std::string& refusal() const { return refusal_; }
  [[nodiscard]] engine::World& world() { return *world_; }
  [[nodiscard]] engine::RenderSystem* render() const { return render_; }
  [[nodiscard]] nlohmann::ordered_json State() const;

 private:
  void Boot();
  void BootRefusal();
  void AddDrawing(engine::World& world);
  void PlayFrame();
  void Redraw();
  [[nodiscard]] game::ReplayControls* Controls() const;

  std::string build_;
  BackendMaker makeBackend_;
  std::optional<game::Replay> replay_;
  std::string refusal_;
  float totalSeconds_ = 0.0F;
  float playedSeconds_ = 0.0F;
  std::optional<game::bot::ReplayVerdict> ended_;
  // Destroyed in reverse: the player before the world it drives, the world before its folder.
  ScratchFolder folder_;
  std::unique_ptr<engine::World> world_;
  engine::RenderSystem* render_ = nullptr;
  std::optional<game::bot::ReplayPlayer> player_;
};

}  // namespace app
