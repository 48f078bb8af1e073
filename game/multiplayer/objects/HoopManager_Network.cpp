#include "game/multiplayer/objects/HoopManager_Network.hpp"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/multiplayer/objects/StageCollisionManager_Network.hpp"
#include "game/save/SaveManager.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {
namespace {


// The limits of the phone whose vector is shorter: the stage that reaches less far.
glm::vec2 Smaller(const glm::vec2& client, const glm::vec2& host) { return glm::length(client) < glm::length(host) ? client : host; }

}  // namespace

engine::WorldInstance<HoopManager_Network> HoopManager_Network::instance;

std::string HoopManager_Network::TemplateName(const std::string& backboardName) { return "NetworkBackboard/" + backboardName; }

void HoopManager_Network::Awake() {
  // The first manager to wake keeps the slot, and OnDestroy clears it only for the manager that
  // holds it.
  if (instance == nullptr) instance = this;
  RegisterBackboardTemplates();
  // The leg has no height until EnableHoop or the end of a move grows it.
  SetLegScaleY(0.0F, 0.0F);
}

void HoopManager_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void HoopManager_Network::OnEnable() {
  Bind(Hoop_Network::GoalSuccessBroadcast_Local, [this](std::uint64_t scorer, std::int32_t value) { OnGoalSuccess_local(scorer, value); });
  Bind(NotificationPopUp_Network::PlayerDisconnectedBroadcast, [this] { OnPlayerDisconnect(); });
}

// Awake calls this on host and client alike, so both know each backboard by the same name.
void HoopManager_Network::RegisterBackboardTemplates() {
  netcode::NetworkManager* net = networkManager();
  if (net == nullptr || !backboardDataScriptableObj) {
    engine::log::Warn("HoopManager_Network: no networking layer or no backboard catalogue; no hoop can be spawned");
    return;
  }
  for (const BackboardDatabase& entry : backboardDataScriptableObj->backboardDatabase) {
    const std::string name = TemplateName(entry.backboardName);
    // An entry without a playingBackboard is skipped, and a name the networking layer already has
    // is not registered twice.
    if (entry.playingBackboard && !net->HasTemplate(name)) net->RegisterTemplate(name, entry.playingBackboard);
  }
}

// Looked up from the handle each time, so callers have to test for null: there is no model before
// a spawn or after a despawn.
engine::GameObject* HoopManager_Network::Model() const { return world().Resolve(activeHoop); }

// True for a hidden hoop as well: it tells whether a model exists, not whether it is shown.
bool HoopManager_Network::HasActiveHoop() const { return Model() != nullptr; }

void HoopManager_Network::OnNetworkSpawn() {
  StageCollisionManager_Network* stage = stageCollisionManager_Network.Get();
  if (stage == nullptr) {
    engine::log::Error("HoopManager_Network: no stage measurement; this phone's stage limits stay (0, 0)");
    return;
  }
  // Hosting or joining in the scene's very first frame comes before the stage's own first frame.
  if (!stage->isMeasured) stage->MeasureStage();
  if (IsServer()) {
    // The host writes its own limits directly, while the client's travel through the RPC below, so
    // all four variables are written on the host.
    hostStageWidthLimits.SetValue(stage->stageWidthLimits);
    hostStageHeightLimits.SetValue(stage->stageHeightLimits);
    return;
  }
  SetClientStageSizeServerRPC(stage->stageWidthLimits, stage->stageHeightLimits);
}

void HoopManager_Network::OnSetClientStageSize(const glm::vec2& stageWidthClient, const glm::vec2& stageHeightClient,
                                               const netcode::RpcContext& context) {
  // These are the joining phone's limits: the host's own phone has its own variables.
  if (context.senderClientId == netcode::kServerClientId) {
    engine::log::Warn("SetClientStageSizeServerRPC from the host's own phone; refused");
    return;
  }
  clientStageWidthLimits.SetValue(stageWidthClient);
  clientStageHeightLimits.SetValue(stageHeightClient);
}

