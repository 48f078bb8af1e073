/*
 * Runs the winner page's panels and carries a rematch from question to new match. A request goes
 * to the host, which checks it, records the asker in rematchRequesters_ and tells the phones; each
 * then shows either the waiting text or the question. The answer takes the same way back: the host
 * matches it to a standing request, clears the record and sends the outcome to be shown. The
 * panels' alpha doubles as the page's state, since IsShown reads it to decide what a call may do.
 */
#include "game/multiplayer/match/WinnerPageManager_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {
namespace {

// The three properties change together, so IsShown can judge a panel by its alpha alone. A panel
// that is not set is skipped here and counts as hidden there.
void SetShown(const engine::Ref<engine::CanvasGroup>& panel, bool shown) {
  if (!panel) return;
  panel->alpha = shown ? 1.0F : 0.0F;
  panel->blocksRaycasts = shown;
  panel->interactable = shown;
}

bool IsShown(const engine::Ref<engine::CanvasGroup>& panel) { return panel && panel->alpha > 0.0F; }

}  // namespace

void WinnerPageManager_Network::Awake() {
  Bind(NotificationPopUp_Network::PlayerDisconnectedBroadcast, [this] { PlayerDisconnected(); });
  SetShown(cg_WinnerPanel, false);
  SetShown(cg_preRematchPanel, false);
  SetShown(cg_rematchConfimrationPanel, false);
  SetStat("");
}

void WinnerPageManager_Network::Start() {
  // A reference that is already set is kept. The base class is named in the call because the field
  // networkObject hides its method of the same name.
  if (!networkObject) {
    if (netcode::NetworkObject* object = netcode::NetworkBehaviour::networkObject()) networkObject = world().MakeRef(*object);
  }
}

void WinnerPageManager_Network::ShowWinnerPage() {
  // The name is copied once, so winnerName has to be decided before the page opens; a later change
  // would not reach the label.
  if (winnerLabel && scoreSheetManager_Network) winnerLabel->text = scoreSheetManager_Network->winnerName;
  SetShown(cg_preRematchPanel, true);
  SetShown(cg_WinnerPanel, true);
  if (rematchButton) rematchButton->interactable = true;
  // A new page: nothing said to an earlier match or an earlier friend stands on it.
  SetStat("");
  // The friend asked while this phone was still on its score sheet: the question is on the page now.
  if (askedBeforePageShown_) ShowAsked();
}

void WinnerPageManager_Network::Rematch() {
  // Only from the winner page; and nobody is left to ask once the other phone has gone (the page
  // keeps saying so).
  if (!IsShown(cg_WinnerPanel) || !OtherPlayerHere()) return;
  // The button stays off while the question is open, and comes back with a denial or the next
  // ShowWinnerPage.
  if (rematchButton) rematchButton->interactable = false;
  SendRematchRequestServerRPC(IsThisPhoneTheOwner());
}

// No panel changes here. Both phones wait for the host's ConfirmRematchClientRPC, so an acceptance
// the host refuses leaves the question on the page.
void WinnerPageManager_Network::AcceptRematchChallenge() {
  if (OtherPlayerHere()) ConfirmRematchServerRPC();
}

void WinnerPageManager_Network::DenyRematchRequest() {
  if (OtherPlayerHere()) DenyRematchRequestServerRPC();
}

void WinnerPageManager_Network::GoHome() {
  if (auto* net = world().FindSystem<netcode::NetworkManager>()) net->Shutdown();
  if (SceneLoader::instance != nullptr) SceneLoader::instance->LoadScene(kGameScene);
}

// Drops the requests and the postponed question, so nothing from the lost player can be answered
// or shown later. cg_WinnerPanel is left as it is: a page that was not open does not open because
// of the disconnect.
void WinnerPageManager_Network::PlayerDisconnected() {
  rematchRequesters_.clear();
  askedBeforePageShown_ = false;
  SetShown(cg_rematchConfimrationPanel, false);
  SetShown(cg_preRematchPanel, true);
  SetStat(kConnectionLost);
}

void WinnerPageManager_Network::OnRematchRequest(bool isOwnerRequesting, const netcode::RpcContext& context) {
  // The requester is the phone that really sent the call, whatever its argument claims.
  const bool fromHost = context.senderClientId == netcode::kServerClientId;
  if (isOwnerRequesting != fromHost) engine::log::Warn("rematch request from client {} misnamed its side", context.senderClientId);
  if (!OtherPlayerHere()) return;
  if (!IsMatchOver()) {
    engine::log::Warn("rematch request from client {} refused: the match is still being played", context.senderClientId);
    return;
  }
  // Being a set, it holds a repeated request from one client only once. The entry stands until an
  // answer or a disconnect clears it. Both players may have an entry at the same time.
  rematchRequesters_.insert(context.senderClientId);
  SetRematchStatClientRPC(fromHost);
}

