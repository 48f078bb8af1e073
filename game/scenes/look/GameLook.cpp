/*
 * Dresses an already built play scene in two phases. DressGameScene adds one component, fills its
 * catalogues and at once has it build the fixed scenery: sky, sun, grade, court, walls, post and
 * coin. After that LateUpdate compares the managers' active ball and hoop with the handles it last
 * dressed, and builds a new look only when one of them has become a different object. Goals arrive
 * separately, through a broadcast that kicks the net of the dressed backboard. Scene objects are
 * kept as handles and resolved at each use, so a step whose object cannot be resolved is skipped.
 */
#include "game/scenes/look/GameLook.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DirectionalLight.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshSway.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/ui/Animator.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/HoopRingCoins.hpp"
#include "game/scenes/look/AsteroidLook.hpp"
#include "game/scenes/look/FieldLooks.hpp"
#include "game/scenes/look/ParticlePresets.hpp"
#include "game/shop/CatalogueLoader.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;

// World y of the top of the ground's collider.
float GroundTop(const GameObject& ground) {
  // The height comes from the collider box, or from the object's own origin when there is none. A
  // box centred at 0 and 1 high, on ground at y = -5 scaled by 2, gives -5 + 0.5 * 2 = -4.
  // Rotation plays no part, so the result holds for level ground.
  const auto* box = ground.GetComponent<engine::BoxCollider>();
  const float localTop = box != nullptr ? box->center.y + box->size.y * 0.5F : 0.0F;
  return ground.transform().WorldPosition().y + localTop * ground.transform().WorldScale().y;
}

struct Ring {
  // These defaults stand in for a hoop that has no collider pieces to measure: a ring of radius
  // 0.8 at the model's origin.
  glm::vec3 center{0.0F};
  float radius = 0.8F;
};

// The ring as its colliders lay it out, in the model's axes: the pieces' mean position and spread.
Ring MeasureRing(const engine::World& world, const Hoop* hoop) {
  Ring ring;
  const GameObject* set = hoop != nullptr ? world.Resolve(hoop->torusColliderSet) : nullptr;
  // Leaving here keeps the defaults and also keeps the piece count below from being a zero
  // divisor.
  if (set == nullptr || set->transform().children().empty()) return ring;
  const auto& pieces = set->transform().children();
  glm::vec3 sum{0.0F};
  for (const engine::Transform* piece : pieces) sum += piece->localPosition;
  const glm::vec3 mean = sum / static_cast<float>(pieces.size());
  float spread = 0.0F;
  // The radius is the average distance of the pieces from their mean. Four pieces at (1, 0, 0),
  // (-1, 0, 0), (0, 0, 1) and (0, 0, -1) have their mean at the origin and give a radius of 1.
  for (const engine::Transform* piece : pieces) spread += glm::length(piece->localPosition - mean);
  // The pieces' positions are local to the set, so its own offset is added; its rotation and scale
  // are not applied.
  ring.center = set->transform().localPosition + mean;
  ring.radius = spread / static_cast<float>(pieces.size());
  return ring;
}

// The item an equip has just put in play and its catalogue entry (the default one for a name the
// catalogue lacks), once: an item already dressed, or none, gives no entry.
template <class Catalogue>
std::pair<GameObject*, const typename CatalogueTraits<Catalogue>::Entry*> SwappedIn(engine::World& world, engine::ObjectHandle active,
                                                                                      const std::string& name, const Catalogue& catalogue,
                                                                                      engine::ObjectHandle& dressed) {
  GameObject* object = world.Resolve(active);
  // The object is returned even without an entry, so callers must test the entry, not the object.
  // Only a change of object counts: a new name on the same object does not dress it again.
  if (object == nullptr || object->handle() == dressed) return {object, nullptr};
  // Recorded before any look is built, through the caller's own member, so the next frame finds
  // the handle equal and stops above.
  dressed = object->handle();
  return {object, catalogue.FindOrDefault(name)};
}

}  // namespace

void DressGameScene(engine::World& world) {
  GameObject& object = world.CreateObject("GameLook");
  auto& look = object.AddComponent<GameLook>();
  // The catalogues must be filled before the first LateUpdate, which looks the active items up in
  // them and then marks those items as dressed.
  look.balls = LoadBallCatalogue();
  look.backboards = LoadBackboardCatalogue();
  // Now, not at the first frame: the coin picks its renderer up at its own first frame.
  look.DressStage();
}

void GameLook::OnEnable() {
  // The number sent with the broadcast is ignored, so each goal moves the net by the same rule.
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t) { OnGoal(); });
}