void HoopManager_Network::InitiateHoopOnServer() {
  if (!IsServer()) {
    engine::log::Warn("HoopManager_Network: only the host spawns the hoop");
    return;
  }
  // The host's equipped backboard serves both players. Only an empty name falls back to the first
  // catalogue entry; a name the catalogue lacks goes on to SpawnHoopOnServer, which then spawns
  // nothing.
  std::string name = SaveManager::instance != nullptr ? SaveManager::instance->playerData.activeBackboard : std::string();
  if (name.empty() && backboardDataScriptableObj && !backboardDataScriptableObj->backboardDatabase.empty()) {
    name = backboardDataScriptableObj->backboardDatabase.front().backboardName;
  }
  SpawnHoopOnServer(name);
}

void HoopManager_Network::SpawnHoopOnServer(const std::string& newBackboardName) {
  if (!backboardDataScriptableObj || !hoopController) return;
  const BackboardDatabase* entry = backboardDataScriptableObj->Find(newBackboardName);
  if (entry == nullptr) return;
  // Anchor first, then model, then joint: connecting takes the present pose as the rest pose, so
  // both have to be in place by then.
  hoopController->transform().SetWorldPosition(glm::vec3(0.0F));
  engine::GameObject* model = networkManager()->InstantiateTemplate(TemplateName(entry->backboardName));
  if (model == nullptr) return;
  model->transform().SetWorldPosition(hoopController->transform().WorldPosition());
  if (auto* joint = model->GetComponent<engine::ConfigurableJoint>()) joint->SetConnectedBody(hoopController.Get());
  activeHoop = model->handle();
  // HazardManager_Network reads this name to find the backboard's own hazard; setting it here on
  // the host is enough, as hazards are rolled there.
  activeBackboardName = entry->backboardName;
  auto& object = *model->GetComponent<netcode::NetworkObject>();
  // Spawned before its reference is taken, since each phone has to resolve that reference to its
  // own copy of the object.
  object.Spawn(true);
  activeHoopNetworkObj = object.Ref();
  SetActiveHoopClientRPC(activeHoopNetworkObj);
}

void HoopManager_Network::OnSetActiveHoop(const netcode::NetworkObjectRef& activeHoopNetworkObjReference) {
  netcode::NetworkObject* object = networkManager()->Resolve(activeHoopNetworkObjReference);
  auto* hoop = object != nullptr ? object->FindBehaviour<Hoop_Network>() : nullptr;
  if (hoop == nullptr) {
    engine::log::Error("active hoop network object not found");
    return;
  }
  engine::GameObject& model = object->gameObject();
  activeHoop = model.handle();
  hoop_network = world().MakeRef(*hoop);
  // Both phones' anchors start where the host spawned the backboard, so their hoops start together.
  if (hoopController) hoopController->transform().SetWorldPosition(model.transform().WorldPosition());
  ConnectJoint();
  // Spawned and hidden until the round shows it.
  model.transform().localScale = glm::vec3(HoopMotionFeel::kHiddenScale);
  model.SetActive(false);
}

void HoopManager_Network::ConnectJoint() const {
  engine::GameObject* model = Model();
  auto* joint = model != nullptr ? model->GetComponent<engine::ConfigurableJoint>() : nullptr;
  // Connecting again would take the model's present swing as its rest pose, so a joint already
  // hanging from the anchor is left as it is. A joining phone's copy comes with no body to hang from,
  // and a physics step before it is set up holds it to the world: that one is hung from the anchor.
  if (joint != nullptr && hoopController && joint->connectedBody() != hoopController.Get()) joint->SetConnectedBody(hoopController.Get());
}

void HoopManager_Network::EnableHoop() {
  engine::GameObject* model = Model();
  if (model == nullptr || !hoopController) return;
  model->transform().SetWorldPosition(hoopController->transform().WorldPosition());
  model->transform().SetWorldRotation(glm::angleAxis(glm::radians(HoopMotionFeel::kEnableTiltDegrees), glm::vec3(1.0F, 0.0F, 0.0F)));
  model->SetActive(true);
  PopHoopModel(world(), model->transform(), glm::vec3(1.0F), engine::Ease::OutBack, activeHoop);
  SetLegScaleY(HoopMotionFeel::kLegShownScale, 0.5F);
  if (hoop_network) {
    hoop_network->SetRingCollidersActive(true);
    hoop_network->isHoopMoving = false;
  }
}

