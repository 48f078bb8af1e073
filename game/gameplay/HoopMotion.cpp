/*
 * Carries out the scale changes, swing limits and state output that a hoop's manager asks for,
 * keeping nothing between calls. The leg and the model are animated under separate tween names, so
 * stopping the leg's tween leaves the model's pop alone.
 */
#include "game/gameplay/HoopMotion.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/tween/TweenManager.hpp"

namespace game {
namespace {

constexpr const char* kLegTween = "HoopLegScale";
constexpr const char* kModelScaleTween = "HoopModelScale";

}  // namespace

void SetHoopLegScaleY(engine::World& world, engine::ObjectHandle leg, float yValue, float duration) {
  engine::TweenManager& tweens = engine::TweenManager::For(world);
  // Must come before the immediate path too, or a tween still running would overwrite the value
  // set there.
  tweens.Kill(kLegTween);
  engine::GameObject* post = world.Resolve(leg);
  if (post == nullptr) return;
  engine::Transform& legTransform = post->transform();
  if (duration <= 0.0F) {
    legTransform.localScale.y = yValue;
    return;
  }
  // Starts from the present scale, so a change that interrupts another goes on without a jump.
  tweens.Number(legTransform.localScale.y, yValue, {.duration = duration, .ease = engine::Ease::OutSine, .realTime = true, .id = kLegTween, .guard = leg},
                [&legTransform](float value) { legTransform.localScale.y = value; });
}

// Gives equal swing both ways, 20 degrees becoming -20 and 20, with no bounce; the other settings
// come from base. The low limit is returned.
engine::JointLimit SetHoopSwingLimits(engine::ConfigurableJoint& joint, engine::JointLimit base, float degrees) {
  engine::JointLimit low = base;
  low.limit = -degrees;
  low.bounciness = 0.0F;
  engine::JointLimit high = low;
  high.limit = degrees;
  joint.SetAngularXLimits(low, high);
  return low;
}

void PopHoopModel(engine::World& world, engine::Transform& model, glm::vec3 scale, engine::Ease ease, engine::ObjectHandle guard,
                  std::function<void()> onComplete) {
  // The pop starts from the model's present scale, so the caller gives only the end value.
  engine::TweenManager::For(world).LocalScale(model, scale,
                                              {.duration = HoopMotionFeel::kPopSeconds,
                                               .ease = ease,
                                               .realTime = true,
                                               .id = kModelScaleTween,
                                               .guard = guard,
                                               .onComplete = std::move(onComplete)});
}

void WriteHoopPlacementState(nlohmann::ordered_json& state, const std::string& activeBackboardName, const engine::GameObject* model,
                             const engine::RigidBody* hoopController) {
  state["activeBackboardName"] = activeBackboardName;
  // A travelling hoop is shrunk but still active, so it counts as shown.
  state["hoopShown"] = model != nullptr && model->activeInHierarchy();
  if (hoopController == nullptr) return;
  const glm::vec3 anchor = hoopController->transform().WorldPosition();
  state["hoopControllerPosition"] = {anchor.x, anchor.y, anchor.z};
}

}  // namespace game
