/*
 * Leads the player through consent in three steps: Update, LoadConsentForm, then
 * ShowPrivacyOptionsForm, where loading needs an update that succeeded and showing needs a loaded
 * form. The first two finish from timers that OnPostUpdate advances; the last hands the presenter
 * callbacks that end in Choose or CloseForm. The stored completion onDismissed_ doubles as the
 * sign that the form is showing. The choice is read from disk at construction and written back by
 * Choose.
 */
#include "sdk/consent/HouseConsent.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace sdk::consent {
namespace {

constexpr int kInternalError = 1;
constexpr int kNotReady = 2;

// Reads back what ToString writes. Other text gives Unknown, which counts as no answer.
AdPersonalisation ParseChoice(const std::string& text) {
  if (text == "personalised") return AdPersonalisation::Personalised;
  if (text == "nonPersonalised") return AdPersonalisation::NonPersonalised;
  return AdPersonalisation::Unknown;
}

}  // namespace

const char* ToString(AdPersonalisation choice) {
  switch (choice) {
    case AdPersonalisation::Personalised: return "personalised";
    case AdPersonalisation::NonPersonalised: return "nonPersonalised";
    case AdPersonalisation::Unknown: break;
  }
  return "unknown";
}

HouseConsent::HouseConsent(std::filesystem::path dataDirectory, std::shared_ptr<const ads::HouseAdSettings> settings)
    : path_(std::move(dataDirectory) / kFileName), settings_(std::move(settings)) {
  // With an error code, exists reports trouble by returning false instead of throwing. No file is
  // the normal first start, so choice_ stays Unknown without a warning.
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing)) return;
  std::string error;
  const auto text = engine::platform::ReadWholeFile(path_, &error);
  const auto json = text ? netcode::ParseJsonWithinDepth<nlohmann::json>(*text) : nlohmann::json();
  if (!json.is_object() || !json.contains("adPersonalisation") || !json["adPersonalisation"].is_string()) {
    engine::log::Warn("Consent: {} cannot be read ({}); the player will be asked again", path_.string(), text ? "not a consent record" : error);
    return;
  }
  choice_ = ParseChoice(json["adPersonalisation"].get<std::string>());
}

void HouseConsent::Update(const ConsentRequestParameters& parameters, Completion onUpdated) {
  timers_.Schedule(settings_->consentLatency, [this, parameters, onUpdated = std::move(onUpdated)] {
    if (!settings_->consentUpdateError.empty()) {
      onUpdated(FormError{.errorCode = kInternalError, .message = settings_->consentUpdateError});
      return;
    }
    // A player under the age of consent is never asked and never shown personalised ads.
    if (parameters.tagForUnderAgeOfConsent) choice_ = AdPersonalisation::NonPersonalised;
    updated_ = true;
    onUpdated(std::nullopt);
  });
}

void HouseConsent::LoadConsentForm(Completion onLoaded) {
  timers_.Schedule(settings_->consentLatency, [this, onLoaded = std::move(onLoaded)] {
    // Checked when the timer fires, not when the load is requested, so an update that finishes in
    // the meantime still counts.
    if (!updated_) {
      onLoaded(FormError{.errorCode = kNotReady, .message = "The consent information has not been updated."});
      return;
    }
    if (!settings_->consentFormError.empty()) {
      onLoaded(FormError{.errorCode = kInternalError, .message = settings_->consentFormError});
      return;
    }
    formLoaded_ = true;
    onLoaded(std::nullopt);
  });
}

void HouseConsent::ShowPrivacyOptionsForm(Completion onDismissed) {
  std::optional<FormError> error;
  if (!formLoaded_) error = FormError{.errorCode = kNotReady, .message = "The privacy form is not loaded."};
  if (formShowing()) error = FormError{.errorCode = kNotReady, .message = "The privacy form is already showing."};
  if (error) {
    // Even an immediate refusal goes through a zero-delay timer, so the completion runs from
    // OnPostUpdate and not inside this call.
    timers_.Schedule(0.0, [onDismissed = std::move(onDismissed), error = *error] { onDismissed(error); });
    return;
  }
  // From here formShowing() is true, even with no presenter set; Choose or CloseForm ends that
  // state.
  onDismissed_ = std::move(onDismissed);
  if (presenter_) {
    presenter_->Open(choice_, {.choose = [this](AdPersonalisation choice) { Choose(choice); }, .close = [this] { CloseForm(); }});
  }
}

void HouseConsent::Choose(AdPersonalisation choice) {
  if (!formShowing()) return;
  choice_ = choice;
  // Saved before the form closes, so the dismissal callback runs after the write has been tried.
  Save();
  CloseForm();
}

void HouseConsent::CloseForm() {
  if (!formShowing()) return;
  if (presenter_) presenter_->Dismiss();
  const Completion onDismissed = std::move(onDismissed_);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly. This comes
  // before the call, so the callback finds the form closed and may show it again.
  onDismissed_ = nullptr;
  onDismissed(std::nullopt);
}

void HouseConsent::Save() {
  const nlohmann::ordered_json record{{"adPersonalisation", ToString(choice_)}};
  const auto result = engine::platform::WriteFileAtomically(path_, record.dump(2) + "\n");
  if (!result.ok) engine::log::Warn("Consent: the choice is kept for this run only: {}", result.error);
}

void HouseConsent::SetPresenter(std::unique_ptr<ConsentFormPresenter> presenter) { presenter_ = std::move(presenter); }

// Completions wait on realDt, not dt, and none of them runs until this is called.
void HouseConsent::OnPostUpdate(float /*dt*/, float realDt) { timers_.Advance(realDt); }

void HouseConsent::WriteState(nlohmann::ordered_json& state) const {
  state["adPersonalisation"] = ToString(choice_);
  state["formLoaded"] = formLoaded_;
  state["formShowing"] = formShowing();
}

}  // namespace sdk::consent
