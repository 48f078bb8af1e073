/*
 * Adds the online match's hazards to a scene whose hoop and ball managers already exist.
 * AddNetworkHazards registers the asteroid's builder, then makes the canvas with its cheer banner
 * and hazard screen, the asteroid pool, and last the hazard manager, which takes references to the
 * earlier pieces. Networked objects are built inactive and switched on once their components are
 * wired. Where the networking layer, a manager or the camera is absent, a message is logged and
 * the rest is still built.
 */
#include "game/scenes/network/NetworkHazards.hpp"

#include <array>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/multiplayer/objects/AsteroidManager_Network.hpp"
#include "game/multiplayer/objects/Asteroid_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"
#include "game/multiplayer/objects/HazardManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/PlayerTracking.hpp"
#include "game/multiplayer/objects/TwoPlayerOrthoCamera_Network.hpp"
#include "game/scenes/screens/GameHud.hpp"
#include "game/scenes/play/GameModes.hpp"
#include "game/ui/Theme.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;

// Shared by the collider, the mesh and the particle sizes, so changing it scales the whole rock
// together.
constexpr float kAsteroidRadius = 0.45F;
constexpr float kAsteroidPosesPerSecond = 10.0F;
// Under the lobby's pages, over the play field.
constexpr int kCanvasSortingOrder = 5;
// The spawn points sit a little above the top of the view, spread across the stage.
constexpr float kSpawnAboveView = 1.0F;
// Fractions of the screen's width, mirrored about the middle at 0.5.
constexpr std::array<float, 6> kSpawnAcross{0.12F, 0.28F, 0.44F, 0.56F, 0.72F, 0.88F};

engine::ParticleSettings SmokeTrailSettings() {
  const FieldPalette& field = Theme::Game().field;
  engine::ParticleSettings smoke;
  // The trail belongs to a rock that may not be falling yet, so it has to be started explicitly;
  // the blast below waits in the same way.
  smoke.playOnAwake = false;
  smoke.looping = true;
  // At 22 puffs a second and a life of at most one second, about 22 are alive at once, within the
  // limit of 40.
  smoke.rateOverTime = 22.0F;
  smoke.startLifetime = {0.6F, 1.0F};
  smoke.startSpeed = {0.1F, 0.4F};
  smoke.startSize = {kAsteroidRadius * 0.6F, kAsteroidRadius * 1.1F};
  smoke.shape = engine::EmitterShape::Sphere;
  smoke.shapeRadius = kAsteroidRadius * 0.6F;
  // The smoke rises off the falling rock, so it trails above it.
  smoke.gravity = {0.0F, 0.8F, 0.0F};
  smoke.sizeAtDeath = 1.8F;
  smoke.startColor = field.asteroidSmoke;
  smoke.colorOverLifetime = {{{0.0F, engine::kWhite}, {1.0F, field.fadedWhite}}};
  smoke.maxParticles = 40;
  return smoke;
}

engine::ParticleSettings BlastSettings() {
  const FieldPalette& field = Theme::Game().field;
  engine::ParticleSettings blast;
  blast.playOnAwake = false;
  blast.looping = false;
  blast.duration = 0.8F;
  blast.rateOverTime = 0.0F;
  // All 30 sparks leave together at time 0, and the limit of 40 leaves room for them.
  blast.bursts = {{0.0F, 30}};
  blast.startLifetime = {0.35F, 0.7F};
  blast.startSpeed = {2.0F, 4.5F};
  blast.startSize = {0.18F, 0.4F};
  blast.shape = engine::EmitterShape::Sphere;
  blast.shapeRadius = kAsteroidRadius * 0.5F;
  blast.drag = 3.0F;
  blast.sizeAtDeath = 0.3F;
  blast.look = engine::ParticleLook::Star;
  blast.blend = engine::BlendMode::Additive;
  blast.startColor = field.asteroidFire;
  blast.colorOverLifetime = {{{0.0F, engine::kWhite}, {1.0F, field.asteroidSoot}}};
  blast.maxParticles = 40;
  return blast;
}

