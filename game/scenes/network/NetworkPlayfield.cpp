// Objects of the two-player play field, for dressing by name or tag:
//   "Main Camera" (tag "MainCamera": Camera, CameraFit, CameraFollow)
//   "Stage" with "ground" (tag "Stage"), "wall_LT", "wall_RT", "roof", placed at this screen's edges
//   "StageCollisionManager_Network" and, on "NetworkHudCanvas", the bars "topBar", "bottomBar",
//   "leftBar", "rightBar"
//   "BallManager_Network", which spawns one "Ball" (tag "Ball") per player from the catalogue
//   "HoopManager_Network" with "hoopController" and its child "hoopLeg"; it spawns "Hoop" (tag "Hoop")
//   "ClaimJudge_Network" (the host's judge of the other phone's goals; the hoop manager's
//   GoalWitness_Network reports to it)
//   "ScoreManager_Network", "Timer_Network", and on "NetworkHudCanvas" the "hostPlayer" and
//   "clientPlayer" score panels and the "timer" panel
#include "game/scenes/network/NetworkPlayfield.hpp"

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/gameplay/BallFeel.hpp"
#include "game/gameplay/CameraFollow.hpp"
#include "game/gameplay/GoalTrigger.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/gameplay/StageController.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/match/Timer_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallGoalRaycaster_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/GoalWitness_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/multiplayer/objects/MatchHoopLink_Network.hpp"
#include "game/multiplayer/objects/StageCollisionManager_Network.hpp"
#include "game/multiplayer/objects/OwnBallMarker.hpp"
#include "game/scenes/look/FieldLooks.hpp"
#include "game/scenes/play/GameFeedback.hpp"
#include "game/scenes/look/ParticlePresets.hpp"
#include "game/scenes/play/Playfield.hpp"
#include "game/shop/CatalogueLoader.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using T = PlayfieldTuning;

const Theme& theme = Theme::Game();

// The HUD's top row, as in the single-player game.
constexpr float kTopRow = -205.0F;
constexpr glm::vec2 kScorePanelSize{240.0F, 170.0F};
constexpr float kScorePanelInset = 160.0F;
// The opponent's ball when both play the same kind: the court's grey, a little see-through.
constexpr engine::Color kFadeColor{0.62F, 0.64F, 0.68F, 1.0F};

GameObject& Object(engine::World& world, const char* name, GameObject* parent = nullptr, glm::vec3 position = glm::vec3(0.0F)) {
  GameObject& object = world.CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
  object.transform().localPosition = position;
  return object;
}

engine::ParticleSettings BurnSettings() {
  engine::ParticleSettings burn = TapEffectSettings();
  burn.playOnAwake = false;
  burn.looping = true;
  burn.destroyWhenDone = false;
  burn.bursts.clear();
  burn.rateOverTime = 40.0F;
  burn.startSpeed = {0.4F, 1.2F};
  burn.startLifetime = {0.3F, 0.6F};
  burn.shapeRadius = T::kBallRadius;
  burn.gravity = {0.0F, 2.5F, 0.0F};
  burn.maxParticles = 64;
  return burn;
}

engine::Prefab TapEffect() {
  return [](engine::World& w) -> GameObject& {
    GameObject& effect = w.CreateObject("BallHitEffect");
    effect.AddComponent<engine::ParticleSystem>(TapEffectSettings());
    return effect;
  };
}

// A match ball of a catalogue entry: the single-player ball's body and feel, simulated by its owner,
// with its pose sent to the other phone, in the entry's own look.
GameObject& CreateNetworkBall(engine::World& world, const BallsDatabase& entry) {
  GameObject& ball = BuildBallBody(world, entry);
  ball.AddComponent<netcode::NetworkObject>();
  ball.AddComponent<netcode::NetworkTransform>(netcode::NetworkTransformSettings{.authority = netcode::TransformAuthority::Owner});
  AddBallFeedback(ball);
  GameObject& look = AddBallLook(world, ball, entry.look, T::kBallRadius);
  AddBallShadow(look, T::kBallRadius, T::kGroundTop);
  GameObject& burn = Object(world, "BallBurn", &ball);
  auto& controller = ball.AddComponent<BallController_Network>();
  controller.ballName = entry.ballName;
  CopyBallFeel(entry, controller);
  controller.ballFadeColor = kFadeColor;
  controller.ballHitEffects = TapEffect();
  controller.ballBurnEfx = world.MakeRef(burn.AddComponent<engine::ParticleSystem>(BurnSettings()));
  if (auto* renderer = look.GetComponent<engine::MeshRenderer>()) controller.ballMaterial = world.MakeRef(*renderer);
  auto& raycaster = ball.AddComponent<BallGoalRaycaster_Network>();
  AimGoalRay(raycaster);
  ball.SetActive(true);
  return ball;
}

