#include "game/gameplay/GoalTrigger.hpp"

#include "engine/core/World.hpp"

namespace game {

void GoalTrigger::OnTriggerEnter(engine::Collider& other) {
  if (hoop) hoop->OnGoalTriggerEnter(other);
}

}  // namespace game
