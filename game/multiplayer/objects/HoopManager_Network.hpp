#pragma once
// The match's one hoop. The host spawns its own equipped backboard for both phones and, after every
// goal, draws the hoop's next place inside the smaller of the two phones' stages (each phone measures
// its own and the four limits are replicated), then both phones move their copy there with the same
// timed sequence. The backboard hangs from the anchor hoopController by a configurable joint.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Handle.hpp"
#include "engine/core/WorldInstance.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/gameplay/HoopMotion.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class Hoop_Network;
class StageCollisionManager_Network;

class HoopManager_Network : public netcode::NetworkBehaviour {
 public:
  static engine::WorldInstance<HoopManager_Network> instance;

  static constexpr float kMoveStartSeconds = 0.5F;

  // The name each backboard template is registered under with the networking layer.
  [[nodiscard]] static std::string TemplateName(const std::string& backboardName);

  std::string activeBackboardName;
  engine::ObjectHandle activeHoop;
  netcode::NetworkObjectRef activeHoopNetworkObj;
  engine::Ref<engine::RigidBody> hoopController;
  engine::ObjectHandle hoopLeg;
  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  engine::Ref<StageCollisionManager_Network> stageCollisionManager_Network;
  engine::Ref<Hoop_Network> hoop_network;
  netcode::NetworkVariable<glm::vec2> hostStageWidthLimits{this, glm::vec2(0.0F)};
  netcode::NetworkVariable<glm::vec2> hostStageHeightLimits{this, glm::vec2(0.0F)};
  netcode::NetworkVariable<glm::vec2> clientStageWidthLimits{this, glm::vec2(0.0F), netcode::VariableRead::Everyone,
                                                             netcode::VariableWrite::Owner};
  netcode::NetworkVariable<glm::vec2> clientStageHeightLimits{this, glm::vec2(0.0F), netcode::VariableRead::Everyone,
                                                              netcode::VariableWrite::Owner};
  // The name of the running move sequence, empty when none runs.
  std::string moveSequence;
  engine::JointLimit angularXLimit;
  // Where the last move sent the hoop (x, y), on this phone.
  glm::vec2 lastHoopTarget{0.0F};
  // The place of a move still in its first wait, before the hoop sets off.
  std::optional<glm::vec2> unstartedMoveTarget;
  std::int32_t movesStarted = 0;

  [[nodiscard]] bool HasActiveHoop() const;
  // Host: spawns its equipped backboard for both phones.
  void InitiateHoopOnServer();
  void SpawnHoopOnServer(const std::string& newBackboardName);
  void EnableHoop();
  void DisableHoop();
  void SetLegScaleY(float yValue, float duration);
  // Host: a place inside the smaller of the two stages.
  [[nodiscard]] glm::vec2 GetRandomHoopPositions();
  // Handler of NotificationPopUp_Network's PlayerDisconnectedBroadcast.
  void OnPlayerDisconnect();
  // Handler of Hoop_Network's GoalSuccessBroadcast_Local.
  void OnGoalSuccess_local(std::uint64_t scorerClientID, std::int32_t goalValue);

  netcode::ServerRpc<glm::vec2, glm::vec2> SetClientStageSizeServerRPC{
      this, "SetClientStageSizeServerRPC", &HoopManager_Network::OnSetClientStageSize, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<netcode::NetworkObjectRef> SetActiveHoopClientRPC{this, "SetActiveHoopClientRPC",
                                                                      &HoopManager_Network::OnSetActiveHoop};
  netcode::ServerRpc<> SetNewHoopPosServerRPC{this, "SetNewHoopPosServerRPC", &HoopManager_Network::OnNewHoopPosRequest,
                                              netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<glm::vec2> SetNewPosSequenceClientRPC{this, "SetNewPosSequenceClientRPC",
                                                          &HoopManager_Network::OnSetNewPosSequence};

  void OnNetworkSpawn() override;
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void RegisterBackboardTemplates();
  void OnSetClientStageSize(const glm::vec2& stageWidthClient, const glm::vec2& stageHeightClient,
                            const netcode::RpcContext& context);
  void OnSetActiveHoop(const netcode::NetworkObjectRef& activeHoopNetworkObjReference);
  void OnNewHoopPosRequest(const netcode::RpcContext& context);
  void MoveHoopAfterGoal();
  void OnSetNewPosSequence(const glm::vec2& newHoopPos);
  engine::Sequence MoveSequence(glm::vec2 target);
  void SetSwingLimits(float degrees);
  void ConnectJoint() const;
  [[nodiscard]] engine::GameObject* Model() const;
};

}  // namespace game
