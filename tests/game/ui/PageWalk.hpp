#pragma once
// Walks the game's pages as a player reaches them (presses, a level played) on a screen of a given
// size and gathers the layout faults each shows: the scene "Game" and the two-player scene's pages
// up to its main page (hosting and joining need the relay); a fresh world for every page so no
// page leans on another.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/LayoutAudit.hpp"
#include "engine/ui/UiCommands.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/save/AccessSettings.hpp"
#include "game/save/SaveManager.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace testsupport {

struct PageFaults {
  std::string page;
  std::vector<engine::LayoutFault> faults;
};

class PageVisit {
 public:
  PageVisit(glm::ivec2 screen, const std::string& scene, const std::string& dataDir) : world_(std::make_unique<engine::World>(1)) {
    testsupport::BootGame(*world_, {.dataDirectory = dataDir, .scene = scene, .input = screen, .renderScreen = screen});
    Frames(1);
    game::PlayerData& data = game::SaveManager::instance->playerData;
    data.isTutorialComplete = true;
    data.isInputNormal = true;
    data.isAdConsentShown = true;
    data.totalCoinsCollected = 40;
    Seconds(1.5F);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(1.0F / 60.0F);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0F + 0.5F)); }
  // A press as the console makes it; the page it opens is given time to settle.
  bool Press(const std::string& name) {
    const bool ok = engine::PressButton(*world_, name).ok;
    if (!ok) missed_ = name;
    Seconds(1.5F);
    return ok;
  }
  [[nodiscard]] engine::World& world() { return *world_; }
  // The last button a press could not reach.
  [[nodiscard]] const std::string& missed() const { return missed_; }
  [[nodiscard]] std::vector<engine::LayoutFault> Faults() const {
    return engine::AuditLayout(*world_, engine::EventSystem::For(*world_).screen());
  }

 private:
  std::unique_ptr<engine::World> world_;
  std::string missed_;
};

struct Page {
  std::string name;
  std::string scene;
  std::function<bool(PageVisit&)> reach;  // false when the page could not be reached
};

[[nodiscard]] inline std::vector<Page> GamePages() {
  const std::string game = game::kGameScene;
  const std::string network = game::kNetworkScene;
  const auto presses = [](std::vector<std::string> names) {
    return [names](PageVisit& visit) {
      for (const std::string& name : names) {
        if (!visit.Press(name)) return false;
      }
      return true;
    };
  };
  const auto level = [](game::GameModes mode, float seconds) {
    return [mode, seconds](PageVisit& visit) {
      if (!visit.Press("singlePlayerButton")) return false;
      game::GameManager::instance->gameModes = mode;
      game::GameManager::instance->LevelStarted();
      visit.Seconds(seconds);
      return true;
    };
  };
  // The lobby's gate plays an ad before its pages; it closes once its countdown has run.
  const auto pastTheAd = [](PageVisit& visit) {
    if (!visit.Press("continueButton")) return false;
    visit.Seconds(5.0F);
    return visit.Press("closeAdButton");
  };
  return {
      {"menu", game, presses({})},
      {"mode choice", game, presses({"singlePlayerButton"})},
      {"settings", game, presses({"openSettingsButton"})},
      {"credits", game, presses({"openSettingsButton", "creditsButton"})},
      {"privacy form", game, presses({"openSettingsButton", "privacyButton"})},
      {"ball shop", game, presses({"openBallShopButton"})},
      {"backboard shop", game, presses({"openBackboardShopButton"})},
      {"card deck", game, presses({"openAchievementsButton"})},
      {"leaderboard", game, presses({"leaderboardButton"})},
      {"practice level", game, level(game::GameModes::Practice, 3.0F)},
      {"time trial level", game, level(game::GameModes::TimeTrail, 3.0F)},
      {"pause", game, [level](PageVisit& visit) { return level(game::GameModes::Practice, 3.0F)(visit) && visit.Press("pauseButton"); }},
      {"challenge offer", game, presses({"singlePlayerButton", "challengeButton"})},
      {"challenge level", game, [presses](PageVisit& visit) {
         // Play takes presses once the offer's frame has opened.
         if (!presses({"singlePlayerButton", "challengeButton"})(visit)) return false;
         visit.Seconds(0.5F);
         return visit.Press("acceptChallengeButton");
       }},
      {"game over", game, [level](PageVisit& visit) {
         if (!level(game::GameModes::Practice, 1.0F)(visit)) return false;
         game::GameManager::instance->LevelEnded();
         visit.Seconds(3.0F);
         return true;
       }},
      {"lobby", network, presses({})},
      {"rewarded ad", network, presses({"continueButton"})},
      {"lobby main page", network, pastTheAd},
  };
}

// Every page's faults at one screen size, under the player's settings (text size, palette); a page
// that cannot be reached is a fault of its own.
[[nodiscard]] inline std::vector<PageFaults> WalkPages(glm::ivec2 screen, const game::AccessSettings& settings = {}) {
  std::vector<PageFaults> result;
  for (const Page& page : GamePages()) {
    TempDir dir;
    settings.Write(dir.path() / game::AccessSettings::kFileName);
    PageVisit visit(screen, page.scene, dir.path());
    PageFaults found{page.name, {}};
    if (!page.reach(visit)) {
      found.faults.push_back({engine::LayoutFaultKind::Overflow, "the page (no press reached " + visit.missed() + ")", {}, page.name});
    } else {
      found.faults = visit.Faults();
    }
    result.push_back(std::move(found));
  }
  return result;
}

}  // namespace testsupport
