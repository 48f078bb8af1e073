#pragma once
// A piece of the HUD that only means something while a level runs (the score): hidden behind the
// menus, faded in as a level starts or continues, faded out as it ends.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace game {

class LevelOnlyGroup : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2F;

  engine::Ref<engine::CanvasGroup> group;

 protected:
  void Awake() override;

 private:
  void Fade(float alpha);
};

}  // namespace game
