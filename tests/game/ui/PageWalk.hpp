#pragma once
// Walks the game's pages as a player reaches them (presses, a level played) on a screen of a given
// size and gathers the layout faults each shows: the scene "Game", the two-player scene's pages on a
// relay of the walk's own (signed in, hosting, joining) and a match's end as its rounds leave it (a
// match needs a second device); a fresh world for every page so no page leans on another.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/LayoutAudit.hpp"
#include "engine/ui/UiCommands.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/save/AccessSettings.hpp"
#include "game/save/SaveManager.hpp"
#include "relay/RelayServerThread.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace testsupport {

struct PageFaults {
  std::string page;
  std::vector<engine::LayoutFault> faults;
};

class PageVisit {
 public:
  PageVisit(glm::ivec2 screen, const std::string& scene, const std::string& dataDir, const std::string& relayAddress)
      : world_(std::make_unique<engine::World>(1)) {
    testsupport::BootGame(*world_, {.dataDirectory = dataDir,
                                    .scene = scene,
                                    .input = screen,
                                    .renderScreen = screen,
                                    .settings = [&relayAddress](game::GameSettings& settings) { settings.relayAddress = relayAddress; }});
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
  // Frames until the condition holds, with real time between them for the relay's answers; false
  // after a few seconds without.
  bool Until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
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
  // The lobby's page, once the frames have shown it.
  const auto onPage = [](PageVisit& visit, const std::string& page) {
    const auto* lobby = visit.world().FindFirst<game::MenuManager_Network>();
    const bool reached = lobby != nullptr && visit.Until([lobby, &page] { return lobby->CurrentPage() == page; });
    visit.Seconds(1.0F);
    return reached;
  };
  // The lobby's gate plays an ad before its pages; it closes once its countdown has run, and the
  // choice to host or join follows the sign-in.
  const auto pastTheAd = [onPage](PageVisit& visit) {
    if (!visit.Press("continueButton")) return false;
    visit.Seconds(5.0F);
    return visit.Press("closeAdButton") && onPage(visit, "choice");
  };
  const auto hosting = [pastTheAd, onPage](PageVisit& visit) {
    if (!pastTheAd(visit) || !visit.Press("hostButton") || !onPage(visit, "hostCode")) return false;
    const auto* lobby = visit.world().FindFirst<game::MenuManager_Network>();
    return visit.Until([lobby] { return lobby->hostCodeField && !lobby->hostCodeField->text().empty(); });
  };
  // A match between players who left their names empty, as its rounds end it: the lobby and the name
  // input gone (as the match start leaves them), the sheet holding both rounds' goals.
  const auto matchEnd = [pastTheAd](PageVisit& visit) {
    if (!pastTheAd(visit)) return false;
    auto* lobby = visit.world().FindFirst<game::MenuManager_Network>();
    auto* sheet = visit.world().FindFirst<game::ScoreSheetManager_Network>();
    if (lobby == nullptr || sheet == nullptr || !lobby->playerName || !lobby->inGameHostPlayerName || !lobby->inGameClientPlayerName) return false;
    lobby->DisbaleHostClientRootPanel();
    lobby->playerName->gameObject().SetActive(false);
    lobby->inGameHostPlayerName->text = game::MenuManager_Network::kDefaultHostName;
    lobby->inGameClientPlayerName->text = game::MenuManager_Network::kDefaultClientName;
    sheet->SetRoundOneScores(glm::vec2(3.0F, 2.0F));
    sheet->SetRoundTwoScores(glm::vec2(12.0F, 14.0F));
    sheet->ShowScoreBoard();
    visit.Seconds(1.5F);
    return true;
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
      {"card deck with a met card", game, [](PageVisit& visit) {
         if (!visit.Press("openAchievementsButton")) return false;
         auto* card = visit.world().FindFirst<game::AchievementItem>();
         if (card == nullptr) return false;
         card->UnlockAchievement();
         visit.Seconds(1.5F);
         return true;
       }},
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
      {"host page", network, hosting},
      {"join page", network, [pastTheAd](PageVisit& visit) { return pastTheAd(visit) && visit.Press("joinButton"); }},
      {"score sheet", network, matchEnd},
      {"winner page", network, [matchEnd](PageVisit& visit) { return matchEnd(visit) && visit.Press("scoreSheetContinueButton"); }},
  };
}

// The walk signs in afresh for every lobby page, far faster than players at one address would: its
// relay holds no sign-in back.
[[nodiscard]] inline relay::RelayServerSettings RoomyRelay() {
  relay::RelayServerSettings settings = relay::test::RelayServerThread::Defaults();
  settings.config.signInBurst = 1000;
  return settings;
}

// Every page's faults at one screen size, under the player's settings (text size, palette); a page
// that cannot be reached is a fault of its own.
[[nodiscard]] inline std::vector<PageFaults> WalkPages(glm::ivec2 screen, const game::AccessSettings& settings = {}) {
  const relay::test::RelayServerThread relay(RoomyRelay());
  std::vector<PageFaults> result;
  for (const Page& page : GamePages()) {
    TempDir dir;
    settings.Write(dir.path() / game::AccessSettings::kFileName);
    PageVisit visit(screen, page.scene, dir.path(), relay.Address());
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
