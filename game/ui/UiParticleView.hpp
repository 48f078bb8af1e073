#pragma once
// Shows a 3D particle effect's live particles as UI discs on this object's canvas. The 3D pass is
// drawn under every canvas, so an effect that flies over the panels (coins into the coin counter)
// is drawn by the UI instead, in the panels' own shapes; the effect's own particles are left
// see-through. The object fills its canvas; its discs are made once, one per particle the effect
// can hold.
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class UiParticleView : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> source;
  float particleSize = 56.0F;  // canvas units, for a particle at its start size
  engine::Color color = engine::kWhite;
  engine::Color bottomColor = engine::kWhite;
  float fadeFraction = 0.2F;  // the last part of a particle's life, over which it fades out

  // How many discs show this frame.
  [[nodiscard]] int shownCount() const { return shown_; }
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Disc {
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Image> image;
  };
  std::vector<Disc> discs_;
  std::vector<engine::Particle> particles_;
  int shown_ = 0;
};

}  // namespace game
