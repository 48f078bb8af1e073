#pragma once
// The small in-game rating panel that the desktop review flow shows: five stars and "Not now".
#include <array>
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace game {

class RatingPanel : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> cg_rating;
  std::array<engine::Ref<engine::Button>, 5> starButtons;
  engine::Ref<engine::Button> notNowButton;

  bool isShown = false;
  int stars = 0;  // of the last rating; 0 when dismissed

  // Shows the panel; finished runs once with the stars given, or 0 when dismissed.
  void Show(std::function<void(int stars)> finished);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;

 private:
  void Finish(int given);

  std::function<void(int)> finished_;
};

}  // namespace game
