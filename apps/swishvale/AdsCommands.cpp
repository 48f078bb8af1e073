/*
 * Registers the console commands that drive ads, the privacy form and experience points by hand.
 * Each handler looks up the manager or system it needs when the command runs, so the commands can
 * be added before those exist, and a lookup that finds nothing becomes a ConsoleError. Commands
 * that act on the game then call step and build their JSON answer afterwards, so the answer shows
 * the state after that step. Reading or changing the house-ad settings answers without a step.
 */
#include "apps/swishvale/AdsCommands.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "game/core/GameManager.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "sdk/consent/HouseConsent.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

game::GoogleAdsManager& RequireAds() {
  if (game::GoogleAdsManager::instance == nullptr) throw engine::ConsoleError("the ads manager has not been created yet");
  return *game::GoogleAdsManager::instance;
}

sdk::ads::HouseAds& RequireHouseAds(const engine::World& world) {
  auto* ads = world.FindSystem<sdk::ads::HouseAds>();
  if (ads == nullptr) throw engine::ConsoleError("no house-ad provider is in place");
  return *ads;
}

sdk::consent::HouseConsent& RequireConsent(const engine::World& world) {
  auto* consent = world.FindSystem<sdk::consent::HouseConsent>();
  if (consent == nullptr) throw engine::ConsoleError("no privacy form is in place");
  return *consent;
}

game::GameManager& RequireGameManager() {
  if (game::GameManager::instance == nullptr) throw engine::ConsoleError("the game has not booted yet");
  return *game::GameManager::instance;
}

Json AdsState() {
  Json state;
  RequireAds().WriteState(state);
  return state;
}

// Throws for any other word, so a misspelt format is refused before a load or show begins.
bool IsRewarded(const std::string& format) {
  if (format == "rewarded") return true;
  if (format == "interstitial") return false;
  throw engine::ConsoleError("the format must be rewarded or interstitial, not '" + format + "'");
}

}  // namespace

// The handlers keep a reference to world and their own copy of step, so world must live as long as
// the console can run these commands.
void AddAdsCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  console.Add("ad",
              "ad load|show rewarded|interstitial, ad close, ad click, ad settings [KEY=VALUE,...]: the ads manager's loads and shows, "
              "the ad on screen, and the house-ad settings",
              [&world, step](const engine::Console::Arguments& args) {
                const std::string& action = engine::ArgumentAt(args, 0, "the action");
                if (action == "load" || action == "show") {
                  game::GoogleAdsManager& ads = RequireAds();
                  const bool rewarded = IsRewarded(engine::ArgumentAt(args, 1, "the format"));
                  if (action == "load") {
                    rewarded ? ads.LoadRewardedAd() : ads.LoadInterstitialAd();
                  } else {
                    rewarded ? ads.ShowRewardedAd() : ads.ShowInterstitalAd();
                  }
                  step();
                  return AdsState();
                }
                if (action == "close" || action == "click") {
                  sdk::ads::HouseAds& house = RequireHouseAds(world);
                  // Both calls report refusal as text, and an empty string means the action was
                  // carried out. A refused action neither steps nor answers with a state.
                  const std::string refusal = action == "close" ? house.CloseAdOnScreen() : house.ClickAdOnScreen();
                  if (!refusal.empty()) throw engine::ConsoleError(refusal);
                  step();
                  return AdsState();
                }
                if (action == "settings") {
                  sdk::ads::HouseAds& house = RequireHouseAds(world);
                  if (args.size() > 1) {
                    // The change is made on a copy and assigned back only when the whole list was
                    // accepted, so one bad entry leaves the running settings as they were. Only
                    // the first error is reported.
                    sdk::ads::HouseAdSettings changed = house.settings();
                    const auto errors = changed.ApplyList(args[1]);
                    if (!errors.empty()) throw engine::ConsoleError(errors.front());
                    house.settings() = changed;
                  }
                  return Json{{"ok", true}, {"settings", house.settings().ToJson()}};
                }
                throw engine::ConsoleError("the action must be load, show, close, click or settings, not '" + action + "'");
              });
  console.Add("privacy", "privacy [personalised|nonPersonalised|close]: open the privacy form as the settings button does, or answer it",
              [&world, step](const engine::Console::Arguments& args) {
                sdk::consent::HouseConsent& consent = RequireConsent(world);
                // Without an argument the form is opened through the ads manager, the way the
                // settings button does it. An answer goes straight to the consent system.
                if (args.empty()) {
                  RequireAds().ShowConsentForm();
                } else {
                  // An answer is accepted only while the form is up, so a command sent too early
                  // fails instead of recording a choice nobody was asked for.
                  if (!consent.formShowing()) throw engine::ConsoleError("the privacy form is not showing");
                  const std::string& answer = args[0];
                  if (answer == "personalised") {
                    consent.Choose(sdk::consent::AdPersonalisation::Personalised);
                  } else if (answer == "nonPersonalised") {
                    consent.Choose(sdk::consent::AdPersonalisation::NonPersonalised);
                  } else if (answer == "close") {
                    consent.CloseForm();
                  } else {
                    throw engine::ConsoleError("the answer must be personalised, nonPersonalised or close, not '" + answer + "'");
                  }
                }
                step();
                Json state;
                consent.WriteState(state);
                return state;
              });
  console.Add("xp", "xp: one more point of experience, as a claimed card gives (every fifth raises the level)", [step](const engine::Console::Arguments&) {
    game::GameManager& gm = RequireGameManager();
    // LevelXP takes the new total, not the amount to add. The level and points are read back from
    // the manager after the step, so a level gained on the way shows in the answer.
    gm.LevelXP(gm.levelXP + 1);
    step();
    return Json{{"ok", true}, {"playerLevel", gm.playerLevel}, {"levelXP", gm.levelXP}, {"adOnScreen", RequireAds().adOnScreen()}};
  });
}

}  // namespace app
