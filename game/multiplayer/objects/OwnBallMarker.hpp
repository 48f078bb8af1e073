#pragma once
// "YOU" over this phone's own ball while a round is in play, so the two balls differ in words as
// well as in colour (the other's is greyed). The label's rect is anchored at the canvas's
// bottom-left corner and follows the ball's top on screen.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class OwnBallMarker : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> marker;
  engine::Ref<engine::CanvasGroup> group;
  float above = 0.9F;  // world units from the ball's centre to the label's

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void LateUpdate() override;

 private:
  bool shown_ = false;
};

}  // namespace game
