#pragma once
// The winner page and the rematch handshake: one phone asks, the other accepts or denies, and an
// accepted rematch starts a new match from round one on both phones. The host keeps the requests that
// stand and honours an answer only to the other player's request, while that player is still here.
#include <cstdint>
#include <set>

#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ChallengeManager_Network;
class ScoreSheetManager_Network;

class WinnerPageManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr const char* kWaiting = "waiting on other player to accept";
  static constexpr const char* kAsked = "Your friend wants a re-match";
  static constexpr const char* kDenied = "Rematch request denied";
  static constexpr const char* kConnectionLost = "Connection lost";

  engine::Ref<engine::CanvasGroup> cg_WinnerPanel;
  engine::Ref<engine::CanvasGroup> cg_preRematchPanel;
  engine::Ref<engine::CanvasGroup> cg_rematchConfimrationPanel;
  engine::Ref<engine::Label> winnerLabel;
  engine::Ref<engine::Button> rematchButton;
  engine::Ref<engine::Label> rematchStat;
  engine::Ref<ScoreSheetManager_Network> scoreSheetManager_Network;
  engine::Ref<netcode::NetworkObject> networkObject;
  engine::Ref<ChallengeManager_Network> challengeManager_Network;

  void ShowWinnerPage();
  void Rematch();
  void AcceptRematchChallenge();
  void DenyRematchRequest();
  // Shuts the networking layer down (its pending messages still go out), then loads the menu scene.
  void GoHome();
  void PlayerDisconnected();

  void WriteState(nlohmann::ordered_json& state) const override;

  netcode::ServerRpc<bool> SendRematchRequestServerRPC{this, "SendRematchRequestServerRPC",
                                                       &WinnerPageManager_Network::OnRematchRequest, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<bool> SetRematchStatClientRPC{this, "SetRematchStatClientRPC", &WinnerPageManager_Network::OnSetRematchStat};
  netcode::ServerRpc<> ConfirmRematchServerRPC{this, "ConfirmRematchServerRPC", &WinnerPageManager_Network::OnConfirmRematch,
                                               netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<> ConfirmRematchClientRPC{this, "ConfirmRematchClientRPC", &WinnerPageManager_Network::OnConfirmRematchClient};
  netcode::ServerRpc<> DenyRematchRequestServerRPC{this, "DenyRematchRequestServerRPC", &WinnerPageManager_Network::OnDenyRematch,
                                                   netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<> DenyRematchRequestClientRPC{this, "DenyRematchRequestClientRPC",
                                                   &WinnerPageManager_Network::OnDenyRematchClient};

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnRematchRequest(bool isOwnerRequesting, const netcode::RpcContext& context);
  void OnSetRematchStat(bool isOwnerRequesting);
  void OnConfirmRematch(const netcode::RpcContext& context);
  void OnConfirmRematchClient();
  void OnDenyRematch(const netcode::RpcContext& context);
  void OnDenyRematchClient();
  // The other phone's question on this phone's winner page.
  void ShowAsked();
  // Host: whether a request of a player other than the answering one stands, with both players here.
  [[nodiscard]] bool HasRequestFromOtherPlayer(std::uint64_t answeringClient) const;
  [[nodiscard]] bool OtherPlayerHere() const;
  [[nodiscard]] bool IsThisPhoneTheOwner() const;
  // Both rounds played on this phone: the only time a rematch can be asked for.
  [[nodiscard]] bool IsMatchOver() const;
  void SetStat(const char* text);

  std::set<std::uint64_t> rematchRequesters_;  // host: the players whose request stands
  bool askedBeforePageShown_ = false;          // the friend asked while the score sheet was still open here
};

}  // namespace game
