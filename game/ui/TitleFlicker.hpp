#pragma once
// Plays the title's "Flicker" animation after a delay: 2 seconds after the scene starts, and at once
// whenever the main menu shows the title again.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Animator.hpp"

namespace game {

class TitleFlicker : public engine::Component {
 public:
  static constexpr const char* kFlickerState = "Flicker";
  static constexpr float kFirstDelay = 2.0F;

  // Found at the first frame on this object or below it, when the scene leaves it empty.
  engine::Ref<engine::Animator> titleAnimator;

  // Waits delayStart seconds, then plays "Flicker" from its start.
  engine::Sequence FlickerTitle(float delayStart);
  // Runs FlickerTitle in place of one still waiting.
  void StartFlicker(float delayStart);

 protected:
  void Start() override;
};

}  // namespace game
