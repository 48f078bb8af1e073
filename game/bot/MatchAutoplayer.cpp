/*
 * Plays networked matches unattended. Each Think first lets the Autoplayer aim with this client's
 * own ball, then deals with the page in view, if there is one. CurrentPage names that page, and a
 * change of page restarts a frame count and clears the acted flag. Once the count reaches
 * readingFrames, ActOn presses the button that the settings and the host role allow.
 */
#include "game/bot/MatchAutoplayer.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game::bot {
namespace {

// A panel must be both visible and blocking raycasts, so one that is still fading but no longer
// takes input counts as hidden, as does a missing one.
bool Shown(const engine::Ref<engine::CanvasGroup>& panel) { return panel && panel->alpha > 0.0F && panel->blocksRaycasts; }

}  // namespace

MatchAutoplayer::MatchAutoplayer(engine::World& world, MatchBotSettings settings)
    : world_(&world), settings_(settings), aim_(world) {}

void MatchAutoplayer::Think() {
  // aim_ is built without a human touch, so a tap is returned by the same call that decides on it
  // and is counted at once.
  if (aim_.Think(OwnShot())) ++taps_;
  const Page page = CurrentPage();
  if (page != page_) {
    // Only the step from score sheet to winner page counts a match; coming back from the rematch
    // question does not count it again.
    if (page == Page::WinnerPage && page_ == Page::ScoreSheet) ++matchesFinished_;
    page_ = page;
    framesOnPage_ = 0;
    actedOnPage_ = false;
  }
  ++framesOnPage_;
  // The count is already 1 on a page's first frame, so a readingFrames of 30 acts on the 30th. A
  // press that fails leaves actedOnPage_ false and is tried again next frame.
  if (page == Page::None || actedOnPage_ || framesOnPage_ < settings_.readingFrames) return;
  ActOn(page);
}

MatchAutoplayer::Page MatchAutoplayer::CurrentPage() const {
  const auto* winner = world_->FindFirst<WinnerPageManager_Network>();
  // Tested before the winner panel, so the question wins when both are shown.
  if (winner != nullptr && Shown(winner->cg_rematchConfimrationPanel)) return Page::RematchAsked;
  if (winner != nullptr && Shown(winner->cg_WinnerPanel)) return Page::WinnerPage;
  const auto* sheet = world_->FindFirst<ScoreSheetManager_Network>();
  if (sheet != nullptr && sheet->IsShown()) return Page::ScoreSheet;
  return Page::None;
}

std::optional<ShotView> MatchAutoplayer::OwnShot() const {
  const auto* net = world_->FindSystem<netcode::NetworkManager>();
  const auto* challenge = world_->FindFirst<ChallengeManager_Network>();
  const HoopManager_Network* hoops = HoopManager_Network::instance.In(*world_);
  if (net == nullptr || challenge == nullptr || hoops == nullptr || !challenge->IsRoundInPlay()) return std::nullopt;
  // Looked up by the local client id, so the bot never aims with the opponent's ball.
  const netcode::NetworkObject* own = net->PlayerObjectOf(net->LocalClientId());
  const auto* ball = own == nullptr ? nullptr : own->FindBehaviour<BallController_Network>();
  const Hoop_Network* hoop = hoops->hoop_network.Get();
  if (ball == nullptr || !ball->rb || ball->isBallBurning || hoop == nullptr || hoop->isHoopMoving) return std::nullopt;
  if (!hoop->gameObject().activeInHierarchy()) return std::nullopt;
  // inputDirection keeps its default of 0, which the Autoplayer takes as sides not swapped.
  return ShotView{.ballPosition = ball->transform().WorldPosition(),
                  .ballVelocity = ball->rb->velocity(),
                  .mass = ball->rb->mass(),
                  .bounceAmount = ball->bounceAmount,
                  .forceAmount = ball->forceAmount,
                  .hoopPosition = hoop->transform().WorldPosition()};
}

void MatchAutoplayer::ActOn(Page page) {
  switch (page) {
    case Page::ScoreSheet:
      actedOnPage_ = Press("scoreSheetContinueButton");
      return;
    case Page::WinnerPage: {
      const auto* net = world_->FindSystem<netcode::NetworkManager>();
      const bool isHost = net != nullptr && net->IsHost();
      // Only the host asks for a rematch; on a client the page stays up until something else
      // changes it.
      if (settings_.asksForRematch && isHost) actedOnPage_ = Press("rematchButton");
      return;
    }
    case Page::RematchAsked:
      if (settings_.acceptsRematch) actedOnPage_ = Press("acceptRematchButton");
      return;
    case Page::None:
      return;
  }
}

// True only when the button exists and Click reports success, which is what lets Think retry.
bool MatchAutoplayer::Press(const char* buttonName) const {
  engine::GameObject* object = world_->Find(buttonName);
  engine::Button* button = object == nullptr ? nullptr : object->GetComponent<engine::Button>();
  return button != nullptr && button->Click();
}

}  // namespace game::bot
