#pragma once
// The tap and the kick that both modes play: which press counts as a tap, how hard a tap strikes, and how
// the struck ball moves and shows the strike. A feel change made here lands in single player and in a match.
#include <glm/vec3.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {
class GameObject;
}

namespace game {

// A press this frame that lands on the play, not on a button: neither the pointer nor a first touch that
// has just begun is over a UI element.
[[nodiscard]] bool TapPassesTest(engine::World& world);

// How hard a tap at x kicks: nothing at the middle of the screen, full strength a quarter of its width
// away and beyond.
[[nodiscard]] float TapStrength(float x, float screenWidth);

// Stops the ball dead, so every tap starts from rest, then kicks it sideways by push (its sign the
// direction), up by bounce, and spins it away from the side struck.
void KickBall(engine::RigidBody& body, float push, float bounce, float torque, bool leftHalf);

// Moves the hit effect to the struck side of the ball and plays it: a push to the left comes from the
// ball's right.
void PlayBallHitEffect(engine::GameObject& effect, glm::vec3 ballPosition, bool leftHalf, glm::vec3 leftEfxPos,
                       glm::vec3 rightEfxPos);

}  // namespace game
