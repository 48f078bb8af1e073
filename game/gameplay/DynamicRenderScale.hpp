#pragma once
// Lowers the rendering resolution once at start to about 720 pixels wide, keeping the aspect ratio,
// so tall high-density phones do not pay for pixels nobody sees.
#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"

namespace game {

class DynamicRenderScale : public engine::Component {
 public:
  static constexpr int kTargetWidth = 720;

  glm::ivec2 nativeScreenRes{0};

  // The resolution a screen of this size renders at.
  [[nodiscard]] static glm::ivec2 ScaledResolution(glm::ivec2 screen);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
};

}  // namespace game
