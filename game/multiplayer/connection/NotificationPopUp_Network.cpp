/*
 * Turns connection events into pop-ups, lobby page changes and the two flags isServerActive and
 * isClientActive. Enabling the component binds its handlers, at once or as soon as a network
 * manager exists, and the handlers for a loss choose the message and the menu page to go back to.
 * A message runs as two tweens in a row: the circle grows, and its completion starts the text's
 * fade. Both carry one tween id, so a new message or a close can cancel whichever is still
 * running. A client's flag goes to the server by RPC, and the server passes it on to the clients.
 */
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {

namespace {
// Shared by the circle's tween and the message fade, so one Kill reaches both.
constexpr const char* kTweenId = "networkNotification";
constexpr float kMessageFadeSeconds = 0.5F;
}  // namespace

engine::WorldInstance<NotificationPopUp_Network> NotificationPopUp_Network::instance;
engine::WorldBroadcast<> NotificationPopUp_Network::PlayerDisconnectedBroadcast;

// The first pop-up to wake keeps the instance slot. The circle starts at scale zero so that the
// first message has something to grow from.
void NotificationPopUp_Network::Awake() {
  if (instance == nullptr) instance = this;
  if (engine::GameObject* circle = world().Resolve(popUpCircle)) circle->transform().localScale = glm::vec3(0.0F);
  HideContent();
  SetVeilShown(false);
  isServerActive = false;
  isClientActive = false;
}

// Clears the slot only if it holds this object, so destroying a second pop-up leaves the first one
// registered.
void NotificationPopUp_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void NotificationPopUp_Network::OnEnable() {
  if (auto* net = networkManager()) {
    Subscribe(*net);
    return;
  }
  // The component can be enabled before any manager exists, so the binding is then left to a
  // sequence that waits for one.
  StartSequence(SubscribeWhenNetworkExists(), "SubscribeWhenNetworkExists");
}

engine::Sequence NotificationPopUp_Network::SubscribeWhenNetworkExists() {
  co_await engine::Until([this] { return networkManager() != nullptr; });
  // The wait above ends only on a non-null manager, which this dereference relies on.
  Subscribe(*networkManager());
}

// Bound while enabled: the handlers go with the next disable, and with the manager if it goes first.
void NotificationPopUp_Network::Subscribe(netcode::NetworkManager& net) {
  Bind(net.onClientConnected, [this](std::uint64_t id) { OnClientConnectedCallback(id); });
  Bind(net.onClientDisconnected, [this](std::uint64_t id) { OnClientDisconnectCallback(id); });
  Bind(net.onTransportFailure, [this] { OnTransportLost(); });
  Bind(net.onServerStarted, [this] { OnServerStarted(); });
  Bind(net.onServerStopped, [this](bool status) { OnServerStopped(status); });
  Bind(net.onClientStopped, [this](bool status) { OnClientStopped(status); });
}

// Showing and hiding.

void NotificationPopUp_Network::SetVeilShown(bool shown) {
  if (popUpVeil) popUpVeil->alpha = shown ? 1.0F : 0.0F;
}

// Alpha and raycasts change together: a group that is invisible but still blocks raycasts would
// keep presses from what lies beneath it.
void NotificationPopUp_Network::HideContent() {
  if (!popUpCanvasGroup) return;
  popUpCanvasGroup->alpha = 0.0F;
  popUpCanvasGroup->blocksRaycasts = false;
}

void NotificationPopUp_Network::ScaleCircle(float scale, std::function<void()> onComplete) {
  engine::GameObject* circle = world().Resolve(popUpCircle);
  if (circle == nullptr) {
    // With no circle to animate, the completion runs at once, so the message still appears.
    if (onComplete) onComplete();
    return;
  }
  engine::TweenSettings settings;
  settings.duration = popUpSpeed;
  settings.ease = popUpEase;
  settings.id = kTweenId;
  settings.onComplete = std::move(onComplete);
  engine::TweenManager::For(world()).LocalScale(circle->transform(), glm::vec3(scale), std::move(settings));
}

void NotificationPopUp_Network::ShowNetworkMessagePopUp(bool isError, const std::string& message) {
  HideContent();
  // The kill has to come before ScaleCircle, whose tween uses the same id and would otherwise be
  // cancelled too. It also keeps an earlier message's fade from revealing the new text too soon.
  engine::TweenManager::For(world()).Kill(kTweenId);
  if (engine::GameObject* circle = world().Resolve(popUpCircle)) circle->transform().localScale = glm::vec3(0.0F);
  if (popUpMessage) popUpMessage->text = message;
  lastMessage_ = message;
  lastIsError_ = isError;
  shown_ = true;
  SetVeilShown(true);
  // The text waits for the circle: with the default speed it grows for 0.3 seconds, then the fade
  // takes 0.5, about 0.8 in all.
  ScaleCircle(popUpScale, [this] { EnableMessage(); });
  // Exactly one of the two controls is active: home for an error, close for a notice.
  if (closeNotificationButton) closeNotificationButton->gameObject().SetActive(!isError);
  if (homeButton) homeButton->gameObject().SetActive(isError);
}

void NotificationPopUp_Network::EnableMessage() {
  if (!popUpCanvasGroup) return;
  // Raycasts are blocked from the start of the fade, not its end; WriteState reports isShown from
  // this moment.
  popUpCanvasGroup->blocksRaycasts = true;
  engine::TweenSettings settings;
  settings.duration = kMessageFadeSeconds;
  settings.ease = popUpEase;
  settings.id = kTweenId;
  engine::ui::FadeGroup(*popUpCanvasGroup, 1.0F, std::move(settings));
}

// Old tweens are killed before the shrink starts under the same id. The shrink has no completion,
// so it cannot lead back to EnableMessage. The last message and its error mark are kept for the
// state snapshot.
void NotificationPopUp_Network::ClosePopUp() {
  shown_ = false;
  HideContent();
  SetVeilShown(false);
  engine::TweenManager::For(world()).Kill(kTweenId);
  ScaleCircle(0.0F, nullptr);
}

void NotificationPopUp_Network::StartOverFomNetworkMenu() {
  if (MenuManager_Network* menu = menuManager_network.Get()) {
    menu->EnableHostClientRootPanel();
    menu->EnableHostClientMainPage();
  }
  // Closes the pop-up even when no menu is assigned.
  ClosePopUp();
}

bool NotificationPopUp_Network::IsShown() const { return shown_; }

// The flags the phones exchange.

void NotificationPopUp_Network::OnIsServerActive(bool isServerOnline) { isServerActive = isServerOnline; }

// Runs on the server when a client reports itself, and sends the value on so that the receiving
// phones set isClientActive.
void NotificationPopUp_Network::OnIsClientActiveFromClient(bool isOnline) { SetIsClientActiveClientRPC(isOnline); }

void NotificationPopUp_Network::OnIsClientActive(bool isClientOnline) { isClientActive = isClientOnline; }

// Connection events.

void NotificationPopUp_Network::OnServerStarted() { isServerActive = true; }

void NotificationPopUp_Network::OnServerStopped(bool /*status*/) {
  isServerActive = false;
  isClientActive = false;
}

// The server announces itself to the clients and returns; a pure client reports to the server
// instead, which relays the news.
void NotificationPopUp_Network::OnClientConnectedCallback(std::uint64_t /*newClientID*/) {
  if (IsServer()) {
    SetIsServerActiveClientRPC(true);
    return;
  }
  SetIsClientActiveServerRPC(true);
}

void NotificationPopUp_Network::OnClientStopped(bool status) {
  isServerActive = false;
  isClientActive = false;
  // Raised before the status check, so a stopping host ends its match too, though it shows no
  // message.
  PlayerDisconnectedBroadcast.Raise();
  // The status tells whether this device also ran the server: a stopped host has nothing more to tell.
  if (status) return;
  ShowNetworkMessagePopUp(false, kConnectionLost);
  if (MenuManager_Network* menu = menuManager_network.Get()) menu->ReturnToClientCodePage(kConnectionLostStatus);
}

void NotificationPopUp_Network::OnClientDisconnectCallback(std::uint64_t clientID) {
  // Comes before every lookup, so the match stops even when the manager is already gone.
  PlayerDisconnectedBroadcast.Raise();
  const auto* net = networkManager();
  MenuManager_Network* menu = menuManager_network.Get();
  if (net == nullptr) return;
  if (!net->IsServer()) {
    ShowNetworkMessagePopUp(false, kServerLostOnClient);
    if (menu != nullptr) menu->ReturnToClientCodePage(kServerLostStatus);
    isServerActive = false;
    isClientActive = false;
    return;
  }
  // A server that no longer finds the client treats its own session as lost: an error pop-up, the
  // main page and no RPC.
  if (net->FindClient(clientID) == nullptr) {
    ShowNetworkMessagePopUp(true, kServerLostOnHost);
    if (menu != nullptr) menu->ReturnToMainPage();
    return;
  }
  const netcode::NetworkObject* player = net->PlayerObjectOf(clientID);
  // A player object owned by the server ends the handling quietly. A missing player object does
  // not, and still counts as the friend leaving.
  if (player != nullptr && player->IsOwnedByServer()) return;
  ShowNetworkMessagePopUp(false, kFriendDisconnected);
  if (menu != nullptr) menu->ReturnToFreshHostCodePage();
  SetIsClientActiveClientRPC(false);
}

// The role is not checked, so the join-code pages of both host and client are disabled.
void NotificationPopUp_Network::OnTransportLost() {
  ShowNetworkMessagePopUp(true, kTransportLost);
  if (MenuManager_Network* menu = menuManager_network.Get()) {
    menu->DisableHostJoinCodePage();
    menu->DisableClientJoinCodePage();
  }
}

void NotificationPopUp_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isServerActive"] = isServerActive;
  state["isClientActive"] = isClientActive;
  state["popUpMessage"] = lastMessage_;
  state["isError"] = lastIsError_;
  // Turns true later than IsShown, which already holds while the circle is growing.
  state["isShown"] = popUpCanvasGroup && popUpCanvasGroup->blocksRaycasts;
}

}  // namespace game
