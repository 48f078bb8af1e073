/*
 * Passes a trigger entry first to the enabled hoop, then to the broadcast's listeners.
 */
#include "game/gameplay/GoalTrigger.hpp"

#include "engine/core/World.hpp"

namespace game {

void GoalTrigger::OnTriggerEnter(engine::Collider& other) {
  if (hoop && hoop->enabled()) hoop->OnGoalTriggerEnter(other);
  onGoalTriggerEnter.Raise(other);
}

}  // namespace game
