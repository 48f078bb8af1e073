#pragma once
// The two-player scene's one pop-up for connection messages and its listener for the networking
// layer's connection events: a backdrop that grows from nothing, then the message fades in with the
// home control after an error or the close control after a notice; a new message replaces the one on
// screen. When the other phone, the host or the transport is lost it raises PlayerDisconnectedBroadcast
// (the match stops) and returns the lobby to a page from which the player can host or join again.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace netcode {
class NetworkManager;
}

namespace game {

class MenuManager_Network;

class NotificationPopUp_Network : public netcode::NetworkBehaviour {
 public:
  static engine::WorldInstance<NotificationPopUp_Network> instance;
  // The connection to the other phone or to the host has ended.
  static engine::WorldBroadcast<> PlayerDisconnectedBroadcast;

  static constexpr const char* kConnectionLost = "Connection lost!!<br>Please try again";
  static constexpr const char* kServerLostOnClient = "Server lost!!<br><br>Please request a new code and join host again";
  static constexpr const char* kFriendDisconnected = "Your friend got disconnected";
  static constexpr const char* kServerLostOnHost = "Server lost. Please try again";
  static constexpr const char* kTransportLost = "Network Transport connection lost.<br>Please re-connect";
  static constexpr const char* kConnectionLostStatus = "Connection lost";
  static constexpr const char* kServerLostStatus = "Connection to server is lost";

  bool isServerActive = false;
  bool isClientActive = false;
  engine::ObjectHandle popUpCircle;
  // Dims the page behind while a message is up, so the page's own lines do not read through it.
  engine::Ref<engine::CanvasGroup> popUpVeil;
  engine::Ref<engine::Label> popUpMessage;
  engine::Ref<engine::CanvasGroup> popUpCanvasGroup;
  engine::Ref<engine::Button> closeNotificationButton;
  engine::Ref<engine::Button> homeButton;
  float popUpScale = 1.0F;
  float popUpSpeed = 0.3F;
  engine::Ease popUpEase = engine::Ease::OutBack;
  engine::Ref<MenuManager_Network> menuManager_network;

  void ShowNetworkMessagePopUp(bool isError, const std::string& message);
  void EnableMessage();
  void ClosePopUp();
  void StartOverFomNetworkMenu();

  // The networking layer's connection events.
  void OnClientConnectedCallback(std::uint64_t newClientID);
  void OnClientDisconnectCallback(std::uint64_t clientID);
  void OnTransportLost();
  void OnServerStarted();
  void OnServerStopped(bool status);
  void OnClientStopped(bool status);

  // The message is on screen or on its way (growing or shown), not closing or hidden.
  [[nodiscard]] bool IsShown() const;
  [[nodiscard]] bool IsError() const { return lastIsError_; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void HideContent();
  void SetVeilShown(bool shown);
  void ScaleCircle(float scale, std::function<void()> onComplete);
  engine::Sequence SubscribeWhenNetworkExists();
  void Subscribe(netcode::NetworkManager& net);
  void OnIsServerActive(bool isServerOnline);
  void OnIsClientActiveFromClient(bool isOnline);
  void OnIsClientActive(bool isClientOnline);

  netcode::ClientRpc<bool> SetIsServerActiveClientRPC{this, "SetIsServerActiveClientRPC", &NotificationPopUp_Network::OnIsServerActive};
  netcode::ServerRpc<bool> SetIsClientActiveServerRPC{this, "SetIsClientActiveServerRPC",
                                                      &NotificationPopUp_Network::OnIsClientActiveFromClient, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<bool> SetIsClientActiveClientRPC{this, "SetIsClientActiveClientRPC", &NotificationPopUp_Network::OnIsClientActive};

  std::string lastMessage_;
  bool lastIsError_ = false;
  bool shown_ = false;
};

}  // namespace game
