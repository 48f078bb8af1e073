#include "game/scenes/play/Playfield.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/render/Camera.hpp"
#include "game/gameplay/BallFeel.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallGoalRaycaster.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/CameraFit.hpp"
#include "game/gameplay/CameraFollow.hpp"
#include "game/gameplay/GoalTrigger.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/HoopRingCoins.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/gameplay/StageController.hpp"
#include "game/scenes/play/GameFeedback.hpp"
#include "game/shop/CatalogueLoader.hpp"

namespace game::scenes {
using engine::GameObject;
using T = PlayfieldTuning;

void AddPlayfieldCamera(GameObject& object) {
  object.tag = "MainCamera";
  object.transform().localPosition = {0.0F, 0.0F, T::kCameraZ};
  object.AddComponent<engine::Camera>().orthographicSize = T::kCameraSize;
  object.AddComponent<CameraFit>().halfWidth = T::kCameraSize * 9.0F / 16.0F;
}

namespace {

GameObject& Child(engine::World& world, const char* name, GameObject& parent, glm::vec3 position = glm::vec3(0.0F)) {
  GameObject& child = world.CreateObject(name, &parent.transform());
  child.transform().localPosition = position;
  return child;
}

engine::BoxCollider& AddBox(GameObject& object, glm::vec3 size, glm::vec3 center = glm::vec3(0.0F)) {
  auto& box = object.AddComponent<engine::BoxCollider>(size);
  box.center = center;
  return box;
}

// The rim: small spheres around a circle in the x-z plane, so a ball can only pass through vertically.
void AddRim(engine::World& world, GameObject& ring) {
  for (int i = 0; i < T::kRimPieces; ++i) {
    const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(T::kRimPieces);
    GameObject& piece = Child(world, "rim", ring, {T::kRingRadius * std::cos(angle), 0.0F, T::kRingRadius * std::sin(angle)});
    piece.tag = "Hoop";
    auto& sphere = piece.AddComponent<engine::SphereCollider>(T::kRimTube);
    sphere.material.bounciness = 0.45F;
  }
}

engine::JointSettings HoopJoint() {
  engine::JointSettings joint;
  joint.xMotion = engine::JointMotion::Locked;
  joint.zMotion = engine::JointMotion::Locked;
  joint.yMotion = engine::JointMotion::Limited;
  joint.linearLimit = {.limit = 0.08F, .bounciness = 0.2F};
  joint.angularXMotion = engine::JointMotion::Limited;
  joint.lowAngularXLimit = {.limit = -HoopMotionFeel::kSwingLimitDegrees};
  joint.highAngularXLimit = {.limit = HoopMotionFeel::kSwingLimitDegrees};
  joint.angularYMotion = engine::JointMotion::Locked;
  joint.angularZMotion = engine::JointMotion::Locked;
  joint.yDrive = {.stiffness = 60.0F, .damping = 4.0F};
  joint.angularXDrive = {.stiffness = 20.0F, .damping = 2.0F};
  return joint;
}

GameObject& AddCamera(engine::World& world) {
  GameObject& object = world.CreateObject("Main Camera");
  AddPlayfieldCamera(object);
  return object;
}

void AddBallManager(engine::World& world, const std::shared_ptr<BallCatalogue>& balls) {
  for (BallsDatabase& entry : balls->ballsDatabase) {
    const BallsDatabase copy = entry;
    entry.playingBall = [copy](engine::World& w) -> GameObject& { return BuildPlayingBall(w, copy); };
  }
  world.CreateObject("BallManager").AddComponent<BallManager>().ballsDatabaseScriptableObj = balls;
}

void AddHoopManager(engine::World& world, const HudRefs& hud, const std::shared_ptr<BackboardCatalogue>& boards) {
  for (BackboardDatabase& entry : boards->backboardDatabase) {
    const BackboardDatabase copy = entry;
    entry.playingBackboard = [copy](engine::World& w) -> GameObject& { return BuildPlayingBackboard(w, copy); };
  }
  GameObject& object = world.CreateObject("HoopManager");
  object.SetActive(false);
  GameObject& anchor = Child(world, "hoopController", object, {0.0F, 1.0F, 0.0F});
  auto& anchorBody = anchor.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.isKinematic = true, .useGravity = false});
  // The post hangs from under the ring, behind the backboard and the net, so it never shows through
  // the strands; its y scale is animated between 0 and 10.
  GameObject& leg = Child(world, "hoopLeg", anchor, {0.0F, -0.4F, -1.1F});
  leg.transform().localScale = {1.0F, 0.0F, 1.0F};
  auto& manager = object.AddComponent<HoopManager>();
  manager.hoopController = world.MakeRef(anchorBody);
  manager.hoopLeg = leg.handle();
  manager.cg_scoreFeedbackCanvas = hud.cg_scoreFeedbackCanvas;
  manager.scoreFeedbackLabel = hud.scoreFeedbackLabel;
  manager.scoreFeedbackBacking = hud.scoreFeedbackBacking;
  manager.streakLook.colors = FeedbackStreakColors();
  manager.backboardDataScriptableObj = boards;
  object.SetActive(true);
}

