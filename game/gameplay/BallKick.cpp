/*
 * Stateless helpers: one filters a frame's press, one scales a tap by its distance from the
 * screen's middle, and two act on the body or effect passed in. The side struck and the signed
 * push are separate arguments, so they can disagree when the controls are inverted.
 */
#include "game/gameplay/BallKick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/EventSystem.hpp"

namespace game {

bool TapPassesTest(engine::World& world) {
  const engine::Input* input = world.FindSystem<engine::Input>();
  if (input == nullptr || !input->pointer().wasPressedThisFrame) return false;
  const engine::EventSystem& ui = engine::EventSystem::For(world);
  if (ui.IsPointerOverGameObject(input->pointer().position)) return false;
  if (input->touchCount() > 0) {
    const engine::Touch& first = input->touches().front();
    if (first.phase == engine::TouchPhase::Began && ui.IsPointerOverGameObject(first.position)) return false;
  }
  return true;
}

// At width 1000, x 400 gives 0.1 * 4 = 0.4, and x 250 gives the full 1.
float TapStrength(float x, float screenWidth) { return std::min(std::abs((0.5F - x / screenWidth) * 4.0F), 1.0F); }

void KickBall(engine::RigidBody& body, float push, float bounce, float torque, bool leftHalf) {
  // This pair is what brings the body to rest; without it the impulse would add to the speed left
  // from earlier taps.
  body.SetKinematic(true);
  body.SetKinematic(false);
  body.AddImpulse({push, bounce, 0.0F});
  body.AddTorque({0.0F, 0.0F, leftHalf ? torque : -torque});
}

void PlayBallHitEffect(engine::GameObject& effect, glm::vec3 ballPosition, bool leftHalf, glm::vec3 leftEfxPos,
                       glm::vec3 rightEfxPos) {
  effect.transform().SetWorldPosition(ballPosition + (leftHalf ? rightEfxPos : leftEfxPos));
  if (auto* particles = effect.GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
}

}  // namespace game
