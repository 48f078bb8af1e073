#pragma once
// The bar over a replay being watched: pause, double speed, back to the start and leave, and where the
// replay stands; for a replay this build cannot play, the reason and only the way out. It holds what
// the watcher asked for; whoever drives the replay reads it each frame (the replayed game itself never
// hears of it, so watching cannot change what is replayed). Space pauses, Right doubles the speed,
// Home goes back to the start and Escape leaves.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/input/Key.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class ReplayControls : public engine::Component {
 public:
  static engine::WorldInstance<ReplayControls> instance;

  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> speedButton;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> leaveButton;
  engine::Ref<engine::Label> pauseLabel;
  engine::Ref<engine::Label> speedLabel;
  engine::Ref<engine::Label> progressLabel;
  engine::Ref<engine::Label> messageLabel;

  // Hears the buttons; called once they are in place.
  void Wire();
  void TogglePause();
  void ToggleSpeed();
  void BackToStart();
  void Leave();
  // The keys of the bar; false for any other key.
  bool HandleKey(engine::Key key);

  // How far the replay has played, of how long it is.
  void ShowProgress(float seconds, float totalSeconds);
  // The replay cannot be played here: the reason in place of the controls.
  void ShowRefusal(const std::string& reason);
  void ShowEnded(bool reproduced);

  [[nodiscard]] bool paused() const { return paused_; }
  [[nodiscard]] int speed() const { return speed_; }
  // Each asked once: true the first time it is read after the watcher asked.
  [[nodiscard]] bool TakeBackToStart();
  [[nodiscard]] bool leaveAsked() const { return leaveAsked_; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowButtons();

  bool paused_ = false;
  int speed_ = 1;
  bool backToStart_ = false;
  bool leaveAsked_ = false;
  bool refused_ = false;
};

}  // namespace game