// The match backboard of a catalogue entry: the single-player model, with its own rule switched off
// by the match's, dressed in the entry's look.
GameObject& CreateNetworkBackboard(engine::World& world, const BackboardDatabase& entry) {
  GameObject& model = BuildPlayingBackboard(world, entry);
  model.AddComponent<netcode::NetworkObject>();
  auto* hoop = model.GetComponent<Hoop>();
  auto& networked = model.AddComponent<Hoop_Network>();
  networked.torusColliderSet = hoop->torusColliderSet;
  networked.goalTrigger = hoop->goalTrigger;
  networked.goalBlocker = hoop->goalBlocker;
  // The ball's ray looks for the hoop by its tag.
  if (engine::Transform* target = model.transform().Find("rayTarget")) target->gameObject().tag = "Hoop";
  const glm::vec3 boardCenter = model.transform().Find("Backboard")->localPosition;
  AddBackboardLook(world, model, entry.look, glm::vec3(0.0F), T::kRingRadius, boardCenter);
  for (int variant = 0; variant < 3; ++variant) {
    GameObject& confetti = Object(world, "GoalConfetti", &model, {0.0F, T::kRingRadius * 0.2F, T::kRingRadius * 0.5F});
    networked.goalParticleSystem.push_back(world.MakeRef(confetti.AddComponent<engine::ParticleSystem>(GoalEffectSettings(variant))));
  }
  model.SetActive(true);
  return model;
}

engine::Camera& SetUpCamera(engine::World& world) {
  GameObject* camera = world.Find("Main Camera");
  if (camera == nullptr) camera = &world.CreateObject("Main Camera");
  if (camera->GetComponent<engine::Camera>() == nullptr) AddPlayfieldCamera(*camera);
  AddBackdrop(world, *camera->GetComponent<engine::Camera>());
  return *camera->GetComponent<engine::Camera>();
}

// The walls at this screen's left and right edges and the roof above its top, as the single-player
// stage places them at its first frame (which it leaves to this scene in a match).
void FitStage(engine::World& world, const PlayfieldStage& stage, const engine::Camera& camera) {
  const glm::vec2 screen = camera.pixelSize();
  const auto move = [&world](engine::ObjectHandle handle, auto&& place) {
    GameObject* object = world.Resolve(handle);
    if (object == nullptr) return;
    glm::vec3 position = object->transform().WorldPosition();
    place(position);
    object->transform().SetWorldPosition(position);
  };
  move(stage.wall_LT, [&](glm::vec3& p) { p.x = camera.ScreenToWorldPoint({0.0F, 0.0F, 0.0F}).x; });
  move(stage.wall_RT, [&](glm::vec3& p) { p.x = camera.ScreenToWorldPoint({screen.x, 0.0F, 0.0F}).x; });
  move(stage.roof, [&](glm::vec3& p) { p.y = camera.ScreenToWorldPoint({0.0F, screen.y, 0.0F}).y + StageController::kRoofAboveScreen; });
  if (GameObject* ground = world.Resolve(stage.ground)) AddGroundLook(world, *ground);
  for (const engine::ObjectHandle wall : {stage.wall_LT, stage.wall_RT}) {
    if (GameObject* found = world.Resolve(wall)) AddWallLook(world, *found);
  }
}

engine::RectTransform& Bar(GameObject& canvas, const char* name, glm::vec2 anchor) {
  GameObject& bar = Child(canvas, name);
  return layout::Place(bar, anchor, glm::vec2(0.0F));
}

void AddStageMeasure(engine::World& world, GameObject& canvas) {
  GameObject& object = world.CreateObject("StageCollisionManager_Network");
  object.SetActive(false);
  auto& stage = object.AddComponent<StageCollisionManager_Network>();
  // The playable area: the whole screen across, from the top edge down to the court's floor line.
  stage.topBarRectTransform = world.MakeRef(Bar(canvas, "topBar", {0.5F, 1.0F}));
  stage.bottomBarRectTransform = world.MakeRef(Bar(canvas, "bottomBar", {0.5F, 0.0F}));
  stage.leftBarRectTransform = world.MakeRef(Bar(canvas, "leftBar", {0.0F, 0.5F}));
  stage.rightBarRectTransform = world.MakeRef(Bar(canvas, "rightBar", {1.0F, 0.5F}));
  object.SetActive(true);
}

