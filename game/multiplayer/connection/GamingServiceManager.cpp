/*
 * Keeps one manager alive across scene loads and runs the sign-in as a sequence. InitializeGS
 * starts SignIn, Update polls the services so that their answers can arrive, and SignIn goes on
 * once each answer is in. Success stores the player id and sets isInitialized before
 * OnGSInitialized is raised, so a listener that checks the flag finds it set. An error at either
 * step is logged and leaves the flag false, so InitializeGS can be called again.
 */
#include "game/multiplayer/connection/GamingServiceManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/multiplayer/connection/OnlineReply.hpp"
#include "sdk/online/RelayOnlineServices.hpp"

namespace game {

engine::WorldInstance<GamingServiceManager> GamingServiceManager::instance;
engine::WorldBroadcast<> GamingServiceManager::OnGSInitialized;

void GamingServiceManager::Awake() {
  world().DontDestroyOnLoad(gameObject());
  // A later copy, such as one made by loading its scene again, destroys its own object and leaves
  // instance on the first.
  if (instance != nullptr && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
}

void GamingServiceManager::OnDestroy() {
  // The duplicate destroyed in Awake also comes through here and must not clear the pointer to the
  // manager that stays.
  if (instance == this) instance = nullptr;
}

sdk::online::OnlineServices& GamingServiceManager::Services() {
  // Built on first use, so services given through UseServices before that are kept and no relay
  // client is made. Without a GameSettings system the relay settings keep their default address.
  if (!services_) {
    sdk::online::RelayOnlineSettings settings;
    if (const auto* gameSettings = world().FindSystem<GameSettings>()) settings.relayAddress = gameSettings->relayAddress;
    services_ = std::make_unique<sdk::online::RelayOnlineServices>(settings);
  }
  return *services_;
}

void GamingServiceManager::UseServices(std::unique_ptr<sdk::online::OnlineServices> services) {
  services_ = std::move(services);
}

// Answers arrive inside Poll, so every callback of the services runs here on the main thread.
void GamingServiceManager::Update() {
  if (services_) services_->Poll();
}

void GamingServiceManager::InitializeGS() {
  if (isInitialized) return;
  StartSequence(SignIn(), "InitializeGS");
}

void GamingServiceManager::InitializeGamingService() { InitializeGS(); }

engine::Sequence GamingServiceManager::SignIn() {
  // The services' callback shares the slot, so a sequence stopped early leaves it nothing dangling; the
  // wait reads it through this named local.
  const auto initialised = std::make_shared<std::optional<sdk::online::OnlineError>>();
  Services().Initialize([initialised](const sdk::online::OnlineError& error) { *initialised = error; });
  co_await engine::Until([&initialised] { return initialised->has_value(); });
  if ((*initialised)->code != sdk::online::OnlineErrorCode::None) {
    engine::log::Error("{}", (*initialised)->message);
    co_return;
  }

  OnlineReply<std::string> signedIn;
  Services().SignInAnonymously(signedIn.Receiver());
  co_await engine::Until([&signedIn] { return signedIn.Arrived(); });
  if (!signedIn.Result().Ok()) {
    engine::log::Error("{}", signedIn.Result().error.message);
    co_return;
  }
  playerId_ = *signedIn.Result().value;
  engine::log::Info("Player ID: {}", playerId_);
  isInitialized = true;
  OnGSInitialized.Raise();
}

void GamingServiceManager::WriteState(nlohmann::ordered_json& state) const {
  state["isInitialized"] = isInitialized;
  state["playerId"] = playerId_;
}

}  // namespace game
