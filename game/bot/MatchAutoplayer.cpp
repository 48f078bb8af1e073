/*
 * Plays one side of a two-player match, one decision per frame. Think first hands the aim the
 * current shot, or nothing when no shot can be taken, and then works out which page is up. A page
 * must stay up for the reading time before its button is pressed, and it is left alone once a
 * press has succeeded. Presses go either straight to the named button or through an injected
 * gamepad that walks the focus ring, which may take several frames.
 */
#include "game/bot/MatchAutoplayer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/KeyboardFocus.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game::bot {
namespace {

// A panel counts as shown when it is both visible and taking raycasts, so one that is faded in but
// not yet interactive is not a page to act on. An empty reference reads as not shown.
bool Shown(const engine::Ref<engine::CanvasGroup>& panel) { return panel && panel->alpha > 0.0F && panel->blocksRaycasts; }

}  // namespace

// The aim gets no human touch, so it taps precisely; the hands setting goes both to it and to the
// page presses.
MatchAutoplayer::MatchAutoplayer(engine::World& world, MatchBotSettings settings)
    : world_(&world), settings_(settings), aim_(world, std::nullopt, settings.hands) {}

void MatchAutoplayer::Think() {
  // The aim is called on frames without a shot too, with an empty view.
  if (aim_.Think(OwnShot())) ++taps_;
  const Page page = CurrentPage();
  if (page != page_) {
    // A match is counted on the step from score sheet to winner page alone. Coming back to the
    // winner page from the rematch question therefore does not count the same match twice.
    if (page == Page::WinnerPage && page_ == Page::ScoreSheet) ++matchesFinished_;
    page_ = page;
    framesOnPage_ = 0;
    actedOnPage_ = false;
  }
  ++framesOnPage_;
  // The frame a page first appears counts as 1, so with 90 reading frames the first press comes on
  // its 90th frame. A press that returns false leaves actedOnPage_ unset and is tried again next
  // frame.
  if (page == Page::None || actedOnPage_ || framesOnPage_ < settings_.readingFrames) return;
  ActOn(page);
}

MatchAutoplayer::Page MatchAutoplayer::CurrentPage() const {
  const auto* winner = world_->FindFirst<WinnerPageManager_Network>();
  // The rematch question is tested before the winner panel, so it wins when both are shown.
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
  const netcode::NetworkObject* own = net->PlayerObjectOf(net->LocalClientId());
  const auto* ball = own == nullptr ? nullptr : own->FindBehaviour<BallController_Network>();
  const Hoop_Network* hoop = hoops->hoop_network.Get();
  // A burning ball or a moving hoop gives no shot: the view holds one hoop position and no hoop
  // velocity to lead it by.
  if (ball == nullptr || !ball->rb || ball->isBallBurning || hoop == nullptr || hoop->isHoopMoving) return std::nullopt;
  if (!hoop->gameObject().activeInHierarchy()) return std::nullopt;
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
      // A bot that is not the host presses nothing here and stays on the page until the rematch
      // question replaces it.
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

bool MatchAutoplayer::Press(const char* buttonName) const {
  if (settings_.hands == BotHands::Pad) return PressWithPad(buttonName);
  engine::GameObject* object = world_->Find(buttonName);
  engine::Button* button = object == nullptr ? nullptr : object->GetComponent<engine::Button>();
  return button != nullptr && button->Click();
}

// Each call makes at most one press, and a step that moves the focus returns false, so Think calls
// again next frame and the route is worked out afresh from where the ring now is.
bool MatchAutoplayer::PressWithPad(const char* buttonName) const {
  auto* pad = world_->FindSystem<engine::Gamepad>();
  if (pad == nullptr) return false;
  const engine::KeyboardFocus& focus = engine::KeyboardFocus::For(*world_);
  const auto buttons = focus.ReachableButtons();
  const auto target = std::find_if(buttons.begin(), buttons.end(), [&](const auto& r) { return r.button->gameObject().name() == buttonName; });
  if (target == buttons.end()) return false;
  const auto press = [pad](engine::PadButton button) {
    pad->InjectButton(button, true);
    pad->InjectButton(button, false);
  };
  const auto current = focus.focused();
  if (current && current->button == target->button) {
    press(engine::PadButton::A);
    return true;
  }
  // With no focus any step takes the first button; otherwise the step goes the target's way.
  const glm::vec2 offset = current ? target->bounds.center() - current->bounds.center() : glm::vec2(0.0F, -1.0F);
  // The larger axis decides, and a tie goes vertical. A target 30 to the right and 80 below gives
  // (30, -80) and so Down; with no focus the offset (0, -1) gives Down as well.
  if (std::abs(offset.x) > std::abs(offset.y)) {
    press(offset.x > 0.0F ? engine::PadButton::Right : engine::PadButton::Left);
  } else {
    press(offset.y > 0.0F ? engine::PadButton::Up : engine::PadButton::Down);
  }
  return false;
}

}  // namespace game::bot
