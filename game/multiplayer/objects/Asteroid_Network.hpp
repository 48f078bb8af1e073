#pragma once
// One asteroid of the pool: resting hidden at its spawn point, then, launched by the host, falling
// with a smoke trail (the host moves it, every phone sees it through the host-driven transform sync);
// on any contact it explodes and, after a second, goes back to rest. A ball it touches burns.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Handle.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class Asteroid_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr float kResetSeconds = 1.0F;
  // How far the host's asteroid may be from what it touched on the other phone, which shows the
  // asteroid a transit and an interpolation behind the host.
  static constexpr float kTouchReach = 1.0F;
  // A hit on the other phone's ball is reported just before the asteroid's end, in the same frame.
  static constexpr double kHitReportSeconds = 0.5;

  bool isAsteroidActive = false;
  float minSpeed = 1.0F;
  float maxSpeed = 2.0F;
  float speed = 0.0F;
  glm::vec3 startPosition{0.0F};
  glm::vec3 worldUpAxis{0.0F, 1.0F, 0.0F};
  engine::ObjectHandle asteroidMesh;
  engine::Ref<engine::ParticleSystem> explodeEfx;
  engine::Ref<engine::ParticleSystem> smokeEfx;

  // Whether the asteroid is on screen: falling and not yet exploded.
  [[nodiscard]] bool IsShown() const;

  netcode::ClientRpc<> ActivateAsteroidClientRPC{this, "ActivateAsteroidClientRPC", &Asteroid_Network::Activate};
  netcode::ServerRpc<> DeactivateAsteroidServerRPC{this, "DeactivateAsteroidServerRPC",
                                                   &Asteroid_Network::OnDeactivateRequest, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<> DeactivateAsteroidClientRPC{this, "DeactivateAsteroidClientRPC", &Asteroid_Network::Deactivate};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Activate();
  void OnDeactivateRequest(const netcode::RpcContext& context);
  // Why the host refuses the other phone's report of this asteroid's contact, or null when it stands.
  [[nodiscard]] const char* ContactRefusalOf(std::uint64_t sender) const;
  [[nodiscard]] bool HitReportedBy(std::uint64_t sender) const;
  [[nodiscard]] bool TouchesTheStage() const;
  void Deactivate();
  engine::Sequence ResetSequence();
  void ShowMesh(bool shown) const;
  void DrawSpeed();
};

}  // namespace game