BallManager_Network& AddBallManager(engine::World& world, CameraFollow& follow) {
  auto balls = std::make_shared<BallCatalogue>(LoadBallCatalogue());
  for (BallsDatabase& entry : balls->ballsDatabase) {
    const BallsDatabase copy = entry;
    entry.playingBall = [copy](engine::World& w) -> GameObject& { return CreateNetworkBall(w, copy); };
  }
  GameObject& object = world.CreateObject("BallManager_Network");
  object.SetActive(false);
  object.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kBallManagerSceneId);
  auto& manager = object.AddComponent<BallManager_Network>();
  manager.ballsDatabaseScriptableObj = balls;
  manager.cameraFollow = world.MakeRef(follow);
  object.SetActive(true);
  return manager;
}

HoopManager_Network& AddHoopManager(engine::World& world) {
  auto boards = std::make_shared<BackboardCatalogue>(LoadBackboardCatalogue());
  for (BackboardDatabase& entry : boards->backboardDatabase) {
    const BackboardDatabase copy = entry;
    entry.playingBackboard = [copy](engine::World& w) -> GameObject& { return CreateNetworkBackboard(w, copy); };
  }
  GameObject& object = world.CreateObject("HoopManager_Network");
  object.SetActive(false);
  object.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kHoopManagerSceneId);
  // At the origin, where the host spawns the backboard: the joint hangs the model from where the
  // anchor's body is, and a body follows its moved transform only at the next physics step.
  GameObject& anchor = Object(world, "hoopController", &object);
  auto& anchorBody = anchor.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.isKinematic = true, .useGravity = false});
  // The post hangs from under the ring, behind the backboard and the net; its y scale is animated.
  GameObject& leg = Object(world, "hoopLeg", &anchor, {0.0F, -0.4F, -1.1F});
  leg.transform().localScale = {1.0F, 0.0F, 1.0F};
  AddPostLook(world, leg, 0.08F);
  auto& manager = object.AddComponent<HoopManager_Network>();
  manager.hoopController = world.MakeRef(anchorBody);
  manager.hoopLeg = leg.handle();
  manager.backboardDataScriptableObj = boards;
  if (auto* stage = world.FindFirst<StageCollisionManager_Network>()) manager.stageCollisionManager_Network = world.MakeRef(*stage);
  object.SetActive(true);
  return manager;
}

// A glass pill at the top, under the lobby's name of that player, with the player's score.
engine::Label& AddScorePanel(GameObject& safe, const char* name, float anchorX, float offsetX) {
  GameObject& panel = Child(safe, name);
  layout::Place(panel, {anchorX, 1.0F}, kScorePanelSize, {offsetX, kTopRow});
  theme.Paint(panel, {.top = theme.palette.hudGlass, .cornerRadius = kScorePanelSize.y * 0.5F});
  GameObject& scoreObject = Child(panel, "scoreLabel");
  layout::Fill(scoreObject);
  engine::Label& scoreLabel = theme.Text(scoreObject, "0", theme.type.display * 0.7F);
  theme.Shadow(scoreObject, theme.shadow.raised);
  return scoreLabel;
}

engine::CanvasGroup& AddTimerPanel(GameObject& safe, engine::Label*& text) {
  GameObject& timer = Child(safe, "timer");
  layout::Place(timer, {0.5F, 1.0F}, {300.0F, 112.0F}, {0.0F, kTopRow});
  auto& group = timer.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  theme.Paint(timer, {.top = theme.palette.hudGlass, .cornerRadius = 56.0F});
  GameObject& clock = Child(timer, "timerIcon");
  layout::Place(clock, {0.0F, 0.5F}, {56.0F, 56.0F}, {58.0F, 0.0F});
  theme.Paint(clock, {.top = theme.palette.gold, .cornerRadius = 29.0F}).outlineWidth = 7.0F;
  GameObject& textObject = Child(timer, "timerText");
  layout::Fill(textObject, {92.0F, 0.0F}, {24.0F, 0.0F});
  text = &theme.Text(textObject, "00 : 00", theme.type.readout);
  return group;
}

