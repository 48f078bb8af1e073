#pragma once
// On the goal trigger's own object: hands the trigger's entries to its hoop, so that the hoop's other
// triggers (the volume the ball's ray looks for) never count as goals. A switched-off hoop hears
// nothing; whoever else judges goals on this model (the match's hoop) listens to onGoalTriggerEnter.
#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

class GoalTrigger : public engine::Component {
 public:
  engine::Ref<Hoop> hoop;
  engine::Broadcast<engine::Collider&> onGoalTriggerEnter;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
