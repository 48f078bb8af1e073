/*
 * Fills a pool of networked asteroids when the server starts and picks from it while isLaunching
 * is on. OnEnable starts a sequence that waits for the network manager and binds SpawnPool to its
 * start event. Update then times the launches, and LaunchAsteroid chooses an asteroid and
 * activates it on the phones by client RPC. The pool holds handles, not pointers, so each use
 * resolves them again and a destroyed asteroid shows up as null.
 */
#include "game/multiplayer/objects/AsteroidManager_Network.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/objects/Asteroid_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

void AsteroidManager_Network::OnEnable() { StartSequence(SubscribeWhenReady(), "SubscribeWhenReady"); }

// The manager may not exist yet when this object is enabled, and binding needs it, so the sequence
// waits. The event must still lie ahead when the binding is made for the pool to be filled.
engine::Sequence AsteroidManager_Network::SubscribeWhenReady() {
  co_await engine::Until([this] { return networkManager() != nullptr; });
  // Bound after the enable, so the subscription lasts until the next disable.
  Bind(networkManager()->onServerStarted, [this] { SpawnPool(); });
}

void AsteroidManager_Network::SpawnPool() {
  netcode::NetworkManager* net = networkManager();
  // A pool left from an earlier session went with that session's shutdown.
  asteroidPool.clear();
  for (const engine::ObjectHandle handle : asteroidTransformPool) {
    engine::GameObject* spawnPoint = world().Resolve(handle);
    if (spawnPoint == nullptr) {
      engine::log::Warn("AsteroidManager_Network: a spawn point of the asteroid pool is gone");
      // A lost spawn point costs only its own asteroid, whereas a template that cannot be
      // instantiated ends the filling, since each further point would use the same template.
      continue;
    }
    engine::GameObject* asteroid = net->InstantiateTemplate(asteroidTemplate);
    if (asteroid == nullptr) return;
    // The asteroid has to sit on its spawn point before its Start runs, because Start records the
    // world position as the place to return to after each explosion.
    asteroid->transform().SetParent(&spawnPoint->transform(), false);
    asteroid->transform().localPosition = glm::vec3(0.0F);
    asteroid->GetComponent<netcode::NetworkObject>()->Spawn(false);
    asteroidPool.push_back(asteroid->handle());
  }
  engine::log::Info("AsteroidManager_Network: {} asteroids spawned", asteroidPool.size());
}

void AsteroidManager_Network::Update() {
  if (!isLaunching) return;
  launchTimer += time().deltaTime;
  if (launchTimer < launchDelay) return;
  // The timer restarts from zero and the next delay is drawn anew. The first launch waits for
  // launchDelay's initial 1 second instead of a drawn value.
  launchTimer = 0.0F;
  launchDelay = world().random().Range(kMinLaunchDelay, kMaxLaunchDelay);
  LaunchAsteroid();
}

Asteroid_Network* AsteroidManager_Network::AsteroidOf(engine::ObjectHandle handle) const {
  engine::GameObject* object = world().Resolve(handle);
  return object != nullptr ? object->GetComponent<Asteroid_Network>() : nullptr;
}

void AsteroidManager_Network::LaunchAsteroid() {
  // Removing the dead handles first is what lets the loop below use its candidate without a null
  // check, and the emptiness test that follows keeps the draw's range from being empty.
  std::erase_if(asteroidPool, [this](engine::ObjectHandle handle) { return AsteroidOf(handle) == nullptr; });
  if (asteroidPool.empty()) {
    engine::log::Warn("AsteroidManager_Network: no asteroid in the pool to launch");
    return;
  }
  attemptsToFindInactiveAsteroid = 0;
  Asteroid_Network* taken = nullptr;
  // Nine picks look for a resting asteroid; the tenth is taken whatever its state.
  while (taken == nullptr) {
    // The pick is used directly as an index, so the upper bound has to be exclusive: with 4
    // asteroids it may be 0 to 3.
    const int pick = world().random().Range(0, static_cast<int>(asteroidPool.size()));
    chosenAsteroid = asteroidPool[static_cast<std::size_t>(pick)];
    ++attemptsToFindInactiveAsteroid;
    Asteroid_Network* candidate = AsteroidOf(chosenAsteroid);
    // Picks are independent and may hit the same asteroid twice, so a resting one can be missed.
    // An asteroid taken while falling is not moved back; Activate only shows its mesh and plays
    // its smoke again.
    if (!candidate->isAsteroidActive || attemptsToFindInactiveAsteroid >= kPicksBeforeAnyAsteroid) taken = candidate;
  }
  taken->ActivateAsteroidClientRPC();
}

void AsteroidManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isLaunching"] = isLaunching;
  state["launchDelay"] = launchDelay;
  state["launchTimer"] = launchTimer;
  state["attemptsToFindInactiveAsteroid"] = attemptsToFindInactiveAsteroid;
  state["asteroidPool"] = asteroidPool.size();
  // The asteroids this device shows: the host's pool, or the copies the host spawned on a client.
  nlohmann::ordered_json asteroids = nlohmann::ordered_json::array();
  world().ForEach<Asteroid_Network>([&asteroids](const Asteroid_Network& asteroid) {
    const glm::vec3 p = asteroid.transform().WorldPosition();
    asteroids.push_back({{"isAsteroidActive", asteroid.isAsteroidActive}, {"shown", asteroid.IsShown()}, {"position", {p.x, p.y, p.z}}});
  });
  state["asteroids"] = std::move(asteroids);
}

}  // namespace game