// "YOU" over this phone's ball, on the HUD canvas outside the safe area (it follows the ball anywhere).
void AddOwnBallMarker(engine::World& world, GameObject& canvas) {
  GameObject& object = Child(canvas, "ownBallMarker");
  object.SetActive(false);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0F);
  rect.pivot = {0.5F, 0.0F};
  rect.sizeDelta = {220.0F, 70.0F};
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  theme.Paint(object, {.top = theme.palette.labelBacking, .bottom = theme.palette.labelBacking, .cornerRadius = 35.0F});
  GameObject& word = Child(object, "ownBallWord");
  layout::Fill(word);
  theme.Text(word, "YOU", theme.type.body, theme.palette.text);
  auto& marker = object.AddComponent<OwnBallMarker>();
  marker.canvas = world.MakeRef(*canvas.GetComponent<engine::Canvas>());
  marker.marker = world.MakeRef(rect);
  marker.group = world.MakeRef(group);
  object.SetActive(true);
}

}  // namespace

NetworkPlayfieldRefs BuildNetworkPlayfield(engine::World& world, const NetworkLobby& lobby) {
  NetworkPlayfieldRefs refs;
  engine::Camera& camera = SetUpCamera(world);
  const PlayfieldStage stage = BuildStage(world);
  FitStage(world, stage, camera);
  auto& follow = camera.gameObject().AddComponent<CameraFollow>();
  follow.leftCollider = stage.left;
  follow.rightCollider = stage.right;

  GameObject& canvasObject = world.CreateObject("NetworkHudCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  AddStageMeasure(world, canvasObject);
  GameObject& safe = Child(canvasObject, "SafeArea");
  safe.AddComponent<SafeArea>();

  refs.ballManager = world.MakeRef(AddBallManager(world, follow));
  HoopManager_Network& hoops = AddHoopManager(world);
  refs.hoopManager = world.MakeRef(hoops);
  // The host's judge of the other phone's claims, and its eyes on the ring.
  world.CreateObject("ClaimJudge_Network").AddComponent<ClaimJudge_Network>();
  auto& witness = hoops.gameObject().AddComponent<GoalWitness_Network>();
  witness.hoopManager_Network = refs.hoopManager;
  witness.ringRadius = T::kRingRadius;
  auto& link = hoops.gameObject().AddComponent<MatchHoopLink_Network>();
  link.hoopManager_Network = refs.hoopManager;
  refs.matchHoop = world.MakeRef<MatchHoop>(link);
  lobby.menu.playerSpawnedBroadcast = &BallManager_Network::PlayerSpawnedBroadcast;

  engine::Label& hostScore = AddScorePanel(safe, "hostPlayer", 0.0F, kScorePanelInset);
  engine::Label& clientScore = AddScorePanel(safe, "clientPlayer", 1.0F, -kScorePanelInset);
  GameObject& scoreObject = world.CreateObject("ScoreManager_Network");
  scoreObject.SetActive(false);
  scoreObject.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kScoreManagerSceneId);
  auto& score = scoreObject.AddComponent<ScoreManager_Network>();
  score.hostPlayerScoreLabel = world.MakeRef(hostScore);
  score.clientPlayerScoreLabel = world.MakeRef(clientScore);
  // The score hears a goal before anything else does, so a goal is counted before it is judged.
  score.Bind(Hoop_Network::GoalSuccessBroadcast_Local, [&score](std::uint64_t clientID, std::int32_t goalValue) { score.OnGoalSuccess(clientID, goalValue); });
  scoreObject.SetActive(true);
  refs.scoreManager = world.MakeRef(score);

  engine::Label* timerText = nullptr;
  engine::CanvasGroup& timerGroup = AddTimerPanel(safe, timerText);
  GameObject& timerObject = world.CreateObject("Timer_Network");
  timerObject.SetActive(false);
  timerObject.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kTimerSceneId);
  auto& timer = timerObject.AddComponent<Timer_Network>();
  timer.cg_timer = world.MakeRef(timerGroup);
  timer.timerText = world.MakeRef(*timerText);
  timerObject.SetActive(true);
  refs.timer = world.MakeRef(timer);
  AddOwnBallMarker(world, canvasObject);
  return refs;
}

}  // namespace game::scenes