void HoopManager_Network::DisableHoop() {
  if (!moveSequence.empty()) StopSequence(moveSequence);
  moveSequence.clear();
  // A move cut short before it set off still takes the hoop to its place: the round's end reaches
  // each phone at another stage of the move, and both hoops must come back in one place.
  if (unstartedMoveTarget && hoopController) {
    hoopController->transform().SetWorldPosition({unstartedMoveTarget->x, unstartedMoveTarget->y, 0.0F});
    lastHoopTarget = *unstartedMoveTarget;
  }
  unstartedMoveTarget.reset();
  SetLegScaleY(0.0F, 0.25F);
  engine::GameObject* model = Model();
  if (model == nullptr) return;
  const engine::ObjectHandle handle = activeHoop;
  PopHoopModel(world(), model->transform(), glm::vec3(0.0F), engine::Ease::InBack, handle, [this, handle] {
    if (engine::GameObject* hidden = world().Resolve(handle)) hidden->SetActive(false);
  });
}

// Asks the host instead of choosing here, since targets drawn separately on each phone would
// differ.
void HoopManager_Network::OnGoalSuccess_local(std::uint64_t /*scorerClientID*/, std::int32_t /*goalValue*/) { SetNewHoopPosServerRPC(); }

void HoopManager_Network::OnNewHoopPosRequest(const netcode::RpcContext& context) {
  if (context.senderClientId == netcode::kServerClientId) {
    MoveHoopAfterGoal();
    return;
  }
  // The other phone asks for a move only with its own goal, which the host must have counted.
  ClaimJudge_Network* judge = ClaimJudge_Network::instance;
  if (judge == nullptr) {
    engine::log::Warn("SetNewHoopPosServerRPC: the host has no judge of the other phone's goals; refused");
    return;
  }
  judge->FollowGoal(context.senderClientId, ClaimJudge_Network::FollowUp::HoopMove, "SetNewHoopPosServerRPC", [this] { MoveHoopAfterGoal(); });
}

void HoopManager_Network::MoveHoopAfterGoal() {
  if (GameManager::instance == nullptr || GameManager::instance->isGameOver) return;
  // Two quick goals give one move. Dropped here rather than on each phone, which the move would
  // reach at its own moment: sent while the host's hoop moves, it would start on a phone whose hoop
  // had already stopped, and the two hoops would part.
  if (hoop_network && hoop_network->isHoopMoving) return;
  SetNewPosSequenceClientRPC(GetRandomHoopPositions());
}

glm::vec2 HoopManager_Network::GetRandomHoopPositions() {
  // With client widths (-4, 4) and host widths (-5, 5), whose lengths are 5.66 and 7.07, the
  // client's are used. Limits of (0, 0) win over longer ones and hold the hoop at 0 on that axis.
  const glm::vec2 w = Smaller(clientStageWidthLimits.Value(), hostStageWidthLimits.Value());
  const glm::vec2 h = Smaller(clientStageHeightLimits.Value(), hostStageHeightLimits.Value());
  engine::Random& random = world().random();
  // Half of each limit bounds its own side: (-4, 4) gives x from -2 to 2. The signs are forced, so
  // the lower bound is never above 0 and the upper never below it.
  const float x = random.Range(-std::abs(w.x * 0.5F), std::abs(w.y * 0.5F));
  const float y = random.Range(-std::abs(h.x * 0.5F), std::abs(h.y * 0.5F));
  return {x, y};
}

void HoopManager_Network::OnSetNewPosSequence(const glm::vec2& newHoopPos) {
  if (!hoop_network) {
    engine::log::Warn("SetNewPosSequenceClientRPC before this phone has a hoop; dropped");
    return;
  }
  if (hoop_network->isHoopMoving) {
    // The host sends a move only while its own hoop rests, so this phone's hoop is finishing the last
    // move, which it heard of a transit later: it heads for the new place rather than stay where the
    // host's hoop has left.
    if (IsServer()) return;
    StopSequence(moveSequence);
  }
  hoop_network->isHoopMoving = true;
  unstartedMoveTarget = newHoopPos;
  moveSequence = fmt::format("HoopMove{}", ++movesStarted);
  StartSequence(MoveSequence(newHoopPos), moveSequence);
}

