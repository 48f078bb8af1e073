/*
 * Runs the consent flow from the load of the game scene to the saved answer and follows it through
 * the log lines, the save file and the consent system's own state. The first test answers the
 * form, then checks a later ad request and a second scene load. The second makes the update or the
 * form fail through a settings file, clears the fault and loads the scene again.
 */
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AdsTestScene.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/save/SaveManager.hpp"
#include "sdk/consent/HouseConsent.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Consent = testsupport::AdsTestScene;

// The order of the consent flow's log lines among everything logged.
std::vector<std::string> ConsentLog() {
  // Entries are matched by their endings, so a prefix before the message does no harm. The result
  // follows the order of the log, with repeats; the order of this list plays no part.
  const std::vector<std::string> lines = {"consent update is called", "consent error is not equal to null", "consent is updated",
                                          "loading form failed",      "form loaded and ready to show",     "privacy setting accesed",
                                          "showing form success",     "showing form failed"};
  std::vector<std::string> found;
  for (const std::string& recent : engine::log::Recent()) {
    for (const std::string& line : lines) {
      // The size test must come first: for a shorter entry the unsigned subtraction would wrap and
      // compare would throw.
      if (recent.size() >= line.size() && recent.compare(recent.size() - line.size(), line.size(), line) == 0) found.push_back(line);
    }
  }
  return found;
}

bool SavedFlag() {
  // Reads the file on disk rather than the player data in memory, so a true result proves that the
  // answer was written out.
  return nlohmann::json::parse(testsupport::ReadSaveText(game::SaveManager::instance->filePath))["isAdConsentShown"].get<bool>();
}

void FirstInstall(game::PlayerData& data) { data.isAdConsentShown = false; }

TEST_F(Consent, TheFirstLoadOfGameShowsTheFormOnceAndTheChoiceReachesTheAdRequests) {
  Boot(1, FirstInstall);
  Seconds(1.0F);
  auto& form = *world_->FindSystem<sdk::consent::HouseConsent>();
  ASSERT_TRUE(form.formShowing());
  EXPECT_NE(world_->Find("PrivacyFormCanvas"), nullptr);
  EXPECT_FALSE(SavedFlag()) << "only an answer is saved";
  ASSERT_TRUE(Press("personalisedAdsButton"));
  EXPECT_TRUE(SavedFlag());
  EXPECT_EQ(ConsentLog(), (std::vector<std::string>{"consent update is called", "consent is updated", "form loaded and ready to show",
                                                    "privacy setting accesed", "showing form success"}));
  EXPECT_FALSE(form.formShowing());
  std::ifstream choice(dir_.path() / sdk::consent::HouseConsent::kFileName);
  EXPECT_EQ(nlohmann::json::parse(choice)["adPersonalisation"], "personalised");
  // The answer is checked at its far end: the response info of a newly loaded ad tells which kind
  // of request was made.
  Ads().LoadRewardedAd();
  Seconds(1.0F);
  ASSERT_TRUE(Ads().rewardedAd);
  EXPECT_NE(Ads().rewardedAd->GetResponseInfo().find("NonPersonalized: false"), std::string::npos);

  // Drops the first flow's lines, so that the next comparison sees the second load alone.
  engine::log::ClearRecent();
  game::SceneLoader::instance->LoadScene(game::kGameScene);
  Seconds(1.0F);
  EXPECT_EQ(ConsentLog(), (std::vector<std::string>{"consent update is called", "consent is updated", "form loaded and ready to show"}))
      << "a second load updates again but does not ask again";
  EXPECT_FALSE(form.formShowing());
  Ads().ShowConsentForm();
  EXPECT_TRUE(form.formShowing()) << "the settings screen can still open it";
  ASSERT_TRUE(Press("closePrivacyButton"));
  EXPECT_TRUE(form.CanRequestPersonalizedAds()) << "a close keeps the answer";
}

TEST_F(Consent, AFailedUpdateOrFormLoadIsOnlyLoggedAndTheFormIsTriedAtTheNextLoad) {
  struct Case {
    const char* settings;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {R"({"consentUpdateError": "No network"})", {"consent update is called", "consent error is not equal to null"}},
      {R"({"consentFormError": "Form unavailable"})", {"consent update is called", "consent is updated", "loading form failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Written before Boot, since the consent flow already runs as the scene starts.
    std::ofstream(dir_.path() / "ads_settings.json") << c.settings;
    Boot(1, FirstInstall);
    Seconds(1.0F);
    EXPECT_EQ(ConsentLog(), c.log);
    EXPECT_FALSE(world_->FindSystem<sdk::consent::HouseConsent>()->formShowing());
    EXPECT_FALSE(game::SaveManager::instance->playerData.isAdConsentShown);

    // Default settings remove the injected error from the running provider, so the same world can
    // load the scene again and get its form.
    House().settings() = sdk::ads::HouseAdSettings{};
    game::SceneLoader::instance->LoadScene(game::kGameScene);
    Seconds(1.0F);
    EXPECT_TRUE(world_->FindSystem<sdk::consent::HouseConsent>()->formShowing()) << "asked at the next load of the scene";
    // Called by hand to give the next row a fresh fixture. GoogleTest's own TearDown then ends the
    // one left after the last row.
    TearDown();
    SetUp();
  }
}

}  // namespace