void GameLook::DressStage() {
  engine::World& w = world();
  engine::Camera* camera = engine::Camera::Main(w);
  // Without a camera nothing of the stage is built and the ground and coin members stay empty.
  // LateUpdate then skips its shadow and sparkle steps but still dresses the ball and backboard.
  if (camera == nullptr) {
    engine::log::Warn("GameLook: the scene has no camera; the field keeps its plain look");
    return;
  }
  const FieldPalette& field = Theme::Game().field;
  camera->backgroundTop = field.skyTop;
  camera->backgroundBottom = field.skyBottom;

  GameObject& sun = w.CreateObject("Sun", &gameObject().transform());
  // The right-hand factor turns first: -28 degrees about y, then -38 about x. Together they take
  // the -z axis to about (0.47, -0.54, -0.70), which slants down and to the right.
  sun.transform().localRotation = glm::angleAxis(glm::radians(-38.0F), glm::vec3(1.0F, 0.0F, 0.0F)) *
                                  glm::angleAxis(glm::radians(-28.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.color = field.sunlight;
  light.intensity = 0.95F;
  light.ambient = field.ambient;

  auto& post = w.CreateObject("PostProcess", &gameObject().transform()).AddComponent<engine::PostProcessVolume>();
  post.grade.saturation = 1.08F;
  post.grade.contrast = 1.04F;
  post.vignette.intensity = 0.22F;
  post.vignette.smoothness = 0.55F;
  post.vignette.color = field.vignette;

  AddBackdrop(w, *camera);

  if (GameObject* ground = w.Find("Stage/ground")) {
    AddGroundLook(w, *ground);
    // Kept because the ball's shadow needs the ground's height both when it is built and on later
    // frames.
    ground_ = ground->handle();
  }
  for (const char* wall : {"Stage/wall_LT", "Stage/wall_RT"}) {
    if (GameObject* found = w.Find(wall)) AddWallLook(w, *found);
  }
  if (GameObject* leg = w.Find("HoopManager/hoopController/hoopLeg")) AddPostLook(w, *leg, 0.08F);
  if (GameObject* coin = w.Find("HoopRingCoins")) {
    GameObject& look = AddCoinLook(w, *coin, 0.35F);
    auto* coins = coin->GetComponent<HoopRingCoins>();
    // Only empty references are filled, so an animator or effect the coin already has stays in
    // use. The object AddCoinLook returns must carry an Animator, since it is dereferenced
    // unchecked.
    if (coins != nullptr && !coins->anim) coins->anim = w.MakeRef(*look.GetComponent<engine::Animator>());
    if (coins != nullptr && !coins->disappearEfx) {
      GameObject& burst = w.CreateObject("CoinBurst", &coin->transform());
      coins->disappearEfx = w.MakeRef(burst.AddComponent<engine::ParticleSystem>(CoinBurstSettings()));
    }
    if (const engine::Transform* sparkle = coin->transform().Find("Sparkle")) coinSparkle_ = sparkle->gameObject().handle();
    // Set only when the coin has its component; LateUpdate takes an empty reference as a sign to
    // leave the sparkle alone.
    if (coins != nullptr) coins_ = w.MakeRef(*coins);
  }
}

void GameLook::LateUpdate() {
  // The ball goes first so that the shadow step below already works on a ball swapped in this
  // frame.
  DressBall();
  DressBackboard();
  DressAsteroids();
  const GameObject* ground = world().Resolve(ground_);
  if (auto* ball = world().Resolve(dressedBall_); ball != nullptr && ground != nullptr) {
    // Written again each frame, so the shadow follows the ground's top if the ground moves after
    // the ball was dressed.
    if (auto* shadow = ball->GetComponentInChildren<engine::BlobShadow>()) shadow->floorHeight = GroundTop(*ground);
  }
  // The sparkle shows only while the coin does.
  auto* sparkle = world().Resolve(coinSparkle_);
  if (!coins_ || sparkle == nullptr) return;
  auto* particles = sparkle->GetComponent<engine::ParticleSystem>();
  const bool shown = coins_->coinRenderer && coins_->coinRenderer->enabled();
  // The emitting state is compared with the coin's on both lines, so Play and Stop are called when
  // the two disagree and not on each frame.
  if (shown && !particles->isEmitting()) particles->Play();
  if (!shown && particles->isEmitting()) particles->Stop(true);
}

void GameLook::DressBall() {
  const BallManager* manager = BallManager::instance;
  if (manager == nullptr) return;
  const auto [ball, entry] = SwappedIn(world(), manager->activeBall, manager->activeBallName, balls, dressedBall_);
  if (entry == nullptr) return;
  // The entry's own name is stored, so an equipped name the catalogue lacks is reported as the
  // default ball.
  ballLookName_ = entry->ballName;
  const auto* sphere = ball->GetComponent<engine::SphereCollider>();
  // A ball without a sphere collider is dressed as if its radius were 0.5.
  const float radius = sphere != nullptr ? sphere->radius : 0.5F;
  GameObject& look = AddBallLook(world(), *ball, entry->look, radius);
  const GameObject* ground = world().Resolve(ground_);
  // With no ground the shadow lies at the ball's underside: a ball at y = 2 with radius 0.5 gives
  // 1.5. LateUpdate leaves that value alone for as long as no ground resolves.
  AddBallShadow(look, radius, ground != nullptr ? GroundTop(*ground) : ball->transform().WorldPosition().y - radius);
  if (auto* controller = ball->GetComponent<BallController>(); controller != nullptr && !controller->ballHitEffects) {
    // A factory rather than one effect: each call makes a fresh object, and the tap settings have
    // it destroyed when done, so repeated taps do not pile objects up. The caller has to place it.
    controller->ballHitEffects = [](engine::World& w) -> GameObject& {
      GameObject& effect = w.CreateObject("BallHitEffect");
      effect.AddComponent<engine::ParticleSystem>(TapEffectSettings());
      return effect;
    };
  }
}

// The shower is built after the stage is dressed; its rocks are dressed once it is there.
void GameLook::DressAsteroids() {
  // Tried again each frame until the hazard manager has its asteroid effect. The flag then ends
  // the search for good, so the look is added once.
  if (asteroidsDressed_ || HazardManager::instance == nullptr || !HazardManager::instance->asteroidEfx) return;
  asteroidsDressed_ = true;
  AddAsteroidLook(world(), *HazardManager::instance->asteroidEfx);
}

void GameLook::DressBackboard() {
  const HoopManager* manager = HoopManager::instance;
  if (manager == nullptr) return;
  const auto [model, entry] = SwappedIn(world(), manager->activeHoop, manager->activeBackboardName, backboards, dressedBackboard_);
  if (entry == nullptr) return;
  backboardLookName_ = entry->backboardName;
  auto* hoop = model->GetComponent<Hoop>();
  const Ring ring = MeasureRing(world(), hoop);
  const engine::Transform* board = model->transform().Find("Backboard");
  // Without a "Backboard" child the centre is derived from the ring, above and behind it: a ring
  // at the origin with radius 0.8 gives (0, 0.8, -1).
  const glm::vec3 boardCenter = board != nullptr ? board->localPosition : ring.center + glm::vec3(0.0F, ring.radius, -ring.radius * 1.25F);
  GameObject& look = AddBackboardLook(world(), *model, entry->look, ring.center, ring.radius, boardCenter);
  // A model without a Hoop still gets its look; only the fading and the confetti need the
  // component.
  if (hoop == nullptr) return;
  // The hoop fades its renderers while it travels; ours are its renderers.
  std::vector<const engine::Transform*> pending{&look.transform()};
  while (!pending.empty()) {
    const engine::Transform* next = pending.back();
    pending.pop_back();
    if (auto* renderer = next->gameObject().GetComponent<engine::MeshRenderer>()) hoop->hoopMaterials.push_back(world().MakeRef(*renderer));
    for (const engine::Transform* child : next->children()) pending.push_back(child);
  }
  // A hoop that already has goal effects keeps them; otherwise it gets one system for each
  // confetti variant, just above the ring's centre and in front of it.
  if (!hoop->goalParticleSystem.empty()) return;
  for (int variant = 0; variant < 3; ++variant) {
    GameObject& confetti = world().CreateObject("GoalConfetti", &model->transform());
    confetti.transform().localPosition = ring.center + glm::vec3(0.0F, ring.radius * 0.2F, ring.radius * 0.5F);
    hoop->goalParticleSystem.push_back(world().MakeRef(confetti.AddComponent<engine::ParticleSystem>(GoalEffectSettings(variant))));
  }
}

void GameLook::OnGoal() {
  // Before a backboard has been dressed the handle resolves to nothing and the goal is ignored
  // here.
  GameObject* model = world().Resolve(dressedBackboard_);
  if (model == nullptr) return;
  auto* net = model->GetComponentInChildren<engine::MeshSway>();
  if (net == nullptr) return;
  // The ball drops through: the net stretches down and swings a little the way the ball went.
  const BallController* ball = BallController::instance;
  // A quarter of the ball's sideways speed, limited to one either way: 2 gives 0.5, and 4 or more
  // gives 1. Without a ball or its body the net gets no sideways push.
  const float sideways = ball != nullptr && ball->rb ? std::clamp(ball->rb->velocity().x * 0.25F, -1.0F, 1.0F) : 0.0F;
  net->Kick({sideways, 0.0F, 0.0F}, 2.2F);
}

void GameLook::WriteState(nlohmann::ordered_json& state) const {
  // Both names are those of the looks last applied, and stay empty until a first ball or backboard
  // is dressed.
  state["ball"] = ballLookName_;
  state["backboard"] = backboardLookName_;
}

}  // namespace game::scenes
