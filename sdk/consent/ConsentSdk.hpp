#pragma once
// What the game asks of a consent-form SDK: update the consent information, load the form, show
// the privacy-options form, and whether ads may be personalised. Every completion arrives later,
// on the main thread. A phone SDK sits behind this; on a desktop the in-game privacy form does.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sdk::consent {

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

enum class AdPersonalisation { Unknown, Personalised, NonPersonalised };
[[nodiscard]] const char* ToString(AdPersonalisation choice);

class ConsentSdk {
 public:
  using Completion = std::function<void(std::optional<FormError>)>;

  virtual ~ConsentSdk() = default;
  virtual void Update(const ConsentRequestParameters& parameters, Completion onUpdated) = 0;
  virtual void LoadConsentForm(Completion onLoaded) = 0;
  // Completes when the player dismisses the form, or at once with an error when it cannot show.
  virtual void ShowPrivacyOptionsForm(Completion onDismissed) = 0;
  // Only with the player's yes; an unknown choice counts as no.
  [[nodiscard]] virtual bool CanRequestPersonalizedAds() const = 0;
  // Whether an answer is kept, given on the form now or at an earlier start.
  [[nodiscard]] virtual bool HasAnswer() const = 0;
  virtual void WriteState(nlohmann::ordered_json& /*state*/) const {}
};

}  // namespace sdk::consent