// The asteroid: a kinematic trigger the host moves (so it notices the stage's static colliders too),
// a rough rock that shows only while it falls, its smoke trail and its blast.
GameObject& BuildAsteroid(engine::World& world) {
  GameObject& asteroid = world.CreateObject("Asteroid");
  // Inactive until the end, so the asteroid's script is not switched on before its mesh, smoke and
  // blast are set.
  asteroid.SetActive(false);
  asteroid.AddComponent<netcode::NetworkObject>();
  // A shower has up to six rocks falling at once, each a straight, steady fall: ten poses a second keep
  // it smooth on the friend's phone and keep the host well under the relay's packet rate.
  asteroid.AddComponent<netcode::NetworkTransform>(netcode::NetworkTransformSettings{
      .authority = netcode::TransformAuthority::Server,
      .sendRate = kAsteroidPosesPerSecond,
      .interpolation = {.delay = 0.2, .restGap = 1.0 / kAsteroidPosesPerSecond}});
  asteroid.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.isKinematic = true, .useGravity = false});
  asteroid.AddComponent<engine::SphereCollider>(kAsteroidRadius).isTrigger = true;

  GameObject& mesh = world.CreateObject("asteroidMesh", &asteroid.transform());
  // Few facets and a squashed scale read as a rock rather than a ball.
  mesh.transform().localScale = {1.05F, 0.85F, 0.95F};
  auto material = std::make_shared<engine::Material>();
  material->baseColor = Theme::Game().field.asteroid;
  material->specular = 0.05F;
  material->shininess = 8.0F;
  material->rim = 0.2F;
  // The mesh has the collider's radius before its squash, so the visible rock departs from the
  // trigger by 5% in x and z and 15% in y.
  mesh.AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(kAsteroidRadius, 7, 5), std::move(material));

  auto& smoke = world.CreateObject("smokeEfx", &asteroid.transform()).AddComponent<engine::ParticleSystem>(SmokeTrailSettings());
  auto& blast = world.CreateObject("explodeEfx", &asteroid.transform()).AddComponent<engine::ParticleSystem>(BlastSettings());

  auto& rock = asteroid.AddComponent<Asteroid_Network>();
  // The mesh is handed over as an object, while the two effects are references to their particle
  // components.
  rock.asteroidMesh = mesh.handle();
  rock.smokeEfx = world.MakeRef(smoke);
  rock.explodeEfx = world.MakeRef(blast);
  asteroid.SetActive(true);
  return asteroid;
}

engine::Camera* MainCamera(engine::World& world) {
  // The camera is looked up by its object's name; callers must handle null when either the object
  // or its component is absent.
  GameObject* object = world.Find("Main Camera");
  return object != nullptr ? object->GetComponent<engine::Camera>() : nullptr;
}

AsteroidManager_Network& BuildAsteroidPool(engine::World& world) {
  GameObject& holder = world.CreateObject("AsteroidManager_Network");
  holder.SetActive(false);
  holder.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kAsteroidManagerSceneId);
  auto& manager = holder.AddComponent<AsteroidManager_Network>();
  // The same key under which AddNetworkHazards registers BuildAsteroid, so the two must stay in
  // step.
  manager.asteroidTemplate = kAsteroidTemplate;
  const engine::Camera* camera = MainCamera(world);
  const glm::vec2 screen = camera != nullptr ? camera->pixelSize() : glm::vec2(540.0F, 960.0F);
  for (const float across : kSpawnAcross) {
    // Used when there is no camera: the points spread over a width of 6 around the middle, so 0.12
    // gives x = -2.28, at a final height of 7.
    glm::vec3 point{(across - 0.5F) * 6.0F, 6.0F, 0.0F};
    // The top edge of the screen turned into world space, with the view as it is at this moment;
    // nothing here moves the points when the view changes later.
    if (camera != nullptr) point = camera->ScreenToWorldPoint({across * screen.x, screen.y, 0.0F});
    GameObject& spawn = world.CreateObject("asteroidSpawnPoint", &holder.transform());
    // A world position is stored as a local one, which agrees because the holder has no parent and
    // is not moved. Parenting or shifting it would displace the spawn points.
    spawn.transform().localPosition = {point.x, point.y + kSpawnAboveView, 0.0F};
    manager.asteroidTransformPool.push_back(spawn.handle());
  }
  holder.SetActive(true);
  return manager;
}

