#pragma once
// How a hoop moves in both modes: the timing of a move, its swing while it travels and at rest, the post
// that shrinks away and grows back, and the model's pop out and in. A feel change made here lands in single
// player and in a match at once.
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Handle.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {
class GameObject;
class RigidBody;
class Transform;
class World;
}  // namespace engine

namespace game {

struct HoopMotionFeel {
  static constexpr float kMoveSeconds = 0.5F;
  static constexpr float kMoveHoldSeconds = 0.525F;
  static constexpr float kPopSeconds = 0.25F;
  static constexpr float kEnableTiltDegrees = -10.0F;
  static constexpr float kSwingLimitDegrees = 25.0F;
  static constexpr float kMovingLimitDegrees = 0.2F;
  static constexpr float kLegShownScale = 10.0F;
  static constexpr float kHiddenScale = 0.01F;
};

// Grows or shrinks the post to yValue over duration (at once for 0), replacing a tween already under way.
void SetHoopLegScaleY(engine::World& world, engine::ObjectHandle leg, float yValue, float duration);

// Holds the hoop's swing to ±degrees, without bounce, keeping base's other settings; returns the low limit.
engine::JointLimit SetHoopSwingLimits(engine::ConfigurableJoint& joint, engine::JointLimit base, float degrees);

// Pops the model to scale: a pop out and a pop in replace each other, so a late pop-out never hides a shown hoop.
void PopHoopModel(engine::World& world, engine::Transform& model, glm::vec3 scale, engine::Ease ease, engine::ObjectHandle guard,
                  std::function<void()> onComplete = {});

// Where the hoop stands, as the console reads it: the backboard's name, whether its model shows, and the
// anchor's position when there is one.
void WriteHoopPlacementState(nlohmann::ordered_json& state, const std::string& activeBackboardName, const engine::GameObject* model,
                             const engine::RigidBody* hoopController);

}  // namespace game
