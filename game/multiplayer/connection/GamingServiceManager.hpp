#pragma once
// Initialises the online services and signs the player in anonymously, at most once per run. Owns the
// online services for the whole run; the host and join sequences reach them through instance.
#include <memory>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "sdk/online/OnlineServices.hpp"

namespace game {

class GamingServiceManager : public engine::Component {
 public:
  static engine::WorldInstance<GamingServiceManager> instance;
  static engine::WorldBroadcast<> OnGSInitialized;

  bool isInitialized = false;

  void InitializeGS();
  void InitializeGamingService();

  // The services the manager signs in to; a relay client at the game's relay address unless given.
  [[nodiscard]] sdk::online::OnlineServices& Services();
  void UseServices(std::unique_ptr<sdk::online::OnlineServices> services);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Sequence SignIn();

  std::unique_ptr<sdk::online::OnlineServices> services_;
  std::string playerId_;
};

}  // namespace game
