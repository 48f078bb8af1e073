#pragma once
// Gives each player of a match a ball of the kind that player equipped in the shop: the host asks each
// connecting phone for its ball's name, spawns that ball as the phone's player object, writes its
// catalogue index, and once both balls exist tells both phones which is whose. Each phone then greys
// the opponent's ball when both players use the same kind and points its camera at its own ball.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/WorldInstance.hpp"
#include "game/gameplay/CameraFollow.hpp"
#include "game/shop/BallsDatabase.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class BallController_Network;

class BallManager_Network : public netcode::NetworkBehaviour {
 public:
  static engine::WorldInstance<BallManager_Network> instance;
  // Raised on the host when a player's ball has been spawned, with that player's client id.
  static engine::WorldBroadcast<std::uint64_t> PlayerSpawnedBroadcast;

  // The name each ball template is registered under with the networking layer.
  [[nodiscard]] static std::string TemplateName(const std::string& ballName);

  std::shared_ptr<const BallCatalogue> ballsDatabaseScriptableObj;
  engine::Ref<BallController_Network> hostPlayerBallController;
  engine::Ref<BallController_Network> clientPlayerBallController;
  std::vector<std::uint64_t> lastConnectedClient;
  engine::ObjectHandle hostPlayerBall;
  engine::ObjectHandle clientPlayerBall;
  engine::Ref<CameraFollow> cameraFollow;

  // This phone's own ball and the other player's, once both phones are set up; null before.
  [[nodiscard]] BallController_Network* LocalBall() const;
  [[nodiscard]] BallController_Network* OpponentBall() const;

  netcode::ClientRpc<> GetActiveBallNameClientRPC{this, "GetActiveBallNameClientRPC",
                                                  &BallManager_Network::OnGetActiveBallName};
  netcode::ServerRpc<std::uint64_t, std::optional<std::string>> EquipBallServerRPC{
      this, "EquipBallServerRPC", &BallManager_Network::OnEquipBall, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<std::uint64_t, netcode::NetworkObjectRef, std::int32_t> SetBallTypeIDClientRPC{
      this, "SetBallTypeIDClientRPC", &BallManager_Network::OnSetBallTypeID};
  netcode::ServerRpc<std::uint64_t> SetPlayerBallsServerRPC{this, "SetPlayerBallsServerRPC",
                                                            &BallManager_Network::OnSetPlayerBalls,
                                                            netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<netcode::NetworkObjectRef, netcode::NetworkObjectRef, std::int32_t, std::int32_t>
      SetPlayerBallsClientRPC{this, "SetPlayerBallsClientRPC", &BallManager_Network::OnSetPlayerBallsOnPhone};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Sequence SubscribeWhenManagerExists();
  void OnClientConnectedCallback(std::uint64_t clientId);
  void OnClientDisconnectCallback(std::uint64_t clientId);
  void RegisterBallTemplates();
  void OnGetActiveBallName();
  void OnEquipBall(std::uint64_t clientID, const std::optional<std::string>& ballName, const netcode::RpcContext& context);
  void OnSetBallTypeID(std::uint64_t clientID, const netcode::NetworkObjectRef& networkBallRef, std::int32_t ballTypeID);
  void OnSetPlayerBalls(std::uint64_t clientID);
  void OnSetPlayerBallsOnPhone(const netcode::NetworkObjectRef& hostPlayer, const netcode::NetworkObjectRef& clientPlayer,
                               std::int32_t hostPlayerBallTypeID, std::int32_t clientPlayerBallTypeID);
  void Subscribe();
  void Unsubscribe();

  engine::SubscriptionToken connectedToken_ = 0;
  engine::SubscriptionToken disconnectedToken_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
