#pragma once
// The mark of the button that has the keyboard's focus: a gold ring a little outside the button,
// following its shape and gently pulsing (on real time, so it lives while the game is paused). It
// sits on a canvas above every screen and shows nothing while no button has the focus. Keys move
// the focus only while no level is in play (paused or on a menu): in play they are the ball's.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class FocusRing : public engine::Component {
 public:
  static constexpr float kOutset = 14.0F;  // canvas units between the button's edge and the ring
  static constexpr float kPulsesPerSecond = 1.2F;

  // On this object, with its rectangle: the ring drawn as an outline.
  engine::Ref<engine::Image> ring;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace game
