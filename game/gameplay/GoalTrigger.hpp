#pragma once
// On the goal trigger's own object: hands the trigger's entries to its hoop, so that the hoop's other
// triggers (the volume the ball's ray looks for) never count as goals.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

class GoalTrigger : public engine::Component {
 public:
  engine::Ref<Hoop> hoop;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
