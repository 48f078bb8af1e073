#pragma once
// The host's asteroid pool: when hosting starts it spawns one networked asteroid at each spawn point,
// and while the asteroid shower runs it launches them one by one, 0.5 to 3 s apart.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"

namespace game {

class Asteroid_Network;

class AsteroidManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr int kPicksBeforeAnyAsteroid = 10;
  static constexpr float kMinLaunchDelay = 0.5F;
  static constexpr float kMaxLaunchDelay = 3.0F;

  std::vector<engine::ObjectHandle> asteroidTransformPool;
  std::vector<engine::ObjectHandle> asteroidPool;
  bool isLaunching = false;
  float launchDelay = 1.0F;
  float launchTimer = 0.0F;
  std::int32_t attemptsToFindInactiveAsteroid = 0;
  engine::ObjectHandle chosenAsteroid;
  // The networking library's name of the asteroid template, registered on every device.
  std::string asteroidTemplate;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Sequence SubscribeWhenReady();
  void SpawnPool();
  void LaunchAsteroid();
  [[nodiscard]] Asteroid_Network* AsteroidOf(engine::ObjectHandle handle) const;
};

}  // namespace game
