#pragma once
// The desktop consent form: an in-game privacy panel whose choice (personalised or not) is kept in
// "ad_consent.json" in the data folder. The update and form-load steps complete on timers and can be
// made to fail through the ads settings (consentUpdateError, consentFormError).
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/System.hpp"
#include "sdk/ads/CallbackTimers.hpp"
#include "sdk/ads/HouseAdSettings.hpp"
#include "sdk/consent/ConsentFormPresenter.hpp"
#include "sdk/consent/ConsentSdk.hpp"

namespace sdk::consent {

class HouseConsent final : public engine::System, public ConsentSdk {
 public:
  static constexpr const char* kFileName = "ad_consent.json";

  HouseConsent(std::filesystem::path dataDirectory, std::shared_ptr<const ads::HouseAdSettings> settings);

  void Update(const ConsentRequestParameters& parameters, Completion onUpdated) override;
  void LoadConsentForm(Completion onLoaded) override;
  void ShowPrivacyOptionsForm(Completion onDismissed) override;
  [[nodiscard]] bool CanRequestPersonalizedAds() const override { return choice_ == AdPersonalisation::Personalised; }
  [[nodiscard]] bool HasAnswer() const override { return choice_ != AdPersonalisation::Unknown; }
  void WriteState(nlohmann::ordered_json& state) const override;

  void SetPresenter(std::unique_ptr<ConsentFormPresenter> presenter);
  [[nodiscard]] AdPersonalisation choice() const { return choice_; }
  [[nodiscard]] bool formShowing() const { return onDismissed_ != nullptr; }
  [[nodiscard]] bool formLoaded() const { return formLoaded_; }
  // What the player picks on the form; saved at once. Ends the form as a close does.
  void Choose(AdPersonalisation choice);
  void CloseForm();

  void OnPostUpdate(float dt, float realDt) override;

 private:
  void Save();

  std::filesystem::path path_;
  std::shared_ptr<const ads::HouseAdSettings> settings_;
  std::unique_ptr<ConsentFormPresenter> presenter_;
  ads::CallbackTimers timers_;
  AdPersonalisation choice_ = AdPersonalisation::Unknown;
  bool updated_ = false;
  bool formLoaded_ = false;
  Completion onDismissed_;
};

}  // namespace sdk::consent
