#pragma once
// Starts the ads SDK at its first frame and runs the consent flow on every load of the scene "Game":
// update the consent information, load the privacy form, and show it until the player answers it
// (once a run). Lives on the ads manager's object, which outlives scene loads.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "sdk/consent/ConsentSdk.hpp"

namespace game {

class GoogleAdsManager;

class AdmobConsentManager : public engine::Component {
 public:
  engine::Ref<GoogleAdsManager> googleAdsManager;
  // The consent-form SDK in place (the in-game privacy form on a desktop), set with the template.
  sdk::consent::ConsentSdk* consentSdk = nullptr;

  void UpdateAdConsent();
  void ShowForm();
  // Whether the player allowed personalised ads; no SDK or no answer means no.
  [[nodiscard]] bool CanRequestPersonalizedAds() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  engine::Sequence InitializeAds();
  void OnSceneLoaded(const std::string& sceneName);
  void OnConsentUpdated(const std::optional<sdk::consent::FormError>& error);
  void OnFormLoaded(const std::optional<sdk::consent::FormError>& error);
  template <class F>
  [[nodiscard]] auto WhileAlive(F&& body);

  bool askedThisRun_ = false;
};

}  // namespace game