void WinnerPageManager_Network::OnSetRematchStat(bool isOwnerRequesting) {
  // The match is checked again here because the flag is this phone's own and may differ from the
  // host's.
  if (!IsMatchOver()) {
    engine::log::Warn("a rematch request refused: the match is still being played here");
    return;
  }
  // The argument names the asking side, and each phone compares it with its own. If the non-owner
  // asks, the value is false: the non-owner's phone finds false == false and shows the waiting
  // text, while the owner's finds false == true and shows the question.
  const bool thisPhoneAsked = isOwnerRequesting == IsThisPhoneTheOwner();
  if (thisPhoneAsked) {
    SetStat(kWaiting);
    return;
  }
  if (!IsShown(cg_WinnerPanel)) {
    askedBeforePageShown_ = true;
    return;
  }
  ShowAsked();
}

void WinnerPageManager_Network::ShowAsked() {
  // The postponed question is used up here, so the next ShowWinnerPage does not bring it back.
  askedBeforePageShown_ = false;
  SetStat(kAsked);
  SetShown(cg_preRematchPanel, false);
  SetShown(cg_rematchConfimrationPanel, true);
}

void WinnerPageManager_Network::OnConfirmRematch(const netcode::RpcContext& context) {
  if (!HasRequestFromOtherPlayer(context.senderClientId)) {
    engine::log::Warn("rematch acceptance from client {} answers no standing request", context.senderClientId);
    return;
  }
  // Clearing before the broadcast makes the answer count once: a second acceptance, or a late
  // denial, finds no standing request and is refused.
  rematchRequesters_.clear();
  ConfirmRematchClientRPC();
}

void WinnerPageManager_Network::OnConfirmRematchClient() {
  askedBeforePageShown_ = false;
  SetShown(cg_preRematchPanel, false);
  SetShown(cg_rematchConfimrationPanel, false);
  SetShown(cg_WinnerPanel, false);
  SetStat("");
  if (challengeManager_Network) {
    // Both flags go down on each phone before the host starts the match. With isRoundTwoComplete
    // false, IsMatchOver refuses further rematch requests until the new match has set it again.
    challengeManager_Network->isRoundOneComplete = false;
    challengeManager_Network->isRoundTwoComplete = false;
    if (IsServer()) challengeManager_Network->StartChallenge();
  }
}

void WinnerPageManager_Network::OnDenyRematch(const netcode::RpcContext& context) {
  if (!HasRequestFromOtherPlayer(context.senderClientId)) {
    engine::log::Warn("rematch denial from client {} answers no standing request", context.senderClientId);
    return;
  }
  rematchRequesters_.clear();
  DenyRematchRequestClientRPC();
}

// Puts both phones back where a rematch can be asked for, with the button on again, so either
// player may ask anew after a denial.
void WinnerPageManager_Network::OnDenyRematchClient() {
  askedBeforePageShown_ = false;
  SetShown(cg_preRematchPanel, true);
  SetShown(cg_rematchConfimrationPanel, false);
  SetShown(cg_WinnerPanel, true);
  SetStat(kDenied);
  if (rematchButton) rematchButton->interactable = true;
}

bool WinnerPageManager_Network::HasRequestFromOtherPlayer(std::uint64_t answeringClient) const {
  if (!OtherPlayerHere()) return false;
  for (const std::uint64_t requester : rematchRequesters_) {
    // A player cannot answer their own request. With only client 7's request standing, an answer
    // from client 4 passes and one from client 7 does not; if both have asked, either one's answer
    // passes.
    if (requester != answeringClient) return true;
  }
  return false;
}

bool WinnerPageManager_Network::OtherPlayerHere() const {
  const netcode::NetworkManager* net = networkManager();
  if (net == nullptr || !IsSpawned()) return false;
  // The host needs two entries in its client list, while a client can judge only by its own
  // connection to the host.
  if (net->IsServer()) return net->ConnectedClientsList().size() >= 2;
  return net->IsConnectedClient();
}

bool WinnerPageManager_Network::IsMatchOver() const { return challengeManager_Network && challengeManager_Network->isRoundTwoComplete; }

bool WinnerPageManager_Network::IsThisPhoneTheOwner() const {
  // Without a set object, the ownership of this behaviour's own object decides.
  return networkObject ? networkObject->IsOwner() : IsOwner();
}

void WinnerPageManager_Network::SetStat(const char* text) {
  if (rematchStat) rematchStat->text = text;
}

void WinnerPageManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isWinnerPageShown"] = IsShown(cg_WinnerPanel);
  state["isPreRematchShown"] = IsShown(cg_preRematchPanel);
  state["isConfirmationShown"] = IsShown(cg_rematchConfimrationPanel);
  state["winnerLabel"] = winnerLabel ? winnerLabel->text : std::string();
  state["rematchStat"] = rematchStat ? rematchStat->text : std::string();
  state["rematchButtonInteractable"] = rematchButton && rematchButton->interactable;
}

}  // namespace game
