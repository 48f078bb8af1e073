/*
 * Takes HouseConsent through update, form load, showing the form and answering or closing it, then
 * builds new objects over the same folder to see what was stored. The update and load callbacks
 * are waited for by pumping OnPostUpdate by hand. The tests share one HouseAdSettings with the
 * object under test and steer failures by editing its error strings between calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "sdk/consent/HouseConsent.hpp"
#include "support/TempDir.hpp"

namespace {

using sdk::consent::AdPersonalisation;
using sdk::consent::FormError;
using sdk::consent::HouseConsent;

// Runs the consent flow to the end of the form load; the error of the step that failed, if any.
std::optional<std::string> UpdateAndLoad(HouseConsent& consent) {
  std::optional<std::string> failure;
  bool done = false;
  consent.Update({}, [&](std::optional<FormError> error) {
    if (error) {
      // An update error ends the flow here: the form is not requested, so its error cannot
      // overwrite this one.
      failure = error->message;
      done = true;
      return;
    }
    consent.LoadConsentForm([&](std::optional<FormError> formError) {
      if (formError) failure = formError->message;
      done = true;
    });
  });
  // 120 frames of 1/60 s are two simulated seconds, so a callback that does not come fails the
  // check below instead of hanging the test.
  for (int frame = 0; frame < 120 && !done; ++frame) consent.OnPostUpdate(0.0F, 1.0F / 60.0F);
  EXPECT_TRUE(done);
  return failure;
}

TEST(HouseConsent, TheChoiceIsKeptInItsOwnFileAndReadBackAtTheNextStart) {
  const testsupport::TempDir dir;
  auto settings = std::make_shared<sdk::ads::HouseAdSettings>();
  {
    HouseConsent consent(dir.path(), settings);
    EXPECT_FALSE(consent.CanRequestPersonalizedAds()) << "no answer yet means no";
    ASSERT_EQ(UpdateAndLoad(consent), std::nullopt);
    // The outer optional tells whether the callback ran, the inner one whether it carried an
    // error.
    std::optional<std::optional<FormError>> dismissed;
    consent.ShowPrivacyOptionsForm([&](std::optional<FormError> error) { dismissed = error; });
    ASSERT_TRUE(consent.formShowing());
    consent.Choose(AdPersonalisation::Personalised);
    ASSERT_TRUE(dismissed);
    EXPECT_FALSE(*dismissed);
    EXPECT_FALSE(consent.formShowing());
    EXPECT_TRUE(consent.CanRequestPersonalizedAds());
  }
  HouseConsent again(dir.path(), settings);
  EXPECT_EQ(again.choice(), AdPersonalisation::Personalised);

  // The temporary stream closes at the end of this statement, so the damaged text has replaced the
  // stored choice before the next object reads it.
  std::ofstream(dir.path() / HouseConsent::kFileName) << "{ not json";
  HouseConsent broken(dir.path(), settings);
  EXPECT_EQ(broken.choice(), AdPersonalisation::Unknown) << "a damaged file asks again";
}

TEST(HouseConsent, UpdateAndFormFailuresComeFromTheAdsSettings) {
  const testsupport::TempDir dir;
  auto settings = std::make_shared<sdk::ads::HouseAdSettings>();
  HouseConsent consent(dir.path(), settings);
  // Set after construction, so the object has to read the shared settings when the update runs
  // rather than copy them up front.
  settings->consentUpdateError = "No network";
  EXPECT_EQ(UpdateAndLoad(consent), "No network");
  settings->consentUpdateError.clear();
  settings->consentFormError = "Form unavailable";
  EXPECT_EQ(UpdateAndLoad(consent), "Form unavailable");
  EXPECT_FALSE(consent.formLoaded());

  std::optional<std::optional<FormError>> dismissed;
  consent.ShowPrivacyOptionsForm([&](std::optional<FormError> error) { dismissed = error; });
  EXPECT_FALSE(consent.formShowing());
  // The refusal has to arrive by the end of this single frame, even though no time passes in it.
  consent.OnPostUpdate(0.0F, 0.0F);
  ASSERT_TRUE(dismissed && *dismissed) << "a form that never loaded cannot show";

  settings->consentFormError.clear();
  EXPECT_EQ(UpdateAndLoad(consent), std::nullopt);
  consent.ShowPrivacyOptionsForm([](std::optional<FormError>) {});
  consent.CloseForm();
  EXPECT_EQ(consent.choice(), AdPersonalisation::Unknown) << "a close keeps the old answer";
}

}  // namespace
