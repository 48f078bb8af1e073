/*
 * Requests the update information at start and hands a newer version to the notice. CheckForUpdate
 * restarts a sequence that builds its helpers on first use, sends the request and waits for
 * answer_, while Update polls the update manager and the opener.
 */
#include "game/services/IAUpdateManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"

namespace game {

void IAUpdateManager::Start() { CheckForUpdate(); }

void IAUpdateManager::Update() {
  if (appUpdateManager) appUpdateManager->Poll();
  if (urlOpener_) urlOpener_->Poll();
}

void IAUpdateManager::CheckForUpdate() {
  StopSequence("CheckForUpdate");
  StartSequence(CheckForUpdateSequence(), "CheckForUpdate");
}

engine::Sequence IAUpdateManager::CheckForUpdateSequence() {
  const auto* settings = world().FindSystem<GameSettings>();
  if (!urlOpener_) {
    urlOpener_ = std::make_unique<sdk::services::UrlOpener>(settings == nullptr || settings->headless);
    // The notice gets a plain pointer; this component keeps ownership, so the opener has to live
    // as long as the notice may use it.
    if (auto* notice = updateNotice.Get()) notice->UseUrlOpener(urlOpener_.get());
  }
  // An update manager put in place beforehand is kept, and no client is built for it.
  if (!appUpdateManager) {
    sdk::services::ServicesClientSettings clientSettings;
    if (settings != nullptr) clientSettings.address = settings->servicesAddress;
    client_ = std::make_unique<sdk::services::ServicesClient>(clientSettings);
    appUpdateManager = std::make_unique<sdk::services::ServerAppUpdate>(*client_, settings != nullptr ? settings->gameVersion : "");
  }
  // The outer optional means "answered" and the inner one "has information", so an empty answer
  // still ends the wait. Without the reset, an earlier answer would end it at once.
  answer_.reset();
  appUpdateManager->RequestAppUpdateInfo([this](const std::optional<sdk::services::AppUpdateInfo>& info) { answer_ = info; });
  co_await engine::Until([this] { return answer_.has_value(); });
  const std::optional<sdk::services::AppUpdateInfo>& info = *answer_;
  if (!info || !info->updateAvailable) co_return;
  if (auto* notice = updateNotice.Get()) notice->Show(*info);
}

void IAUpdateManager::WriteState(nlohmann::ordered_json& state) const {
  const bool answered = answer_.has_value();
  state["checked"] = answered;
  state["updateAvailable"] = answered && answer_->has_value() && (*answer_)->updateAvailable;
}

}  // namespace game