void AddCoin(engine::World& world) {
  GameObject& coin = world.CreateObject("HoopRingCoins");
  coin.SetActive(false);
  auto& trigger = coin.AddComponent<engine::SphereCollider>(0.35F);
  trigger.isTrigger = true;
  // The coin's own source plays its collect sound.
  auto& source = coin.AddComponent<engine::AudioSource>();
  if (const auto* audio = world.FindSystem<engine::AudioSystem>()) source.clip = audio->Clip("coin");
  auto& coins = coin.AddComponent<HoopRingCoins>();
  coins.coinCollider = world.MakeRef<engine::Collider>(trigger);
  coin.SetActive(true);
}

}  // namespace

// Walls and roof are moved to the screen's edges at the first frame; their colliders sit outside
// their object's x (walls) or above its y (roof), so the play field is the whole screen.
PlayfieldStage BuildStage(engine::World& world) {
  GameObject& stage = world.CreateObject("Stage");
  stage.SetActive(false);
  GameObject& ground = Child(world, "ground", stage, {0.0F, T::kGroundTop, 0.0F});
  ground.tag = "Stage";
  AddBox(ground, {40.0F, 1.0F, 4.0F}, {0.0F, -0.5F, 0.0F}).material.bounciness = 0.5F;
  GameObject& left = Child(world, "wall_LT", stage);
  auto& leftBox = AddBox(left, {1.0F, 60.0F, 4.0F}, {-0.5F, 0.0F, 0.0F});
  leftBox.material.bounciness = 0.6F;
  GameObject& right = Child(world, "wall_RT", stage);
  auto& rightBox = AddBox(right, {1.0F, 60.0F, 4.0F}, {0.5F, 0.0F, 0.0F});
  rightBox.material.bounciness = 0.6F;
  GameObject& roof = Child(world, "roof", stage);
  AddBox(roof, {40.0F, 1.0F, 4.0F}, {0.0F, 0.5F, 0.0F});
  auto& controller = stage.AddComponent<StageController>();
  controller.ground = ground.handle();
  controller.wall_LT = left.handle();
  controller.wall_RT = right.handle();
  controller.roof = roof.handle();
  stage.SetActive(true);
  return {world.MakeRef<engine::Collider>(leftBox), world.MakeRef<engine::Collider>(rightBox), ground.handle(), left.handle(), right.handle(),
          roof.handle()};
}

