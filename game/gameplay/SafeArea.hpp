#pragma once
// Keeps a UI rectangle inside the screen's safe area (clear of notches and rounded corners). Its
// anchors are set from the safe rectangle at creation; as the engine's safe area it also keeps
// following the screen when the resolution changes.
#include <glm/vec2.hpp>

#include "engine/core/Handle.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeAreaFit.hpp"

namespace game {

class SafeArea : public engine::SafeAreaFit {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::ScreenRect safeArea;
  glm::vec2 minAnchor{0.0F};
  glm::vec2 maxAnchor{1.0F};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
};

}  // namespace game
