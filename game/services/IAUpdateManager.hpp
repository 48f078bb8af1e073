#pragma once
// Asks the update service at start-up whether a newer version is out; only when one is, the
// full-screen update notice offers its download. A failed request is ignored and the game runs on.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "game/services/UpdateNotice.hpp"
#include "sdk/services/AppUpdate.hpp"
#include "sdk/services/ServicesClient.hpp"
#include "sdk/services/UrlOpener.hpp"

namespace game {

class IAUpdateManager : public engine::Component {
 public:
  engine::Ref<UpdateNotice> updateNotice;
  std::unique_ptr<sdk::services::AppUpdate> appUpdateManager;

  void CheckForUpdate();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Sequence CheckForUpdateSequence();

  std::unique_ptr<sdk::services::ServicesClient> client_;
  std::unique_ptr<sdk::services::UrlOpener> urlOpener_;
  std::optional<std::optional<sdk::services::AppUpdateInfo>> answer_;
};

}  // namespace game
