#pragma once
// The hazards of a two-player match. The host alone decides: after a goal of either player it may roll
// a hazard, tells both phones to start it, times it (10 s) and tells both phones to end it. Each phone
// applies gravity and wind to its own world and its own ball; the asteroid shower is launched by the
// host's AsteroidManager_Network. Gravity and wind alternate their direction on each phone, starting
// the same way on both, so both phones always agree.
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Handle.hpp"
#include "game/base/GameTypes.hpp"
#include "game/gameplay/HazardRules.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace engine {
class Animator;
}

namespace game {

class AsteroidManager_Network;
class BallController_Network;
class BallManager_Network;
class HoopManager_Network;

class HazardManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr float kHazardSeconds = HazardPace::kHazardSeconds;
  static constexpr float kHazardWaitSeconds = HazardPace::kHazardWaitSeconds;

  bool isHazardActive = false;
  HazardTypes activeHazardType = HazardTypes::None;
  float hazardActiveDuration = 0.0F;
  float hazardDeactiveDuration = 0.0F;
  bool windDirection = false;   // true blows to +X
  bool gravityDirection = false;  // true is low gravity
  glm::vec3 normalGravity{0.0F, -9.81F, 0.0F};
  engine::ObjectHandle hostPlayerBall;
  engine::ObjectHandle clientPlayerBall;
  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  engine::Ref<HoopManager_Network> hoopManager_Network;
  engine::Ref<BallManager_Network> ballManager_Network;
  engine::Ref<AsteroidManager_Network> asteroidManager_Network;
  engine::Ref<engine::Animator> hazardAnimator;

  // A goal on this phone asks the host to roll.
  void DecideOnHazard(std::uint64_t clientID, std::int32_t goalValue);
  // Ends the hazard in force on this phone (also when the other player is lost).
  void DeactivateHazard();
  // Host, for the console and tests: starts a hazard at once as a roll would (1 Gravity, 2 Wind,
  // 3 Asteroid), lifting the one in force first.
  void DebugHazardFunction(std::int32_t hazardIndex);

  netcode::ServerRpc<> DecideHazardOnServerRPC{this, "DecideHazardOnServerRPC", &HazardManager_Network::OnRollRequest,
                                               netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<std::int32_t> ActivateHazardClientRPC{this, "ActivateHazardClientRPC",
                                                           &HazardManager_Network::ActivateHazard};
  netcode::ClientRpc<> DeactivateHazardClientRPC{this, "DeactivateHazardClientRPC",
                                                 &HazardManager_Network::DeactivateHazard};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Host: the roll after a goal.
  void OnRollRequest(const netcode::RpcContext& context);
  void RollHazard();
  void StartHazard(std::int32_t hazardIndex);
  // The active backboard's own hazard, found by the backboard's name; none when it has none.
  [[nodiscard]] std::optional<HazardTypes> BackboardThreat() const;
  // Each phone: starts the hazard the host rolled.
  void ActivateHazard(std::int32_t hazardTypeIndex);
  void ActivateGravity();
  void ActivateWind();
  void ActivateAsteroids();
  void SetLaunching(bool launching) const;
  // This phone's own ball (the host's on the host, the client's on the client), or null.
  [[nodiscard]] BallController_Network* OwnBall();
  void SetWindForce(float x);
  void Animate(const char* trigger) const;
};

}  // namespace game