void HoopManager_Network::SetSwingLimits(float degrees) {
  engine::GameObject* model = Model();
  auto* joint = model != nullptr ? model->GetComponent<engine::ConfigurableJoint>() : nullptr;
  if (joint != nullptr) angularXLimit = SetHoopSwingLimits(*joint, angularXLimit, degrees);
}

engine::Sequence HoopManager_Network::MoveSequence(glm::vec2 target) {
  co_await engine::RealSeconds(kMoveStartSeconds);
  engine::GameObject* model = Model();
  if (model == nullptr || !hoop_network || !hoopController) {
    engine::log::Error("active hoop is not found");
    co_return;
  }
  const engine::ObjectHandle movedModel = activeHoop;
  hoop_network->SetRingCollidersActive(false);
  ConnectJoint();
  auto* joint = model->GetComponent<engine::ConfigurableJoint>();
  if (joint != nullptr) joint->SetMotion(engine::JointAxis::Y, engine::JointMotion::Locked);
  SetSwingLimits(HoopMotionFeel::kMovingLimitDegrees);
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  // As in the single-player game, the hoop shrinks away while it travels without its rim, rather than
  // showing a see-through ghost that a falling ball would pass through, and pops up solid where it lands.
  PopHoopModel(world(), model->transform(), glm::vec3(HoopMotionFeel::kHiddenScale), engine::Ease::InBack, movedModel);
  tweens.Position(hoopController->transform(), {target.x, target.y, 0.0F}, {.duration = HoopMotionFeel::kMoveSeconds, .ease = engine::Ease::OutQuint, .realTime = true});
  lastHoopTarget = target;
  unstartedMoveTarget.reset();
  SetLegScaleY(0.0F, 0.0F);

  co_await engine::RealSeconds(HoopMotionFeel::kMoveHoldSeconds);

  if (activeHoop != movedModel || !hoop_network) co_return;
  if (joint != nullptr) joint->SetMotion(engine::JointAxis::Y, engine::JointMotion::Limited);
  SetSwingLimits(HoopMotionFeel::kSwingLimitDegrees);
  PopHoopModel(world(), model->transform(), glm::vec3(1.0F), engine::Ease::OutBack, movedModel);
  hoop_network->SetRingCollidersActive(true);
  hoop_network->isHoopMoving = false;
  SetLegScaleY(HoopMotionFeel::kLegShownScale, 0.5F);
}

void HoopManager_Network::SetLegScaleY(float yValue, float duration) { SetHoopLegScaleY(world(), hoopLeg, yValue, duration); }

void HoopManager_Network::OnPlayerDisconnect() {
  StopAllSequences();
  moveSequence.clear();
  unstartedMoveTarget.reset();
  if (hoopController) hoopController->transform().SetWorldPosition(glm::vec3(0.0F));
  SetLegScaleY(0.0F, 0.0F);
  if (!IsServer()) return;
  engine::GameObject* model = Model();
  auto* object = model != nullptr ? model->GetComponent<netcode::NetworkObject>() : nullptr;
  if (object != nullptr && object->IsSpawned()) object->Despawn(true);
}

void HoopManager_Network::WriteState(nlohmann::ordered_json& state) const {
  const auto pair = [](const glm::vec2& v) { return nlohmann::ordered_json::array({v.x, v.y}); };
  WriteHoopPlacementState(state, activeBackboardName, Model(), hoopController ? hoopController.Get() : nullptr);
  state["isHoopMoving"] = hoop_network && hoop_network->isHoopMoving;
  state["lastHoopTarget"] = pair(lastHoopTarget);
  state["movesStarted"] = movesStarted;
  state["hostStageWidthLimits"] = pair(hostStageWidthLimits.Value());
  state["hostStageHeightLimits"] = pair(hostStageHeightLimits.Value());
  state["clientStageWidthLimits"] = pair(clientStageWidthLimits.Value());
  state["clientStageHeightLimits"] = pair(clientStageHeightLimits.Value());
}

}  // namespace game
