#pragma once
// A badge at the top edge of the screen that follows the ball while it flies above the view, so a
// player always knows where it will come down. The badge shrinks as the ball climbs higher.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class BallAboveMarker : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> marker;  // anchored at the screen's top-left corner
  engine::Ref<engine::CanvasGroup> group;
  float ballRadius = 0.4F;
  float inset = 70.0F;  // canvas units from the top edge to the badge's centre

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void LateUpdate() override;

 private:
  bool shown_ = false;
};

}  // namespace game