CheerPrompts_Network& BuildBanner(engine::World& world, engine::Canvas& canvas) {
  GameObject& safe = world.CreateObject("SafeArea", &canvas.transform());
  safe.AddComponent<SafeArea>();
  HudRefs banner;
  AddCheerBanner(world, safe, banner);
  // AddCheerBanner must have filled in the banner's object and label, as both are used unchecked.
  GameObject& bannerObject = *world.Resolve(banner.cheerPrompt);
  // Switched off while the networked component is added, so it is not active before its label,
  // group and rectangle are assigned.
  bannerObject.SetActive(false);
  // The networked banner counts fewer units a character than the single-player one; scaled up, it
  // shows as wide and as tall as that one, with its words at their own size.
  const float scale = CheerPrompts::kUnitsPerCharacter / CheerPrompts_Network::kUnitsPerCharacter;
  bannerObject.transform().localScale = glm::vec3(scale, scale, 1.0F);
  // The label undoes its parent's scale. If the two figures were 30 and 20, the banner would grow
  // by 1.5 and the label shrink to 0.667, a product of 1.
  banner.cheerWordsLabel->transform().localScale = glm::vec3(1.0F / scale, 1.0F / scale, 1.0F);
  auto& prompts = bannerObject.AddComponent<CheerPrompts_Network>();
  prompts.cheerWordsLabel = banner.cheerWordsLabel;
  prompts.cg_cheerPrompt = banner.cg;
  prompts.promptRect = banner.promptRect;
  bannerObject.SetActive(true);
  return prompts;
}

void BuildHazardManager(engine::World& world, engine::Animator& screen, AsteroidManager_Network& asteroids) {
  GameObject& holder = world.CreateObject("HazardManager_Network");
  holder.SetActive(false);
  holder.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kHazardManagerSceneId);
  auto& hazards = holder.AddComponent<HazardManager_Network>();
  hazards.hazardAnimator = world.MakeRef(screen);
  hazards.asteroidManager_Network = world.MakeRef(asteroids);
  // The hoop and ball managers are searched for once, here, so they must be in the world before
  // AddNetworkHazards runs. A missing one leaves its reference empty.
  if (auto* hoops = world.FindFirst<HoopManager_Network>()) {
    hazards.hoopManager_Network = world.MakeRef(*hoops);
    // Taken from the hoop manager rather than loaded again, so both work from the same backboard
    // data.
    hazards.backboardDataScriptableObj = hoops->backboardDataScriptableObj;
  } else {
    engine::log::Warn("AddNetworkHazards: no HoopManager_Network in the scene; no backboard hazard online");
  }
  if (auto* balls = world.FindFirst<BallManager_Network>()) {
    hazards.ballManager_Network = world.MakeRef(*balls);
  } else {
    engine::log::Warn("AddNetworkHazards: no BallManager_Network in the scene; hazards will not reach the balls");
  }
  holder.SetActive(true);
}

void AddFramingZooms(engine::World& world) {
  engine::Camera* camera = MainCamera(world);
  if (camera == nullptr) {
    engine::log::Warn("AddNetworkHazards: no main camera to carry the two-player zooms");
    return;
  }
  // Both components go on the camera's own object, so without a camera neither zoom exists.
  camera->gameObject().AddComponent<TwoPlayerOrthoCamera_Network>();
  camera->gameObject().AddComponent<PlayerTracking>();
}

}  // namespace

void AddNetworkHazards(engine::World& world) {
  if (auto* net = world.FindSystem<netcode::NetworkManager>()) {
    // Only the builder is handed over; this function makes no asteroid itself.
    net->RegisterTemplate(kAsteroidTemplate, BuildAsteroid);
  } else {
    engine::log::Error("AddNetworkHazards: no networking layer; the asteroid template is not registered");
  }
  GameObject& canvasObject = world.CreateObject("NetworkHazardsCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = kCanvasSortingOrder;
  BuildBanner(world, canvas);
  // A separate set of references from the banner's, with just the canvas filled in for
  // BuildHazardScreen to build under.
  HudRefs hud;
  hud.canvas = world.MakeRef(canvas);
  engine::Animator& screen = BuildHazardScreen(world, hud);
  AsteroidManager_Network& asteroids = BuildAsteroidPool(world);
  // Has to come after the screen and the pool, since it stores references to both.
  BuildHazardManager(world, screen, asteroids);
  AddFramingZooms(world);
}

}  // namespace game::scenes
