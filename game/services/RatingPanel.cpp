/*
 * Shows the rating buttons and passes the choice to whoever called Show. Show stores the callback
 * and opens the group to input; the buttons all end in Finish, which hides the group and reports.
 */
#include "game/services/RatingPanel.hpp"

#include <nlohmann/json.hpp>

namespace game {

void RatingPanel::OnEnable() {
  for (int i = 0; i < 5; ++i) {
    // Indexes start at 0 and stars at 1: the third button has i = 2 and gives 3.
    if (auto* star = starButtons[static_cast<std::size_t>(i)].Get()) Bind(star->onClick, [this, i] { Finish(i + 1); });
  }
  if (auto* button = notNowButton.Get()) Bind(button->onClick, [this] { Finish(0); });
}

void RatingPanel::Show(std::function<void(int)> finished) {
  finished_ = std::move(finished);
  isShown = true;
  if (auto* group = cg_rating.Get()) {
    group->alpha = 1.0F;
    group->interactable = group->blocksRaycasts = true;
  }
}

void RatingPanel::Finish(int given) {
  // Ignores a click that comes after the panel has closed.
  if (!isShown) return;
  stars = given;
  isShown = false;
  if (auto* group = cg_rating.Get()) {
    group->alpha = 0.0F;
    group->interactable = group->blocksRaycasts = false;
  }
  // Taken out of the field before the call, so the callback may call Show again and store a new
  // one.
  if (auto finished = std::move(finished_)) finished(given);
}

void RatingPanel::WriteState(nlohmann::ordered_json& state) const {
  state["isShown"] = isShown;
  state["stars"] = stars;
}

}  // namespace game
