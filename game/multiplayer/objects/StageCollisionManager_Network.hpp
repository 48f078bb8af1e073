#pragma once
// Measures this phone's playable stage at the first frame from the four UI bars that frame it on
// screen: the world x of the left and right bars, and the world y of the top and bottom bars raised by
// their offsets. The hoop manager shares the measurement so the hoop stays reachable on both phones.
#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class StageCollisionManager_Network : public engine::Component {
 public:
  float floorHeightOffset = 0.25F;
  float roofHeightOffset = 2.5F;
  glm::vec2 stageWidthLimits{0.0F};
  glm::vec2 stageHeightLimits{0.0F};
  engine::Ref<engine::RectTransform> topBarRectTransform;
  engine::Ref<engine::RectTransform> bottomBarRectTransform;
  engine::Ref<engine::RectTransform> leftBarRectTransform;
  engine::Ref<engine::RectTransform> rightBarRectTransform;
  bool isMeasured = false;

  void MeasureStage();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
};

}  // namespace game
