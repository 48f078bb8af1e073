#pragma once
// A catalogue ball's feel as both modes' balls take it: the controller's kick and the physics it answers
// to, where its hit effect shows, and how far down its goal ray looks. One copy, so a field of the feel
// added to the catalogue reaches single player and a match alike.
#include "engine/physics/LayerMask.hpp"
#include "game/gameplay/PlayfieldTuning.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game {

template <typename Controller>
void CopyBallFeel(const BallsDatabase& entry, Controller& controller) {
  controller.forceAmount = entry.forceAmount;
  controller.bounceAmount = entry.bounceAmount;
  controller.torqueMultiplier = entry.torqueMultiplier;
  controller.gravityMultiplier = entry.gravityMultiplier;
  controller.windImpact = entry.windImpact;
  controller.gravityImpact = entry.gravityImpact;
  controller.leftEfxPos = {-PlayfieldTuning::kBallRadius, 0.0F, 0.0F};
  controller.rightEfxPos = {PlayfieldTuning::kBallRadius, 0.0F, 0.0F};
}

template <typename Raycaster>
void AimGoalRay(Raycaster& raycaster) {
  raycaster.rayHitLayer = engine::LayerBit(PlayfieldTuning::kHoopRayLayer);
  raycaster.rayDistance = PlayfieldTuning::kRayDistance;
}

}  // namespace game
