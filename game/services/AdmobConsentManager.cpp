/*
 * Runs the consent SDK's steps each time the game scene loads. They form a chain of callbacks:
 * update, load the form, then show it, and an error in either of the first two ends the chain
 * until that scene loads again. The form is shown when no answer has been saved and it has not
 * been asked for in this run; an answer is then stored through SaveManager. Starting the ads runs
 * apart from this chain.
 */
#include "game/services/AdmobConsentManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/SceneNames.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"

namespace game {

template <class F>
auto AdmobConsentManager::WhileAlive(F&& body) {
  // The SDK may answer after this object is gone. The bodies passed in capture this, so the Ref is
  // looked up first and a late answer is dropped.
  return [self = world().MakeRef(*this), body = std::forward<F>(body)](const std::optional<sdk::consent::FormError>& error) {
    if (self.Get() != nullptr) body(error);
  };
}

void AdmobConsentManager::OnEnable() {
  Bind(world().sceneLoaded, [this](const std::string& sceneName) { OnSceneLoaded(sceneName); });
}

void AdmobConsentManager::Start() { StartSequence(InitializeAds()); }

engine::Sequence AdmobConsentManager::InitializeAds() {
  if (GoogleAdsManager* ads = googleAdsManager.Get()) ads->InitializeGoogleMobileAds();
  co_await engine::NextFrame();
}

void AdmobConsentManager::OnSceneLoaded(const std::string& sceneName) {
  if (sceneName == kGameScene) UpdateAdConsent();
}

void AdmobConsentManager::UpdateAdConsent() {
  if (consentSdk == nullptr) {
    engine::log::Error("AdmobConsentManager: no consent SDK is in place");
    return;
  }
  consentSdk->Update({.tagForUnderAgeOfConsent = false}, WhileAlive([this](const auto& error) { OnConsentUpdated(error); }));
}

void AdmobConsentManager::OnConsentUpdated(const std::optional<sdk::consent::FormError>& error) {
  engine::log::Info("consent update is called");
  if (error) {
    engine::log::Info("consent error is not equal to null");
    engine::log::Warn("{}", error->message);
    return;
  }
  engine::log::Info("consent is updated");
  consentSdk->LoadConsentForm(WhileAlive([this](const auto& formError) { OnFormLoaded(formError); }));
}

void AdmobConsentManager::OnFormLoaded(const std::optional<sdk::consent::FormError>& error) {
  if (error) {
    engine::log::Info("loading form failed");
    return;
  }
  engine::log::Info("form loaded and ready to show");
  // Asked once a run until answered, not again at every return to the scene.
  if (!askedThisRun_ && SaveManager::instance != nullptr && !SaveManager::instance->playerData.isAdConsentShown) ShowForm();
}

void AdmobConsentManager::ShowForm() {
  // Set before the SDK check, so a call without an SDK also counts as asked for this run.
  askedThisRun_ = true;
  engine::log::Info("privacy setting accesed");
  if (consentSdk == nullptr) {
    engine::log::Info("showing form failed");
    return;
  }
  consentSdk->ShowPrivacyOptionsForm(WhileAlive([this](const std::optional<sdk::consent::FormError>& dismissError) {
    // The error only picks the log text; whether an answer is saved depends on HasAnswer.
    engine::log::Info("{}", dismissError ? "showing form failed" : "showing form success");
    // Only an answer ends the asking: a form closed without one comes back at the next start.
    if (consentSdk->HasAnswer() && SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
  }));
}

bool AdmobConsentManager::CanRequestPersonalizedAds() const { return consentSdk != nullptr && consentSdk->CanRequestPersonalizedAds(); }

void AdmobConsentManager::WriteState(nlohmann::ordered_json& state) const {
  // Without a SaveManager this reports false, and without an SDK the sdk key further down is left
  // out.
  state["isAdConsentShown"] = SaveManager::instance != nullptr && SaveManager::instance->playerData.isAdConsentShown;
  state["canRequestPersonalizedAds"] = CanRequestPersonalizedAds();
  if (consentSdk != nullptr) {
    nlohmann::ordered_json sdkState;
    consentSdk->WriteState(sdkState);
    state["sdk"] = std::move(sdkState);
  }
}

}  // namespace game
