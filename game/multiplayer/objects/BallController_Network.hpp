#pragma once
// A player's ball in a match. Its owner's phone simulates it: taps kick it there (the single-player
// kick without the input-direction setting), and the pose reaches the other phone through the ball's
// owner-driven transform sync, where the ball's collider is off. The spin of a tap and an asteroid's
// burn are mirrored to the other phone by remote calls.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/gameplay/BallAudioPlayer.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class BallController_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr float kWorldGravity = -9.81F;
  static constexpr float kBurnSeconds = 4.0F;
  static constexpr float kBurnCoolSeconds = 0.5F;
  static constexpr float kTapVolumeMin = 0.35F;
  static constexpr float kTapVolumeMax = 0.75F;

  // The catalogue index of this ball; the host writes it.
  netcode::NetworkVariable<std::int32_t> ballTypeID{this, -1};
  engine::Color ballFadeColor{0.55F, 0.55F, 0.58F, 1.0F};
  // The ball's look, taken at creation from its first renderer; SetBallColorTogrey recolours it.
  engine::Ref<engine::MeshRenderer> ballMaterial;
  float forceAmount = 5.0F;
  float bounceAmount = 7.0F;
  float torqueMultiplier = 1.0F;
  float gravityMultiplier = 1.5F;
  engine::Ref<engine::RigidBody> rb;
  engine::Prefab ballHitEffects;
  engine::Ref<engine::ParticleSystem> ballBurnEfx;
  bool isBallBurning = false;
  // Offsets from the ball's centre, in world axes: where the tap effect shows on each side.
  glm::vec3 leftEfxPos{-0.4F, 0.0F, 0.0F};
  glm::vec3 rightEfxPos{0.4F, 0.0F, 0.0F};
  float windImpact = 1.0F;
  float gravityImpact = 1.0F;
  engine::Ref<BallAudioPlayer> ballAudioPlayer;
  // Whether this phone greyed the ball (the opponent's, of the same kind as this phone's own).
  bool isGreyed = false;
  // The catalogue name of this ball, for the console.
  std::string ballName;
  // Host: when the ball's owner last reported a hit on it (a moment the asteroid touched it there).
  std::optional<double> lastHitReportedAt;

  void SetBallColorTogrey();
  // The local kick; tapPosition is -1 for the left half of the screen, +1 for the right.
  void BallTapped(std::int32_t tapPosition);

  netcode::ServerRpc<std::int32_t> BallTappedServerRPC{this, "BallTappedServerRPC",
                                                       &BallController_Network::OnBallTappedRequest,
                                                       netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<std::int32_t> BallTappedClientRPC{this, "BallTappedClientRPC",
                                                       &BallController_Network::OnBallTappedOnPhone};
  netcode::ServerRpc<> AsteroidHitServerRPC{this, "AsteroidHitServerRPC", &BallController_Network::OnAsteroidHitRequest,
                                            netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<> AsteroidHitClientRPC{this, "AsteroidHitClientRPC", &BallController_Network::OnAsteroidHit};

  void OnNetworkSpawn() override;
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnBallTappedRequest(std::int32_t tapPosition);
  void OnBallTappedOnPhone(std::int32_t tapPosition);
  void OnAsteroidHitRequest(const netcode::RpcContext& context);
  // Why the host refuses the other phone's report of an asteroid hit, or null when it stands.
  [[nodiscard]] const char* HitRefusalOf(std::uint64_t sender) const;
  void OnAsteroidHit();
  engine::Sequence BurnCoolDown();
  // Off on the phone that does not own the ball, so it never touches anything there.
  void ApplyColliderOwnership();
};

}  // namespace game