GameObject& BuildBallBody(engine::World& world, const BallsDatabase& entry) {
  GameObject& ball = world.CreateObject("Ball");
  ball.SetActive(false);
  ball.tag = "Ball";
  ball.transform().localPosition = {0.0F, T::kBallStartY, 0.0F};
  auto& body = ball.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.mass = entry.mass, .angularDamping = 0.3F, .continuousCollision = true});
  // The game is played in the plane z = 0: the rim's far and near sides can never knock the ball out of it.
  body.KeepInPlaneZ();
  auto& sphere = ball.AddComponent<engine::SphereCollider>(T::kBallRadius);
  sphere.material = {.bounciness = 0.55F, .friction = 0.4F};
  // The wind hazard pushes through this; it starts at rest.
  ball.AddComponent<engine::ConstantForce>();
  return ball;
}

GameObject& BuildPlayingBall(engine::World& world, const BallsDatabase& entry) {
  GameObject& ball = BuildBallBody(world, entry);
  auto& controller = ball.AddComponent<BallController>();
  CopyBallFeel(entry, controller);
  auto& raycaster = ball.AddComponent<BallGoalRaycaster>();
  AimGoalRay(raycaster);
  AddBallFeedback(ball);
  ball.SetActive(true);
  return ball;
}

// The ring lies at the model's origin. The ray target and the blocker share a thin slab just under
// the rim: a ball below it can never see the target, a falling ball sees it 0.3 above the blocker,
// and the goal trigger waits under the blocker. The blocker is an invisible lid, not part of the hoop
// a player sees, so touching it (as the ring closes behind a scored ball) never spoils a clean shot.
GameObject& BuildPlayingBackboard(engine::World& world, const BackboardDatabase& /*entry*/) {
  GameObject& model = world.CreateObject("Hoop");
  model.SetActive(false);
  model.tag = "Hoop";
  model.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.mass = 1.0F, .useGravity = false, .linearDamping = 0.2F, .angularDamping = 0.5F});
  model.AddComponent<engine::ConfigurableJoint>(HoopJoint());
  Child(world, "Backboard", model, {0.0F, 0.7F, -1.0F});
  GameObject& ring = Child(world, "torusColliderSet", model);
  AddRim(world, ring);
  GameObject& blocker = Child(world, "goalBlocker", model, {0.0F, -0.08F, 0.0F});
  auto& blockerBox = AddBox(blocker, {1.5F, 0.04F, 1.5F});
  GameObject& target = Child(world, "rayTarget", model, {0.0F, -0.08F, 0.0F});
  target.layer = T::kHoopRayLayer;
  AddBox(target, {1.4F, 0.04F, 1.4F}).isTrigger = true;
  GameObject& goal = Child(world, "goalTrigger", model, {0.0F, -0.25F, 0.0F});
  auto& goalBox = AddBox(goal, {0.9F, 0.2F, 0.9F});
  goalBox.isTrigger = true;
  auto& hoop = model.AddComponent<Hoop>();
  hoop.torusColliderSet = ring.handle();
  hoop.goalBlocker = world.MakeRef<engine::Collider>(blockerBox);
  hoop.goalTrigger = world.MakeRef<engine::Collider>(goalBox);
  goal.AddComponent<GoalTrigger>().hoop = world.MakeRef(hoop);
  goalBox.SetEnabled(false);
  AddHoopFeedback(model);
  return model;
}

void AddPlayfield(engine::World& world, const HudRefs& hud) {
  GameObject& camera = AddCamera(world);
  const PlayfieldStage stage = BuildStage(world);
  auto& follow = camera.AddComponent<CameraFollow>();
  follow.leftCollider = stage.left;
  follow.rightCollider = stage.right;

  // Created before the coin so that its goal handler runs first (docs/architecture.md).
  auto& score = world.CreateObject("ScoreManager").AddComponent<ScoreManager>();
  score.scoreLabel = hud.scoreLabel;
  AddCoin(world);
  AddBallManager(world, std::make_shared<BallCatalogue>(LoadBallCatalogue()));
  AddHoopManager(world, hud, std::make_shared<BackboardCatalogue>(LoadBackboardCatalogue()));
}

}  // namespace game::scenes
