#pragma once
// The two-player lobby of "Game_Network", one on each phone: the rewarded-ad gate, the sign-in, the
// choice to host or join, the host's join code and both phones' status lines, the players' names and,
// on the host's word, the match start on both phones. Every visit to the scene begins at the gate.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "game/multiplayer/connection/MatchChallenge.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class HostManager;
class ClientManager;

class MenuManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr float kPanelFadeSeconds = 0.25F;
  static constexpr float kAdStatusShownSeconds = 3.0F;
  static constexpr float kAdStatusFadeSeconds = 0.5F;
  // Names are shown on the other phone: at most this many characters of plain text.
  static constexpr int kPlayerNameLimit = 16;
  // The name input keeps what the player types or pastes, markup included, up to this many characters;
  // the name is cut to kPlayerNameLimit only once its markup is stripped.
  static constexpr int kPlayerNameInputLimit = 128;

  static constexpr const char* kDefaultHostName = "(Host)Player 1";
  static constexpr const char* kDefaultClientName = "Player 2";
  static constexpr const char* kWaitingOnFriend = "waiting on your friend to join..";
  static constexpr const char* kConnectedAndReady = "Connected and Ready!!";
  static constexpr const char* kConnectingToHost = "Connecting to host";
  static constexpr const char* kWaitingOnHost = "CONNECTED!!<br>waiting on host to start game..";
  static constexpr const char* kAlreadyConnected = "You are already connected.<br>Please wait for the host to start game";
  static constexpr const char* kJoinCodeNull = "Join code cannot be null";

  engine::Ref<engine::CanvasGroup> cg_hostClientRootPanel;
  engine::Ref<engine::CanvasGroup> cg_hostClientMainPage;
  engine::Ref<engine::CanvasGroup> cg_hostJoinCodePage;
  engine::Ref<engine::CanvasGroup> cg_clientJoinCodePage;
  engine::ObjectHandle connecting;
  engine::Ref<engine::InputField> hostCodeField;
  engine::Ref<engine::InputField> clientCodeInputField;
  engine::Ref<engine::Label> hostJoinStat;
  engine::Ref<engine::Label> clientJoinStat;
  engine::Ref<engine::Button> startGameButton;
  engine::Ref<engine::InputField> playerName;
  engine::Ref<engine::Label> inGameHostPlayerName;
  engine::Ref<engine::Label> inGameClientPlayerName;
  engine::Ref<engine::Label> adStatusLabel;
  engine::Ref<engine::CanvasGroup> cg_watchAdToContinue;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<HostManager> hostManager;
  engine::Ref<ClientManager> clientManager;
  engine::Ref<MatchChallenge> challengeManager_Network;
  // The host page's line that says how sharing the code went.
  engine::Ref<engine::Label> shareStatus;
  // The ball manager's PlayerSpawnedBroadcast: the balls live above this layer, so the scene names it.
  engine::WorldBroadcast<std::uint64_t>* playerSpawnedBroadcast = nullptr;

  // The gate.
  void WatchAdsForServerCost();
  void PlayerAdRewarded();
  void RewardAdFailedToLoad();
  void UpdateAdStatus(const std::string& message);
  void OnGSInitialized();

  // Hosting and joining.
  void StartHostManager();
  void StopHostManager();
  void SetJoinCodeToHost(const std::string& joinCode);
  void JoinGame_Client();
  void StopClient();
  // On the host, when a player's ball has been spawned for clientID.
  void OnNewPlayerSpawn(std::uint64_t clientID);

  // The match.
  void StartGameByServer();
  void SetPlayerName(const std::string& name);
  // Shuts the networking layer down (its pending messages still go out), then loads the menu scene.
  void GoHome();

  // Back from a lost match: the host's code page as it first opened, with the same code (waiting on a
  // friend, the start control off, the last match's share line, names and scores gone); the joining
  // phone's code page with an empty code and the given status. Both with the name input, which a
  // player may change between matches.
  void ReturnToFreshHostCodePage();
  void ReturnToClientCodePage(const char* status);
  // The main page after a loss, with the name input.
  void ReturnToMainPage();

  // The pages.
  void EnableHostClientRootPanel();
  void DisbaleHostClientRootPanel();
  void EnableHostClientMainPage();
  void DisableHostClientMainPage();
  void EnableHostJoinCodePage();
  void DisableHostJoinCodePage();
  void EnableClientJoinCodePage();
  void DisableClientJoinCodePage();

  // The back key (Escape, the phone's back button): a code page closes its session and goes back to the
  // choice; the gate, the sign-in and the choice lead home. False during the match, which keeps it.
  bool GoBack();
  // Which page the player sees: "gate", "signingIn", "choice", "hostCode", "clientCode", "match".
  [[nodiscard]] std::string CurrentPage() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  // Kept in the settings file beside the save, so the next start fills the field in.
  static void KeepPlayerName(const std::string& name);
  void OnAllPlayersReady();
  void OnStartGame();
  void OnHostName(const std::string& name, const netcode::RpcContext& context);
  void OnHostNameShown(const std::string& name);
  void OnClientName(const std::string& name, const netcode::RpcContext& context);
  void OnClientNameShown(const std::string& name);
  void SetHostWaiting();
  engine::Sequence RequestNewRewardAdLoad();
  engine::Sequence HideAdStatus();
  void SetConnectingShown(bool shown);
  void SetPlayerNameShown(bool shown);

  netcode::ClientRpc<> AllPlayersReadyClientRPC{this, "AllPlayersReadyClientRPC", &MenuManager_Network::OnAllPlayersReady};
  netcode::ClientRpc<> StartGameClientRpc{this, "StartGameClientRpc", &MenuManager_Network::OnStartGame};
  netcode::ServerRpc<std::string> SetHostNameServerRPC{this, "SetHostNameServerRPC", &MenuManager_Network::OnHostName,
                                                       netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<std::string> SetHostNameClientRPC{this, "SetHostNameClientRPC", &MenuManager_Network::OnHostNameShown};
  netcode::ServerRpc<std::string> SetClientNameServerRPC{this, "SetClientNameServerRPC", &MenuManager_Network::OnClientName,
                                                         netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<std::string> SetClientNameClientRPC{this, "SetClientNameClientRPC", &MenuManager_Network::OnClientNameShown};

  bool inMatch_ = false;
};

}  // namespace game
